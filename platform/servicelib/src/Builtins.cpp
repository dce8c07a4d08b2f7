// The JSON service and the table of this library's own services.

#include <rtl/SysUtils.h>
#include <servicelib/SuperObject.h>

#include "Internal.h"
#include "Json.h"

namespace servicelib {
namespace detail {
// Parses text into JSON values and maps built-in service names to the functions that make them.
// CreateBuiltin looks a name up in a fixed table and runs its maker; the makers are only declared
// here, so a new service needs both a declaration and a table row. The JSON service keeps its
// parse failure per thread rather than per object, so LastError must be asked on the thread that
// parsed.
rtl::ComPtr<rtl::IInterface> NewRestful();
rtl::ComPtr<rtl::IInterface> NewUIService();
rtl::ComPtr<rtl::IInterface> NewListService();
rtl::ComPtr<rtl::IInterface> NewXMLService();
rtl::ComPtr<rtl::IInterface> NewSysConfig();
rtl::ComPtr<rtl::IInterface> NewUserConfig();
rtl::ComPtr<rtl::IInterface> NewServerList();
rtl::ComPtr<rtl::IInterface> NewAppContext();
rtl::ComPtr<rtl::IInterface> NewAppManager();
rtl::ComPtr<rtl::IInterface> NewPlatformManager();
rtl::ComPtr<rtl::IInterface> NewPlatCompanyManager();
rtl::ComPtr<rtl::IInterface> NewBaseFuncManager();
rtl::ComPtr<rtl::IInterface> NewExcelService();
}  // namespace detail

namespace {

// Shared by the JSON service objects of one thread: a parse through one replaces the text another
// would report.
thread_local std::string tlsParseError;

class SOServiceImpl final : public rtl::TInterfaced<rtl::Implements<ISOService, IID_ISOService>> {
public:
    rtl::ComPtr<ISuperObject> SO(const std::string& text, uint32_t) override {
        json::NodePtr n = json::Parse(text, &tlsParseError);
        // The new pointer takes its own reference before `n` drops the one it holds; a failed
        // parse has a null `n` and gives none.
        return rtl::ComPtr<ISuperObject>(n.get());
    }
    rtl::ComPtr<ISuperArray> SA(const std::string& text, uint32_t) override {
        json::NodePtr n = json::Parse(text, &tlsParseError);
        // Text such as {} parses well but is no array, so the parser reports no failure and the
        // error is set here.
        if (n && n->DataType() != TSuperType::stArray) {
            tlsParseError = "JSON文本不是数组";
            return {};
        }
        return rtl::ComPtr<ISuperArray>(n.get());
    }
    rtl::ComPtr<ISuperObject> NewObject() override { return rtl::ComPtr<ISuperObject>(json::Node::NewObject().get()); }
    rtl::ComPtr<ISuperArray> NewArray() override { return rtl::ComPtr<ISuperArray>(json::Node::NewArray().get()); }
    rtl::ComPtr<ISuperObject> NewString(const std::string& v) override {
        return rtl::ComPtr<ISuperObject>(json::Node::NewString(v).get());
    }
    std::string LastError() override { return tlsParseError; }
};

}  // namespace

namespace detail {

rtl::ComPtr<rtl::IInterface> CreateBuiltin(const std::string& name) {
    using Maker = rtl::ComPtr<rtl::IInterface> (*)();
    static const std::pair<const char*, Maker> table[] = {
        {"SOService.svr", [] { return rtl::ComPtr<rtl::IInterface>(static_cast<ISOService*>(new SOServiceImpl)); }},
        {"restful.svr", &NewRestful},
        {"UIService.svr", &NewUIService},
        {"ListService.svr", &NewListService},
        {"XMLService.svr", &NewXMLService},
        {"BaseFuncManager.svr", &NewBaseFuncManager},
        {"PlatformManager.svr", &NewPlatformManager},
        {"PlatCompanyManager.svr", &NewPlatCompanyManager},
        {"KestraSysConfig.svr", &NewSysConfig},
        {"KestraUserConfig.svr", &NewUserConfig},
        {"TaxAgencyAppContext.svr", &NewAppContext},
        {"TaxAgencyServerList.svr", &NewServerList},
        {"KestraAppManager.svr", &NewAppManager},
        {"ExcelService.svr", &NewExcelService},
    };
    // A linear, case-insensitive search: soservice.SVR finds the first row. An unlisted name gives
    // none, which the factory reports as an unknown service.
    for (const auto& [n, make] : table)
        if (rtl::SameText(n, name)) return make();
    return {};
}

}  // namespace detail
}  // namespace servicelib
