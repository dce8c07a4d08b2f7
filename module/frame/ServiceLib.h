#pragma once
// The module's client of the service library (libServiceLib.so): finds the
// library's factory published process-wide by another module, or loads the
// library itself and publishes the factory under the global window class
// "_com.corvane.servcie.servicelib.class"; and one cached accessor per
// service.

#include <string>

#include <rtl/Interface.h>
#include <servicelib/ListService.h>
#include <servicelib/PlatformServices.h>
#include <servicelib/Restful.h>
#include <servicelib/ServiceFactory.h>
#include <servicelib/SuperObject.h>
#include <servicelib/UIService.h>
#include <servicelib/XMLService.h>

namespace frame {

inline constexpr const char* kServiceLibClassName = "_com.corvane.servcie.servicelib.class";

// The factory pair, published as the payload of the global class.
struct TServiceFactoryPair {
    servicelib::TServiceFactoryProc ServiceFactory = nullptr;
    servicelib::TFreeServiceFactoryProc FreeServiceFactory = nullptr;
};

// Takes the factory from the published class, or loads the library at path
// (absolute, inside the application folder) and publishes it. A failed
// publication fails the load (logged, library freed). Never throws.
bool LoadServiceLib(const std::string& path);
// Forgets the factory and the cached services; when this module loaded the
// library: withdraws the class, calls FreeServiceFactory and frees it.
void UnloadServiceLib();
// At module initialisation: takes the pair from the class when registered.
void InitServiceLibFromClass();
// True when this module loaded the library (and published the class).
bool ServiceLibLoadedByUs();

// The process's factory, or none when no library is loaded.
servicelib::IServiceFactory* GetServiceFactory();

// Raises "服务[url]创建失败！" after logging why (used by ObtainService).
[[noreturn]] void RaiseServiceCreateFailed(const std::string& url, const std::string& reason);

// The service of url with interface iid: the registered object when it
// supports iid, else a new one (registered under url). Throws rtl::Exception
// "服务[url]创建失败！" when the factory cannot make it.
template <class T>
rtl::ComPtr<T> ObtainService(const std::string& url, const rtl::TGUID& iid) {
    servicelib::IServiceFactory* factory = GetServiceFactory();
    if (!factory) RaiseServiceCreateFailed(url, "服务组件未加载");
    if (auto found = factory->FindService(url)) {
        if (auto typed = rtl::Supports<T>(found, iid)) return typed;
    }
    void* raw = nullptr;
    const int32_t rc = factory->CreateService(url, iid, 0, &raw);
    if (rc != 0) RaiseServiceCreateFailed(url, "错误码" + std::to_string(rc) + "：" + factory->LastError());
    // Success without an object is a program error of the factory.
    if (!raw) RaiseServiceCreateFailed(url, "服务工厂返回成功但未给出对象");
    auto obj = rtl::ComPtr<T>::Adopt(static_cast<T*>(raw));
    factory->RegisterService(url, static_cast<rtl::IInterface*>(obj.get()));
    return obj;
}

// Cached accessors (filled on first use, kept until UnloadServiceLib).
rtl::ComPtr<servicelib::ISOService> SOService();
rtl::ComPtr<servicelib::IRestful> Restful();
rtl::ComPtr<servicelib::IUIService> UIService();
rtl::ComPtr<servicelib::IListService> ListService();
rtl::ComPtr<servicelib::IXMLService> XMLService();
rtl::ComPtr<servicelib::IExcelService> ExcelService();
rtl::ComPtr<servicelib::IBaseFuncManager> BaseFuncManager();
rtl::ComPtr<servicelib::IPlatformManager> PlatformManager();
rtl::ComPtr<servicelib::IPlatformCompanyManager> PlatformCompanyManager();
rtl::ComPtr<servicelib::IKestraUserConfig> KestraUserConfig();
rtl::ComPtr<servicelib::IKestraSysConfig> KestraSysConfig();
rtl::ComPtr<servicelib::ITaxAgencyAppContext> TaxAgencyAppContext();
rtl::ComPtr<servicelib::ITaxAgencyServerList> TaxAgencyServerList();
rtl::ComPtr<servicelib::IKestraAppManager> KestraAppManager();

// Named services of the service provider, called through Restful() with the
// verbs Get/Notify/Delete and alternating name/value pairs, or Post with a
// JSON body built with SO(); a failure comes back as Succeeded() false with
// ErrorText(), never as an exception.
inline constexpr const char* kKestraDomainUrl = "svrlib://qnportal.kestra/";
inline constexpr const char* kKestraAppUrl = "svrlib://qnportal.kestra/KestraApp.svr";
inline constexpr const char* kAgencyInfoUrl = "svrlib://qnportal.kestra/agencyInfo.svr";
// "svrlib://qnportal.kestra/" + name (e.g. "taxCompanyInfo.svr").
std::string KestraServiceUrl(const std::string& name);

// JSON helpers of ISOService: parse a text into an object / an array
// ("{}" and "[]" give empty ones).
rtl::ComPtr<servicelib::ISuperObject> SO(const std::string& json = "{}");
rtl::ComPtr<servicelib::ISuperArray> SA(const std::string& json = "[]");

}  // namespace frame
