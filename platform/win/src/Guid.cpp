#include "win/Guid.h"

#include <uuid/uuid.h>

namespace win {

int32_t CreateGUID(rtl::TGUID& guid) {
    uuid_t u;
    uuid_generate_random(u);
    // the bytes of a uuid are in the order of its text
    guid.D1 = (uint32_t(u[0]) << 24) | (uint32_t(u[1]) << 16) | (uint32_t(u[2]) << 8) | u[3];
    guid.D2 = static_cast<uint16_t>((u[4] << 8) | u[5]);
    guid.D3 = static_cast<uint16_t>((u[6] << 8) | u[7]);
    for (int i = 0; i < 8; ++i) guid.D4[i] = u[8 + i];
    return rtl::S_OK;
}

rtl::TGUID NewGUID() {
    rtl::TGUID g;
    CreateGUID(g);
    return g;
}

std::string NewGUIDText(bool braces) { return rtl::GUIDToString(NewGUID(), braces); }

}  // namespace win
