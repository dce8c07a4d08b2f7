#pragma once
// The company-manager library of the platform ("Modules/QNModules.dll", else
// "Modules/CompanyHub.dll"; on disk libQNModules.so / libCompanyHub.so): the
// company-manager service and the entry points the module resolves by name.
// The module calls only NewCompanyMgrService, GetCompanySWGGDMFromAuth and
// GetHZOldNsrsbh; the other names are resolved and kept for their callers.

#include <cstddef>

#include <rtl/Interface.h>

namespace companymgr {

inline const rtl::TGUID IID_ICompanyInterface = {0x6B0E3C21, 0x8D4F, 0x4A7B, {0x9E, 0x12, 0x5C, 0x33, 0x70, 0xA1, 0xB4, 0x01}};

// The company-manager service.
class ICompanyInterface : public virtual rtl::IInterface {
public:
    // The library's own name for the service.
    virtual const char* ServiceName() = 0;
};

// Buffer sizes of GetCompanySWGGDMFromAuth: taxpayer number and text A 255
// bytes, text B 2,550 bytes, each zero-terminated within its size.
inline constexpr std::size_t kAuthTaxNoBytes = 255;
inline constexpr std::size_t kAuthTextABytes = 255;
inline constexpr std::size_t kAuthTextBBytes = 2550;

extern "C" {
// Puts a new service (one reference for the caller) into *service, or none.
using TNewCompanyMgrService = void (*)(ICompanyInterface** service);
// Region code of a company from its authorisation: text A gets the tax-office
// code, text B the region and further data ("XZQHDM=...;..."). 0 on success.
using TGetCompanySWGGDMFromAuth = int (*)(const char* nsrsbh, char* textA, char* textB);
// The company's former taxpayer number: 1 and the number in `oldNsrsbh`
// (a buffer of 255 bytes) when there is one, else 0.
using TGetHZOldNsrsbh = int (*)(const char* nsrsbh, char* oldNsrsbh);
}

}  // namespace companymgr
