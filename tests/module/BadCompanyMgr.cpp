// A company-manager library that misbehaves: its service comes back empty
// and its out-buffers are filled to the end without a terminator.

#include <cstring>

#include <companymgr/CompanyMgr.h>

#define KS_EXPORT extern "C" __attribute__((visibility("default")))

KS_EXPORT void NewCompanyMgrService(companymgr::ICompanyInterface** service) {
    if (service) *service = nullptr;
}

KS_EXPORT int GetCompanySWGGDMFromAuth(const char*, char* textA, char* textB) {
    std::memset(textA, 'A', companymgr::kAuthTextABytes);
    std::memset(textB, 'B', companymgr::kAuthTextBBytes);
    return 7;
}
