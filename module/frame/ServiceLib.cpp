#include "frame/ServiceLib.h"

#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/LibraryLoader.h"

#include <rtl/SysUtils.h>
#include <win/Windows.h>

#include <filesystem>
#include <mutex>
#include <new>
#include <type_traits>

namespace frame {

namespace {

// The library's load step (ModuleLoad, from the module's constructor) runs
// before the dynamic initialisers of this unit: everything here is
// constant-initialised, so that no initialiser resets what the load stored.
constinit TServiceFactoryPair gPair;            // what this module uses (published or own)
constinit TServiceFactoryPair gPublished;       // the record this module published
bool gLoadedByUs = false;
void* gLibHandle = nullptr;
constinit std::string gLoadedPath;

// The chain of every accessor's cache, so that UnloadServiceLib can empty
// them and nothing of the library's code is referenced once it is freed. The
// nodes live in static storage and have no destructor (see Cached).
struct TCacheNode {
    void (*Clear)(TCacheNode*) = nullptr;
    TCacheNode* Next = nullptr;
};
constinit TCacheNode* gCacheNodes = nullptr;
constinit std::mutex gCacheNodesLock;

void LinkCache(TCacheNode* node) {
    std::lock_guard<std::mutex> lock(gCacheNodesLock);
    node->Next = gCacheNodes;
    gCacheNodes = node;
}

void ClearCaches() {
    TCacheNode* first = nullptr;
    {
        std::lock_guard<std::mutex> lock(gCacheNodesLock);
        first = gCacheNodes;
    }
    for (TCacheNode* n = first; n; n = n->Next) n->Clear(n);
}

bool TakePublishedPair() {
    win::WNDCLASS wc;
    if (!win::GetClassInfo(kServiceLibClassName, wc) || !wc.payload) return false;
    gPair = *static_cast<const TServiceFactoryPair*>(wc.payload);
    return gPair.ServiceFactory != nullptr;
}

void FreeOwnLibrary() {
    if (gLibHandle) FreeModuleLibrary(gLibHandle);
    gLibHandle = nullptr;
    gLoadedPath.clear();
    gPair = {};
    gPublished = {};
}

// The cache lives until UnloadServiceLib empties it. It sits in static
// storage and has no destructor of its own, so that nothing is released at
// process exit into a library that may already be gone, and nothing is left
// on the heap when the module is unloaded.
template <class T>
rtl::ComPtr<T> Cached(const char* url, const rtl::TGUID& iid) {
    struct TNode : TCacheNode {
        alignas(rtl::ComPtr<T>) unsigned char Storage[sizeof(rtl::ComPtr<T>)];
        rtl::ComPtr<T>* Ptr() { return std::launder(reinterpret_cast<rtl::ComPtr<T>*>(Storage)); }
    };
    static_assert(std::is_trivially_destructible_v<TNode>);
    static TNode node;
    static rtl::ComPtr<T>* const cache = [] {
        ::new (static_cast<void*>(node.Storage)) rtl::ComPtr<T>();
        node.Clear = [](TCacheNode* n) { static_cast<TNode*>(n)->Ptr()->reset(); };
        LinkCache(&node);
        return node.Ptr();
    }();
    if (!*cache) *cache = ObtainService<T>(url, iid);
    return *cache;
}

}  // namespace

bool LoadServiceLib(const std::string& path) {
    try {
        if (TakePublishedPair()) return true;
        std::error_code ec;
        const std::string file = rtl::Trim(path);
        if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return false;
        if (gLibHandle && rtl::SameText(file, gLoadedPath)) return true;

        void* h = LoadModuleLibrary(file);
        if (!h) {
            ErrorLog("加载服务组件失败：" + LastLoadError(), "LoadServiceLib");
            return false;
        }
        gLibHandle = h;
        gLoadedPath = file;
        gPublished.ServiceFactory = reinterpret_cast<servicelib::TServiceFactoryProc>(
            ModuleLibrarySymbol(h, servicelib::kServiceFactoryEntry));
        gPublished.FreeServiceFactory = reinterpret_cast<servicelib::TFreeServiceFactoryProc>(
            ModuleLibrarySymbol(h, servicelib::kFreeServiceFactoryEntry));
        if (!gPublished.ServiceFactory) {
            ErrorLog(std::string("服务组件缺少入口") + servicelib::kServiceFactoryEntry + "：" + file,
                     "LoadServiceLib");
            FreeOwnLibrary();
            return false;
        }

        win::WNDCLASS wc;
        wc.style = win::CS_GLOBALCLASS;
        wc.payload = &gPublished;
        wc.hInstance = ModuleInstance();
        wc.lpszClassName = kServiceLibClassName;
        if (win::RegisterClass(wc) == 0) {
            // Another module may have published it meanwhile: use that one.
            FreeOwnLibrary();
            if (TakePublishedPair()) return true;
            ErrorLog("注册服务组件失败！", "LoadServiceLib");
            return false;
        }
        gPair = gPublished;
        gLoadedByUs = true;
        return true;
    } catch (const std::exception& e) {
        OutputDebugText(std::string(e.what()) + "[LoadServiceLib]");
        return false;
    } catch (...) {
        OutputDebugText("unknown error[LoadServiceLib]");
        return false;
    }
}

void UnloadServiceLib() {
    try {
        ClearCaches();
        if (gLoadedByUs) {
            win::UnregisterClass(kServiceLibClassName, ModuleInstance());
            if (gPublished.FreeServiceFactory) gPublished.FreeServiceFactory();
            FreeOwnLibrary();
            gLoadedByUs = false;
        }
        gPair = {};
    } catch (const std::exception& e) {
        OutputDebugText(std::string(e.what()) + "[UnloadServiceLib]");
    }
}

void InitServiceLibFromClass() { TakePublishedPair(); }

bool ServiceLibLoadedByUs() { return gLoadedByUs; }

servicelib::IServiceFactory* GetServiceFactory() {
    return gPair.ServiceFactory ? gPair.ServiceFactory() : nullptr;
}

void RaiseServiceCreateFailed(const std::string& url, const std::string& reason) {
    ErrorLog("创建服务[" + url + "]失败：" + reason, "ObtainService");
    throw rtl::Exception(rtl::Format("服务[%s]创建失败！", {url}));
}

#define KS_ACCESSOR(Name, Type, Url, Iid) \
    rtl::ComPtr<servicelib::Type> Name() { return Cached<servicelib::Type>(Url, servicelib::Iid); }

KS_ACCESSOR(SOService, ISOService, "svrlib://servicelib/SOService.svr", IID_ISOService)
KS_ACCESSOR(Restful, IRestful, "svrlib://servicelib/restful.svr", IID_IRestful)
KS_ACCESSOR(UIService, IUIService, "svrlib://servicelib/UIService.svr", IID_IUIService)
KS_ACCESSOR(ListService, IListService, "svrlib://servicelib/ListService.svr", IID_IListService)
KS_ACCESSOR(XMLService, IXMLService, "svrlib://servicelib/XMLService.svr", IID_IXMLService)
KS_ACCESSOR(ExcelService, IExcelService, "svrlib://servicelib/ExcelService.svr", IID_IExcelService)
KS_ACCESSOR(BaseFuncManager, IBaseFuncManager, "svrlib://servicelib/BaseFuncManager.svr", IID_IBaseFuncManager)
KS_ACCESSOR(PlatformManager, IPlatformManager, "svrlib://servicelib/PlatformManager.svr", IID_IPlatformManager)
KS_ACCESSOR(PlatformCompanyManager, IPlatformCompanyManager, "svrlib://servicelib/PlatCompanyManager.svr",
            IID_IPlatformCompanyManager)
KS_ACCESSOR(KestraUserConfig, IKestraUserConfig, "svrlib://qnportal.kestra/KestraUserConfig.svr",
            IID_IKestraUserConfig)
KS_ACCESSOR(KestraSysConfig, IKestraSysConfig, "svrlib://qnportal.kestra/KestraSysConfig.svr",
            IID_IKestraSysConfig)
KS_ACCESSOR(TaxAgencyAppContext, ITaxAgencyAppContext, "svrlib://qnportal.kestra/TaxAgencyAppContext.svr",
            IID_ITaxAgencyAppContext)
KS_ACCESSOR(TaxAgencyServerList, ITaxAgencyServerList, "svrlib://qnportal.kestra/TaxAgencyServerList.svr",
            IID_ITaxAgencyServerList)
KS_ACCESSOR(KestraAppManager, IKestraAppManager, "svrlib://qnportal.kestra/KestraAppManager.svr",
            IID_IKestraAppManager)

#undef KS_ACCESSOR

std::string KestraServiceUrl(const std::string& name) { return kKestraDomainUrl + name; }

rtl::ComPtr<servicelib::ISuperObject> SO(const std::string& json) {
    auto so = SOService();
    return so ? so->SO(json, 0) : nullptr;
}

rtl::ComPtr<servicelib::ISuperArray> SA(const std::string& json) {
    auto so = SOService();
    return so ? so->SA(json, 0) : nullptr;
}

}  // namespace frame
