// The service factory: entry points, the service map, domains, the
// configuration loader and the libraries a configuration may name.

#include <rtl/SysUtils.h>
#include <servicelib/ListService.h>
#include <servicelib/PlatformServices.h>
#include <servicelib/Restful.h>
#include <servicelib/SuperObject.h>
#include <servicelib/UIService.h>
#include <servicelib/XMLService.h>

#include "ServiceLibLoader.h"

using namespace servicelib;
using rtl::ComPtr;

namespace {

using FactoryTest = svctest::ServiceLibTest;

TEST_F(FactoryTest, EveryCallOfTheEntryPointGivesTheSameFactory) {
    EXPECT_EQ(factoryProc(), factoryProc());
    EXPECT_EQ(factoryProc(), factory.get());
    // The domains object is the factory's own, not a new one per call.
    EXPECT_EQ(factory->GetDomains().get(), domains.get());
}

TEST_F(FactoryTest, EveryOwnServiceIsCreatedWithItsInterfaceId) {
    struct Row {
        const char* url;
        rtl::TGUID iid;
    } rows[] = {
        {"svrlib://servicelib/SOService.svr", IID_ISOService},
        {"svrlib://servicelib/restful.svr", IID_IRestful},
        {"svrlib://servicelib/UIService.svr", IID_IUIService},
        {"svrlib://servicelib/ListService.svr", IID_IListService},
        {"svrlib://servicelib/XMLService.svr", IID_IXMLService},
        {"svrlib://servicelib/BaseFuncManager.svr", IID_IBaseFuncManager},
        {"svrlib://servicelib/PlatformManager.svr", IID_IPlatformManager},
        {"svrlib://servicelib/PlatCompanyManager.svr", IID_IPlatformCompanyManager},
        {"SVRLIB://ServiceLib/restful.SVR", IID_IRestful},  // case is ignored
    };
    for (const auto& r : rows) {
        EXPECT_EQ(factory->CreateService(r.url, r.iid, 0, nullptr), 0) << r.url << ": " << factory->LastError();
    }
    ComPtr<IRestful> rest;
    EXPECT_EQ(CreateServiceAs<IRestful>(factory.get(), "svrlib://servicelib/restful.svr", IID_IRestful, rest), 0);
    ASSERT_TRUE(rest);
    EXPECT_TRUE(rtl::Supports<IRestful>(rest, IID_IRestful));
}

TEST_F(FactoryTest, CreationFailuresGiveANonZeroCodeAndNoObject) {
    struct Row {
        const char* url;
        rtl::TGUID iid;
        int32_t code;
    } rows[] = {
        {"svrlib://servicelib/NoSuch.svr", IID_IRestful, SF_E_UNKNOWNSERVICE},
        {"svrlib://servicelib/ExcelService.svr", IID_IRestful, SF_E_NOINTERFACE},
        {"svrlib://servicelib/restful.svr", IID_IUIService, SF_E_NOINTERFACE},
        {"svrlib://nodomain/KestraApp.svr", IID_IRestful, SF_E_UNKNOWNDOMAIN},
        {"svrlib://qnportal.kestra/NotConfigured.svr", IID_IRestful, SF_E_UNKNOWNSERVICE},
        {"http://servicelib/restful.svr", IID_IRestful, SF_E_BADURL},
        {"svrlib://servicelib", IID_IRestful, SF_E_BADURL},
        {"svrlib://servicelib/a/b.svr", IID_IRestful, SF_E_BADURL},
    };
    for (const auto& r : rows) {
        void* obj = reinterpret_cast<void*>(1);
        EXPECT_EQ(factory->CreateService(r.url, r.iid, 0, &obj), r.code) << r.url;
        EXPECT_EQ(obj, nullptr) << r.url;
        EXPECT_FALSE(factory->LastError().empty()) << r.url;
    }
}

TEST_F(FactoryTest, RegisteredServicesAreFoundByUrlWithoutRegardToCase) {
    ComPtr<IListService> list = Create<IListService>("svrlib://servicelib/ListService.svr", IID_IListService);
    EXPECT_FALSE(factory->FindService("svrlib://servicelib/ListService.svr"));
    factory->RegisterService("svrlib://servicelib/ListService.svr", list.get());
    ComPtr<rtl::IInterface> found = factory->FindService("SVRLIB://servicelib/listservice.svr");
    ASSERT_TRUE(found);
    EXPECT_TRUE(rtl::Supports<IListService>(found, IID_IListService));
    factory->RegisterService("svrlib://servicelib/ListService.svr", nullptr);
    EXPECT_FALSE(factory->FindService("svrlib://servicelib/ListService.svr"));
}

TEST_F(FactoryTest, DomainsKeepOrderNamesPathsAndConfigurationFiles) {
    ComPtr<IServerDomain> a = platform->AddDomain("a", app.Path() + "A");
    ComPtr<IServerDomain> first = platform->InsertDomain(0, "first", app.Path() + "F\\");
    EXPECT_EQ(platform->DomainAt(0)->Name(), "first");
    EXPECT_EQ(platform->DomainAt(1)->Name(), "kestra");
    EXPECT_EQ(platform->DomainAt(2)->Name(), "a");
    EXPECT_FALSE(platform->DomainAt(3));
    EXPECT_EQ(platform->AddDomain("A", "elsewhere").get(), a.get());  // an existing name is kept
    EXPECT_EQ(first->BasePath(), app.Path() + "F/");
    EXPECT_EQ(a->BasePath(), app.Path() + "A/");
    EXPECT_EQ(a->FullName(), "qnportal.a");
    EXPECT_EQ(domains->FindDomain("qnportal.kestra").get(), kestra.get());
    EXPECT_EQ(domains->BasePath("svrlib://qnportal.kestra/KestraApp.svr"), kestraDir);
    EXPECT_EQ(domains->BasePath("svrlib://nowhere/x.svr"), "");

    EXPECT_EQ(kestra->ConfigPathOf(""), "ServiceLib.xml");
    EXPECT_EQ(kestra->ConfigPathOf("0000"), "");
    kestra->AddConfigFile("0000", "ServiceLib_qysds.xml");
    EXPECT_EQ(kestra->ConfigPathOf("0000"), "ServiceLib_qysds.xml");
    EXPECT_EQ(kestra->ConfigKeys(), (std::vector<std::string>{"", "0000"}));

    // A dotted sub-application folder name still resolves.
    ComPtr<IServerDomain> dotted = platform->AddDomain("kestra3.0", app.Path() + "Kestra3.0");
    EXPECT_EQ(domains->FindDomain("qnportal.kestra3.0").get(), dotted.get());
}

// A loader as the module installs one: records its calls and hands over a text.
class RecordingLoader final : public rtl::TInterfacedObject, public IConfigLoader {
public:
    void LoadConfig(IServerDomain* domain, IConfigTarget* target, const std::string& uri, bool& handled,
                    const std::string& key) override {
        calls.push_back(domain->Name() + "|" + uri + "|" + key);
        if (!rtl::SameText(domain->Name(), "kestra")) return;
        handled = true;
        ok = target->LoadConfig(domain->BasePath(), text.c_str(), text.size() + 1, 0);
        if (!ok) error = target->ErrorText();
    }
    std::vector<std::string> calls;
    std::string text;
    bool ok = false;
    std::string error;
};

TEST_F(FactoryTest, TheLoaderIsAskedForEachKeyAndItsTextDecidesTheServices) {
    rtl::ComPtr<RecordingLoader> loader(new RecordingLoader);
    loader->text = R"({"services":[{"url":"svrlib://qnportal.kestra/KestraSysConfig.svr"}]})";
    domains->SetConfigLoader(loader.get());
    kestra->AddConfigFile("0000", "ServiceLib_qysds.xml");

    const std::string url = "svrlib://qnportal.kestra/KestraSysConfig.svr";
    ComPtr<IKestraSysConfig> sys = Create<IKestraSysConfig>(url, IID_IKestraSysConfig);
    EXPECT_TRUE(sys);
    EXPECT_TRUE(loader->ok) << loader->error;
    EXPECT_EQ(loader->calls, (std::vector<std::string>{"kestra|" + url + "|", "kestra|" + url + "|0000"}));
    // Loaded once: a second creation does not ask again.
    Create<IKestraSysConfig>(url, IID_IKestraSysConfig);
    EXPECT_EQ(loader->calls.size(), 2u);

    void* obj = nullptr;
    EXPECT_EQ(factory->CreateService("svrlib://qnportal.kestra/KestraUserConfig.svr", IID_IKestraUserConfig, 0, &obj),
              SF_E_UNKNOWNSERVICE);
}

TEST_F(FactoryTest, AConfigurationThatIsNotValidFailsTheCreationWithItsReason) {
    rtl::ComPtr<RecordingLoader> loader(new RecordingLoader);
    loader->text = "{services: not json";
    domains->SetConfigLoader(loader.get());
    void* obj = nullptr;
    EXPECT_EQ(factory->CreateService("svrlib://qnportal.kestra/KestraSysConfig.svr", IID_IKestraSysConfig, 0, &obj),
              SF_E_CONFIG);
    EXPECT_FALSE(loader->ok);
    EXPECT_NE(factory->LastError().find("服务配置"), std::string::npos) << factory->LastError();
}

TEST_F(FactoryTest, WithoutALoaderThePlainConfigurationFileIsRead) {
    WriteConfig(R"({"services":[{"url":"svrlib://qnportal.kestra/KestraUserConfig.svr"},
                                {"url":"svrlib://qnportal.kestra/TaxAgencyAppContext.svr","library":"libServiceLib.so"}]})");
    EXPECT_TRUE(Create<IKestraUserConfig>("svrlib://qnportal.kestra/KestraUserConfig.svr", IID_IKestraUserConfig));
    // Naming this library itself serves its own object.
    EXPECT_TRUE(Create<ITaxAgencyAppContext>("svrlib://qnportal.kestra/TaxAgencyAppContext.svr", IID_ITaxAgencyAppContext));
}

