// Looks up what another module published through a global window class.

#include "win/Windows.h"

extern "C" __attribute__((visibility("default"))) void* FindPublished(const char* name) {
    win::WNDCLASS wc;
    if (!win::GetClassInfo(name, wc)) return nullptr;
    return wc.payload;
}
