#pragma once
// Usage hot spots: one record of who used which feature when, sent with the
// host's user, software and network data to the usage-collection service
// through the host's update-environment object (service "Rdcj_DsglCj").
//
// The system setting [individuation] sRdcj = "0" switches collection off:
// nothing is built or sent. Failures are only logged ("热点采集出错-->...");
// the caller goes on.

#include <string>

namespace frame {

// menuName: the menu (empty: the caption of the host's active page, if
// any); funcCode/funcName: the function point; qssq/jzsq: period start and
// end; extra: extra data (often a JSON text).
void RecordHotSpot(const std::string& menuName, const std::string& funcCode, const std::string& funcName,
                   const std::string& qssq = "", const std::string& jzsq = "", const std::string& extra = "");

// The body that RecordHotSpot hands to the update-environment object as
// "gatherData" (the collection time is the clock's at the call).
std::string BuildHotSpotBody(const std::string& menuName, const std::string& funcCode, const std::string& funcName,
                             const std::string& qssq, const std::string& jzsq, const std::string& extra);

inline constexpr const char* kHotSpotService = "Rdcj_DsglCj";
inline constexpr const char* kHotSpotProductCode = "12450700080000";

}  // namespace frame
