#include "frame/f_RdcjHotSpot.h"

#include "frame/DebugLog.h"

namespace frame {

void RecordHotSpot(const std::string& menuName, const std::string& funcCode, const std::string& funcName,
                   const std::string&, const std::string&, const std::string&) {
    Trace("热点采集不可用，未发送：" + menuName + "|" + funcCode + "|" + funcName, "RecordHotSpot");
}

}  // namespace frame
