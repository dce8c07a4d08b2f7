#pragma once
// New GUIDs (random, version 4) and their text.

#include <string>

#include "rtl/Interface.h"

namespace win {

// Fills `guid` with a new GUID; answers S_OK.
int32_t CreateGUID(rtl::TGUID& guid);
rtl::TGUID NewGUID();
// A new GUID as text in upper case: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}",
// or without the braces.
std::string NewGUIDText(bool braces = true);

}  // namespace win
