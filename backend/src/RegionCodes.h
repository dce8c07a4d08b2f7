#pragma once
// Region codes of companies: looked up at the authentication service (the
// address in the system setting [WEBHOST] RegionCodeUrl) and stored with the
// company.

#include <string>

#include "Internal.h"

namespace backend::detail {

// taxCompanyInfo.svr with `auth`: {"XZQHDM": code}. The service's code, or
// the company's stored one when the service is not configured or fails.
Reply RegionCodeOf(const std::string& taxNo);
// taxCompanyInfo.svr POST type "XZQHDM" with {"XZQHDM", "sh", "qymc"}.
Reply SaveRegionCode(const std::string& body);

}  // namespace backend::detail
