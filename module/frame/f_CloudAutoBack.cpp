#include "frame/f_CloudAutoBack.h"

#include "frame/DebugLog.h"

namespace frame {

void TCloudAutoBack::Run() {
    TFuncTrace trace("TCloudAutoBack.Run");
    LogInfo("自动云备份功能在此版本中不可用，未执行备份。", "TCloudAutoBack");
}

}  // namespace frame
