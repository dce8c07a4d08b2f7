#pragma once
// TCompanyMgr: the loader of the platform's company-manager library
// ("Modules/QNModules.dll" of the application folder, else
// "Modules/CompanyHub.dll"), its resolved entry points, the process-wide
// instance, and the operations the module calls through it.
//
// Copies back from the library are bounded by their buffers' sizes: a
// buffer the library filled to the end without a terminator gives the whole
// buffer, never more.

#include <string>

#include <companymgr/CompanyMgr.h>
#include <rtl/Interface.h>

#include "frame/BaseDll.h"

namespace frame {

class TCompanyMgr : public TBaseDll {
public:
    // The library file chosen from the application folder (empty when the
    // host reports no application folder).
    static std::string LibraryPath();

    explicit TCompanyMgr(const std::string& path);
    ~TCompanyMgr() override;

    // The cached service, or made through NewCompanyMgrService; may be none
    // (the reason goes to the host's debug log).
    rtl::ComPtr<companymgr::ICompanyInterface> GetCompanyMgrService();
    // Tax-office data of a company from its authorisation; 0 (texts
    // unchanged) when the entry point is missing.
    int GetCompanySWGGDMFromAuth(const std::string& nsrsbh, std::string& textA, std::string& textB);
    // 0 (oldNsrsbh unchanged) when the entry point is missing.
    int GetHZOldNsrsbh(const std::string& nsrsbh, std::string& oldNsrsbh);
    // "ZONECODE" of the host's current company ("" when none).
    std::string GetCurrentZoneCode();

    // Resolved entry points by name (nullptr when the library lacks one).
    void* Entry(const std::string& name) const;

    static const char* const kEntryNames[];
    static const int kEntryCount;

protected:
    void ResolveEntryPoints(void* module) override;
    void ClearEntryPoints() override;

private:
    void* entries_[24] = {};
    rtl::ComPtr<companymgr::ICompanyInterface> service_;
};

// The process-wide manager (made on first use) and its release at unload.
TCompanyMgr& GetCompanyMgr();
void FreeCompanyMgr();

// Copies a library's out-buffer back: up to its first zero byte, at most size bytes.
std::string BoundedText(const char* buffer, std::size_t size);

}  // namespace frame
