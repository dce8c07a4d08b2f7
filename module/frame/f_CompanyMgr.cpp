/*
 * Loads one of two library files, looks up a fixed table of exports and offers typed calls on top
 * of them. The constructor triggers the load; later calls find their function through Entry by
 * name and cast it to the type they expect. A missing export therefore shows as a null pointer at
 * the call, not as a failed load. One manager is shared by the process, and it keeps the service
 * after the first successful creation.
 */
#include "frame/f_CompanyMgr.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>
#include <win/Library.h>
#include <win/Paths.h>

#include "frame/DebugLog.h"
#include "frame/LibraryLoader.h"

namespace frame {

namespace {
TCompanyMgr* gManager = nullptr;
constexpr const char* kNewService = "NewCompanyMgrService";
}  // namespace

// A name's position here is its index in entries_, which has room for exactly these 24; a further
// name needs a larger array in the header. The spellings, ShowComapnayInfoProc included, are
// lookup keys, so changing one changes what is looked up.
const char* const TCompanyMgr::kEntryNames[] = {
    "CallBackToWriteQYDSXX", "GetCompSWJGDM", "CallBackToWriteQYJCXX", "ShowComapnayInfoProc",
    "SyncHZPersonAccount", "CallBackToWriteQYGSXX", "SetIgnoreQylist", "RefreshCurrentCompanyInfo",
    "ValidateCACompany", "AddICCardInfo", "ChangeHYxx", "GetCompanySWGGDMFromAuth",
    "RegisterCompanyInfo", "IsCorvaneCloudEnable", "IsIncludeCWGSCompany", "NewCompanyMgrService",
    "GetHZOldNsrsbh", "ChangeNsrsbh", "GetHistoryNsrsbhList", "CheckUpgrade",
    "UpgradeApp", "doInvoiceInfoEx", "CACommonCheck", "FreeCACommonCheck",
};
const int TCompanyMgr::kEntryCount = int(sizeof(kEntryNames) / sizeof(kEntryNames[0]));

std::string TCompanyMgr::LibraryPath() {
    const std::string app = modulelib::GetAppPath();
    if (app.empty()) return {};
    const std::string folder = win::IncludeTrailingPathDelimiter(app) + "Modules/";
    const std::string first = folder + win::LibraryFileName("QNModules.dll");
    if (win::FileExists(first)) return first;
    return folder + win::LibraryFileName("CompanyHub.dll");
}

// The load waits for this body because a virtual call made inside the base constructor would not
// reach ResolveEntryPoints here, and entries_ would be set to null afterwards.
TCompanyMgr::TCompanyMgr(const std::string& path) : TBaseDll(path, DeferLoad{}) { LoadDll(); }

TCompanyMgr::~TCompanyMgr() {
    // The service's code lives in the library, so it is released before the base class destructor
    // runs.
    service_.reset();
    ClearEntryPoints();
}

void TCompanyMgr::ResolveEntryPoints(void* module) {
    for (int i = 0; i < kEntryCount; ++i) entries_[i] = module ? EntryPoint(kEntryNames[i]) : nullptr;
}

void TCompanyMgr::ClearEntryPoints() {
    for (auto& e : entries_) e = nullptr;
}

void* TCompanyMgr::Entry(const std::string& name) const {
    for (int i = 0; i < kEntryCount; ++i)
        if (name == kEntryNames[i]) return entries_[i];
    return nullptr;
}

rtl::ComPtr<companymgr::ICompanyInterface> TCompanyMgr::GetCompanyMgrService() {
    if (service_) return service_;
    if (!IsLoaded()) {
        const std::string why = DllFileName().empty() ? "没有应用程序目录" : LastLoadError();
        modulelib::WriteDebugLog(rtl::Format("装载DLL[%s] 出现异常，请检查，LastErr:%d", {DllFileName(), errno}) +
                                 (why.empty() ? "" : "（" + why + "）"));
        return {};
    }
    auto create = reinterpret_cast<companymgr::TNewCompanyMgrService>(Entry(kNewService));
    if (!create) {
        modulelib::WriteDebugLog(rtl::Format("DLL[%s] 未找到相关的导出方法[%s]", {DllFileName(), kNewService}));
        return {};
    }
    // Starts as null so that a create which sets nothing is caught below; a failure is not cached,
    // and the next call tries again.
    companymgr::ICompanyInterface* raw = nullptr;
    create(&raw);
    if (!raw) {
        modulelib::WriteDebugLog(rtl::Format("调用 DLL[%s] 导出方法[%s]，返回值为 Nil,请检查。", {DllFileName(), kNewService}));
        return {};
    }
    service_ = rtl::ComPtr<companymgr::ICompanyInterface>::Adopt(raw);
    return service_;
}

std::string BoundedText(const char* buffer, std::size_t size) {
    if (!buffer) return {};
    return std::string(buffer, strnlen(buffer, size));
}

int TCompanyMgr::GetCompanySWGGDMFromAuth(const std::string& nsrsbh, std::string& textA, std::string& textB) {
    auto fn = reinterpret_cast<companymgr::TGetCompanySWGGDMFromAuth>(Entry("GetCompanySWGGDMFromAuth"));
    if (!fn) return 0;
    std::vector<char> taxNo(companymgr::kAuthTaxNoBytes, '\0');
    std::vector<char> a(companymgr::kAuthTextABytes, '\0');
    std::vector<char> b(companymgr::kAuthTextBBytes, '\0');
    // Copying at most size minus one leaves the last byte zero, so the library receives terminated
    // text and longer input is cut.
    std::memcpy(taxNo.data(), nsrsbh.data(), std::min(nsrsbh.size(), taxNo.size() - 1));
    std::memcpy(a.data(), textA.data(), std::min(textA.size(), a.size() - 1));
    std::memcpy(b.data(), textB.data(), std::min(textB.size(), b.size() - 1));
    const int result = fn(taxNo.data(), a.data(), b.data());
    textA = BoundedText(a.data(), a.size());
    textB = BoundedText(b.data(), b.size());
    return result;
}

int TCompanyMgr::GetHZOldNsrsbh(const std::string& nsrsbh, std::string& oldNsrsbh) {
    auto fn = reinterpret_cast<companymgr::TGetHZOldNsrsbh>(Entry("GetHZOldNsrsbh"));
    if (!fn) return 0;
    std::vector<char> out(255, '\0');
    std::memcpy(out.data(), oldNsrsbh.data(), std::min(oldNsrsbh.size(), out.size() - 1));
    const int result = fn(nsrsbh.c_str(), out.data());
    oldNsrsbh = BoundedText(out.data(), out.size());
    return result;
}

std::string TCompanyMgr::GetCurrentZoneCode() {
    return modulelib::GetParamListString(modulelib::GetCompanyInfoVO(), "ZONECODE");
}

TCompanyMgr& GetCompanyMgr() {
    if (!gManager) gManager = new TCompanyMgr(TCompanyMgr::LibraryPath());
    return *gManager;
}

// A second call does nothing, and a later GetCompanyMgr makes a new manager; references taken
// before become invalid.
void FreeCompanyMgr() {
    delete gManager;
    gManager = nullptr;
}

}  // namespace frame
