// Publishes a pointer through a global window class, as a module that
// loaded a shared service does for the modules after it.

#include "win/Windows.h"

extern "C" __attribute__((visibility("default"))) bool PublishClass(const char* name, void* payload) {
    win::WNDCLASS wc;
    wc.style = win::CS_GLOBALCLASS;
    wc.lpszClassName = name;
    wc.payload = payload;
    wc.hInstance = reinterpret_cast<win::HINSTANCE>(&PublishClass);
    return win::RegisterClass(wc) != 0;
}

extern "C" __attribute__((visibility("default"))) bool WithdrawClass(const char* name) {
    return win::UnregisterClass(name, reinterpret_cast<win::HINSTANCE>(&PublishClass));
}
