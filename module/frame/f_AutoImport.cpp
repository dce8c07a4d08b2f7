#include "frame/f_AutoImport.h"

#include "frame/DebugLog.h"

namespace frame {

void SetIsTransfer() {
    TFuncTrace trace("SetIsTransfer");
    Trace("数据迁移状态的读取在此版本中不可用。", "SetIsTransfer");
}

void AutoImportData() {
    TFuncTrace trace("AutoImportData");
    Trace("自动导入数据在此版本中不可用。", "AutoImportData");
}

}  // namespace frame
