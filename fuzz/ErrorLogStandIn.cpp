// The error log of the module's frame for fuzz programs that build a frame
// unit on its own (FileDES logs what its export wrappers catch). The logging
// unit needs the module's settings; a fuzz run has none, so what the unit
// logs is dropped here.

#include "frame/DebugLog.h"

namespace frame {

void ErrorLog(const std::string&, const std::string&, int) {}

}  // namespace frame
