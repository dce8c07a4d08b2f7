#pragma once
// Usage hot spots: one record of who used which feature when, handed to the
// host's update-environment object for the usage-collection service.
//
// Collection is not part of this build yet: RecordHotSpot logs the record's
// names as not sent and returns; nothing leaves the process.

#include <string>

namespace frame {

// menuName: the menu (empty: the host's active page); funcCode/funcName: the
// function point; qssq/jzsq: period start and end; extra: extra data.
void RecordHotSpot(const std::string& menuName, const std::string& funcCode, const std::string& funcName,
                   const std::string& qssq = "", const std::string& jzsq = "", const std::string& extra = "");

}  // namespace frame