TEST_F(FactoryTest, LibrariesOutsideTheApplicationFolderAreRefused) {
    // The built library itself, by its real path outside the application folder.
    std::string outside = std::filesystem::absolute(std::filesystem::path(kstest::LibDir()) / "libkestrabackend.so").string();
    std::string tmpCopy = "/tmp/libks-outside-" + std::to_string(::getpid()) + ".so";
    std::filesystem::copy_file(outside, tmpCopy, std::filesystem::copy_options::overwrite_existing);
    for (const std::string& lib : {outside, tmpCopy, std::string("../../../../tmp/libks-outside.so"),
                                   std::string("sub/../../../x.so")}) {
        SCOPED_TRACE(lib);
        factory->GetDomains()->ReloadConfig();
        WriteConfig(R"({"services":[{"url":"svrlib://qnportal.kestra/Other.svr","library":")" + lib + R"("}]})");
        void* obj = nullptr;
        EXPECT_EQ(factory->CreateService("svrlib://qnportal.kestra/Other.svr", IID_IRestful, 0, &obj), SF_E_LIBRARY);
        EXPECT_EQ(obj, nullptr);
        EXPECT_NE(factory->LastError().find("拒绝加载"), std::string::npos) << factory->LastError();
    }
    // The refused copy was never loaded into the process.
    EXPECT_EQ(dlopen(tmpCopy.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    std::filesystem::remove(tmpCopy);
}

TEST_F(FactoryTest, AFreedFactoryIsReplacedByAFreshOne) {
    ComPtr<IListService> list = Create<IListService>("svrlib://servicelib/ListService.svr", IID_IListService);
    factory->RegisterService("svrlib://servicelib/ListService.svr", list.get());
    kestra.reset();
    platform.reset();
    domains.reset();
    factory.reset();
    freeProc();
    factory = ComPtr<IServiceFactory>(factoryProc());
    ASSERT_TRUE(factory);
    EXPECT_FALSE(factory->FindService("svrlib://servicelib/ListService.svr"));
    EXPECT_EQ(factory->GetDomains()->Count(), 0);
    EXPECT_EQ(list->NewNamedList(1)->Kind(), 1);  // objects handed out stay usable
}

}  // namespace
