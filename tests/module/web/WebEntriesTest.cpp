// The web entry points over the built service library: WebShow.cfg and the
// page options handed back to the host, the business-type variants of the
// service-site page and their buffer capacity, the appointment channel's
// area and signature, the partner page's cipher and its component
// installer, the declaration-view entry and the edition-switch entry. The
// host program's browser is this test program's IncMultiProcWebBrowser,
// which records what it is asked to open.

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <modulelib/HostState.h>
#include <support/AppFolder.h>
#include <ksremote/Certificates.h>
#include <support/Loopback.h>
#include <support/TestHost.h>
#include <vcl/Forms.h>
#include <win/Process.h>
#include <win/Registry.h>

#include "frame/FileDES.h"
#include "frame/ParamStrings.h"
#include "frame/ProcessUtils.h"
#include "frame/ServiceLib.h"
#include "frame/f_MainViewEntry.h"
#include "web/WebCipher.h"
#include "web/WebEntries.h"
#include "web/f_frmWebShow.h"
#include "web/f_frmwebTirvoToLumaz.h"
#include "../ServiceLibEnv.h"

namespace fs = std::filesystem;

namespace {

struct OpenedPage {
    std::string Url;
    bool UseIe = false;
    std::string Params;
};
std::mutex gOpenedLock;
std::vector<OpenedPage> gOpened;

std::vector<OpenedPage> Opened() {
    std::lock_guard g(gOpenedLock);
    return gOpened;
}

}  // namespace

// The host program's multi-process browser, as the module finds it.
extern "C" __attribute__((visibility("default"))) bool IncMultiProcWebBrowser(void*, const char* url, bool useIe,
                                                                              const char* params, void*, void*) {
    std::lock_guard g(gOpenedLock);
    gOpened.push_back({url ? url : "", useIe, params ? params : ""});
    return true;
}

namespace {

// RSA/SHA-256 signature of data under a private key (PEM).
std::string Sign(const std::string& privatePem, const std::string& data) {
    BIO* bio = BIO_new_mem_buf(privatePem.data(), static_cast<int>(privatePem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::size_t len = 0;
    std::string sig;
    if (key && ctx && EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
        EVP_DigestSign(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1) {
        sig.resize(len);
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size());
        sig.resize(len);
    }
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return sig;
}

// What the exports of the same names run, with the host's buffers.
bool LoginToCSPX(char** params, std::size_t capacity) {
    frame::THostParamBuffer buffer(params, capacity);
    return web::LoginToSYWAs(nullptr, nullptr, buffer, "001");
}
bool ToWebZccx(char* url, std::size_t urlCapacity, char* names, std::size_t namesCapacity, char** params,
               std::size_t paramsCapacity) {
    frame::THostParamBuffer u(&url, urlCapacity), n(&names, namesCapacity), p(params, paramsCapacity);
    return web::ToWebChannel(nullptr, "ZccxUrl", u, n, p);
}

class WebEntries : public kstest::ServiceLibEnv {
protected:
    void SetUp() override {
        ServiceLibEnv::SetUp();
        std::lock_guard g(gOpenedLock);
        gOpened.clear();
    }
    void TearDown() override {
        frame::SetElevationLauncher({});
        ServiceLibEnv::TearDown();
    }
    void ProductSetting(const std::string& key, const std::string& value) {
        frame::KestraSysConfig()->WriteString("WEBHOST", key, value);
    }
    std::vector<modulelib::host::FormShowCall> Shown() const { return modulelib::host::FormShowCalls(); }
};

// A host buffer of `capacity` bytes holding text.
struct HostBuffer {
    explicit HostBuffer(const std::string& text, std::size_t capacity) : bytes(capacity, '\0') {
        std::copy(text.begin(), text.end(), bytes.begin());
        ptr = bytes.data();
    }
    std::string Text() const { return std::string(bytes.data()); }
    std::vector<char> bytes;
    char* ptr;
};

TEST_F(WebEntries, WebShowConfigGivesDefaultsAndFillsThePageOptions) {
    const std::string file = host_.SubAppPath() + "WebShow.cfg";
    {
        const auto o = web::ReadWebShowConfig(file);  // no file
        EXPECT_EQ(o.openmode, "webkit");
        EXPECT_EQ(o.online, "0");
        EXPECT_EQ(o.openstate, "1");
        EXPECT_EQ(o.showpagecontrol, "1");
        EXPECT_EQ(o.funcnames, "");
    }
    host_.App().WriteFile(std::string(kstest::TestHost::kSubAppFolder) + "WebShow.cfg",
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><online>1</online><openmode></openmode>"
                          "<showmodal>1</showmodal><modalsize>800*600</modalsize><funcnames>f1,f2</funcnames>"
                          "<syncfuncnames>s1</syncfuncnames><ctrtype>2</ctrtype><openstate></openstate>"
                          "<needclear>0</needclear><showpagecontrol>0</showpagecontrol></root>");
    const auto o = web::ReadWebShowConfig(file);
    EXPECT_EQ(o.online, "1");
    EXPECT_EQ(o.openmode, "webkit");  // empty value: the default
    EXPECT_EQ(o.openstate, "1");
    EXPECT_EQ(o.funcnames, "f1,f2");

    struct Case {
        const char* name;
        const char* params;
        const char* activeRef;
    } cases[] = {
        {"activeRef given as 0 stays", "a=1;activeRef=0;", "0"},
        {"activeRef missing is added", "a=1;", "1"},
        {"activeRef empty is set", "activeRef=;", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = web::WebShowParams(c.params, o);
        EXPECT_EQ(frame::GetParamValue(text, "activeRef"), c.activeRef);
        EXPECT_EQ(frame::GetParamValue(text, "NeedClear"), "1");
        EXPECT_EQ(frame::GetParamValue(text, "openMode"), "webkit");
        EXPECT_EQ(frame::GetParamValue(text, "online"), "1");
        EXPECT_EQ(frame::GetParamValue(text, "modalSize"), "800*600");
        EXPECT_EQ(frame::GetParamValue(text, "syncFuncs"), "s1");
        EXPECT_EQ(frame::GetParamValue(text, "ctrType"), "2");
        EXPECT_EQ(frame::GetParamValue(text, "OpenState"), "1");
        EXPECT_EQ(frame::GetParamValue(text, "ShowPageControl"), "0");
    }
}

TEST_F(WebEntries, ChannelAddressAndOptionsGoBackWithinTheCallersBuffers) {
    host_.SetSubAppConfig("WEBHOST", "ZccxUrl", "https://zccx.example.test/query?from=client");
    HostBuffer url("", 128), names("", 64), params("a=1;", 512);
    EXPECT_TRUE(ToWebZccx(url.ptr, 128, names.ptr, 64, &params.ptr, 512));
    EXPECT_EQ(url.Text(), "https://zccx.example.test/query?from=client");
    EXPECT_EQ(names.Text(), "");
    EXPECT_EQ(frame::GetParamValue(params.Text(), "a"), "1");
    EXPECT_EQ(frame::GetParamValue(params.Text(), "NeedClear"), "1");
    EXPECT_EQ(frame::GetParamValue(params.Text(), "activeRef"), "1");

    // An address longer than its buffer is refused and nothing is written past it.
    HostBuffer small("", 16), names2("", 64), params2("a=1;", 512);
    small.bytes.resize(32, 'Z');  // bytes after the announced capacity
    small.ptr = small.bytes.data();
    EXPECT_FALSE(ToWebZccx(small.ptr, 16, names2.ptr, 64, &params2.ptr, 512));
    EXPECT_EQ(std::string(small.bytes.data(), 16), std::string(16, '\0'));
    EXPECT_EQ(std::string(small.bytes.data() + 16, 16), std::string(16, 'Z'));
    EXPECT_EQ(params2.Text(), "a=1;");  // the other buffers keep what they held too
}

TEST_F(WebEntries, BusinessTypeIsWrittenBackAndTheServicePageOpensWithIt) {
    host_.SetSubAppConfig("WEBHOST", "BaseUrl", "https://service.example.test/entry?data=");
    HostBuffer params("a=1", 64);
    EXPECT_TRUE(LoginToCSPX(&params.ptr, 64));
    EXPECT_EQ(params.Text(), "a=1;ywlx=001");
    ASSERT_EQ(Shown().size(), 1u);
    auto* form = dynamic_cast<web::TfrmWebShow*>(Shown()[0].Form);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->BusinessType, "001");
    ASSERT_EQ(Opened().size(), 1u);
    EXPECT_EQ(Opened()[0].Url.rfind("https://service.example.test/entry?data=", 0), 0u);
    delete form;

    // The new text needs 13 bytes: a buffer of 12 keeps what it held and no page opens.
    HostBuffer tight("a=1", 12);
    EXPECT_FALSE(LoginToCSPX(&tight.ptr, 12));
    EXPECT_EQ(tight.Text(), "a=1");
    EXPECT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(WebEntries, AppointmentChannelAreaAndSignature) {
    struct Area {
        const char* in;
        const char* out;
    } areas[] = {{"33", "330000"}, {"3301021", "330102"}, {"330102", "330102"}, {"", ""}, {"1", "100000"}};
    for (const auto& a : areas) EXPECT_EQ(web::MfyyArea(a.in), a.out) << a.in;

    // Known answer: MD5 of "appSecret=q7m2x9ka&timestamp=1767139200123".
    EXPECT_EQ(web::MfyySign("q7m2x9ka", 1767139200123), "38DF5386600AD2E3EB863818E8E31A0C");
    EXPECT_NE(web::MfyySign("q7m2x9ka", 1767139200124), web::MfyySign("q7m2x9ka", 1767139200123));
    EXPECT_EQ(web::MfyyUrl("https://yy.example.test/book?area=", "33", 1767139200123, "q7m2x9ka"),
              "https://yy.example.test/book?area=330000&timestamp=1767139200123&sign=38DF5386600AD2E3EB863818E8E31A0C");

    // The entry: the host's area code and the configured secret; the log has no query.
    modulelib::host::SetStaticParam("areaCode", "33");
    host_.SetSubAppConfig("WEBHOST", "MFYYUrl", "https://yy.example.test/book?area=");
    host_.SetSubAppConfig("WEBHOST", "MFYYAppSecret", "abc12345");
    const int64_t before = web::UnixMillisNow();
    web::ToWebMFYY(nullptr, nullptr, "");
    const int64_t after = web::UnixMillisNow();
    ASSERT_EQ(Opened().size(), 1u);
    const std::string url = Opened()[0].Url;
    EXPECT_FALSE(Opened()[0].UseIe);
    const std::string prefix = "https://yy.example.test/book?area=330000&timestamp=";
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
    const std::size_t signAt = url.find("&sign=");
    const int64_t ts = std::stoll(url.substr(prefix.size(), signAt - prefix.size()));
    EXPECT_GE(ts, before);
    EXPECT_LE(ts, after);
    EXPECT_EQ(url.substr(signAt + 6), frame::Md5HexUpper("appSecret=abc12345&timestamp=" + std::to_string(ts)));
    ExpectNotLogged({"timestamp=", "sign="});
    for (const auto& s : Shown()) delete s.Form;
}

TEST_F(WebEntries, TrainingChannelCarriesTheUserDataOnlyInTheAddress) {
    host_.SetUserValue("phone", " 13800001111 ");
    host_.SetUserValue("areaCode", "110108");
    host_.SetSubAppConfig("WEBHOST", "XcsUrl", "https://xcs.example.test/enter?data=");
    web::ToWebXcs(nullptr, nullptr, "");
    ASSERT_EQ(Opened().size(), 1u);
    const std::string url = Opened()[0].Url;
    const std::string prefix = "https://xcs.example.test/enter?data=";
    ASSERT_EQ(url.rfind(prefix, 0), 0u);
    // Base64 then URL-encoded: "=" "+" "/" appear as %3D %2B %2F.
    std::string data = url.substr(prefix.size());
    for (auto [from, to] : {std::pair{"%3D", "="}, {"%2B", "+"}, {"%2F", "/"}})
        for (std::size_t i; (i = data.find(from)) != std::string::npos;) data.replace(i, 3, to);
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromBase64(QByteArray::fromStdString(data))).object();
    EXPECT_EQ(o.value("mobile").toString().toStdString(), "13800001111");
    EXPECT_EQ(o.value("areaCode").toString().toStdString(), "110108");
    EXPECT_EQ(o.value("nsrsbh").toString().toStdString(), kstest::TestHost::kCompanyTaxNo);
    EXPECT_EQ(o.value("cpdm").toString().toStdString(), kstest::TestHost::kProductCode);
    EXPECT_EQ(o.value("levelDM").toString().toStdString(), "07");
    ExpectNotLogged({"13800001111", "data="});
    for (const auto& s : Shown()) delete s.Form;
}

TEST_F(WebEntries, PartnerPageCipherKnownAnswers) {
    struct Case {
        const char* json;
        const char* key;
        const char* hex;
    } cases[] = {
        {R"({"userId":"u-1","nsrsbh":"91110108TEST0001XA"})", "Jd7#Fin2Lz9@Qp4w",
         "6E9649E66C8AEEA9C9F0D45B5CFB9A55B9B1877AA9C705EB68A55586087A0B3F9CFB1505F7ABC285128357FE863EBB6C"},
        // 16 bytes get a full block of padding; a short key is filled with zero bytes.
        {"0123456789abcdef", "shortkey", "561961BE01FFF81B73991E1244A9907D09C226F633E1A47BA5F5C954E0F33759"},
    };
    for (const auto& c : cases) EXPECT_EQ(web::JdjrCipher(c.json, c.key), c.hex) << c.json;
    struct Area {
        const char* in;
        const char* out;
    } areas[] = {{"3301", "330100"}, {"", "000000"}, {"33010212", "33010212"}};
    for (const auto& a : areas) EXPECT_EQ(web::PadAreaCode(a.in), a.out) << a.in;
}

TEST_F(WebEntries, PartnerPageWithoutItsComponentShowsOnlyTheMessage) {
    // No browser library and no pinned installer: nothing is fetched or run.
    bool launched = false;
    frame::SetElevationLauncher([&](const std::vector<std::string>&, const std::string&) {
        launched = true;
        return frame::TElevatedStart{};
    });
    web::ToJDJR(nullptr, nullptr, "");
    EXPECT_FALSE(launched);
    EXPECT_EQ(Boxes(), std::vector<std::string>{web::kNoComponent});
    EXPECT_TRUE(Shown().empty());
}

TEST_F(WebEntries, PartnerPageNeedsTheCompanyAndTheBrowserProgram) {
    host_.App().WriteFile("CefLib/libQNIBrowser2623.so", "component");  // the component is there
    web::ToJDJR(nullptr, nullptr, "");
    EXPECT_EQ(Boxes(), std::vector<std::string>{web::kNoCompany});
    ASSERT_TRUE(frame::PlatformCompanyManager()->SaveCompany(
        std::string(R"({"nsrsbh":")") + kstest::TestHost::kCompanyTaxNo + R"(","qymc":"测试科技有限公司","userId":"u-1"})"));
    web::ToJDJR(nullptr, nullptr, "");  // no browser program: nothing is shown
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(WebEntries, ComponentInstallerRunsOnlyTheCheckedFile) {
    const std::string installer = "#!/bin/sh\nexit 0\n";
    kstest::LoopbackServer tls(&kstest::Certificates().Server);
    const auto signer = ksremote::MakeRsaKeyPair();
    tls.Http().Get("/setup", [&](const httplib::Request&, httplib::Response& r) { r.set_content(installer, "application/octet-stream"); });
    tls.Http().Get("/setup.sig", [&](const httplib::Request&, httplib::Response& r) {
        r.set_content(Sign(signer.PrivatePem, installer), "application/octet-stream");
    });
    tls.Http().Get("/other.sig", [&](const httplib::Request&, httplib::Response& r) {
        r.set_content(Sign(signer.PrivatePem, "another installer"), "application/octet-stream");
    });
    ASSERT_TRUE(tls.Start(std::chrono::seconds(60)));
    host_.SetSysConfig("Security", "TrustedCAFile", kstest::Certificates().CaFile);
    kstest::LoopbackServer plain;
    plain.Http().Get("/setup", [&](const httplib::Request&, httplib::Response& r) { r.set_content(installer, "application/octet-stream"); });
    ASSERT_TRUE(plain.Start(std::chrono::seconds(60)));

    std::vector<std::string> ran;
    std::string ranContent;
    frame::SetElevationLauncher([&](const std::vector<std::string>& argv, const std::string& folder) {
        ran.push_back(argv.at(0));
        std::ifstream in(argv.at(0), std::ios::binary);
        ranContent.assign(std::istreambuf_iterator<char>(in), {});
        frame::TElevatedStart s;
        win::ProcessOptions o;
        o.workingDirectory = folder;
        s.Process = win::Process::Start(argv, o);
        return s;
    });
    const std::string good = web::Sha256Hex(installer);
    struct Case {
        const char* name;
        std::string url;
        std::string sha;
        std::string sigUrl;
        std::string key;
        bool ok;
    } cases[] = {
        {"wrong digest: not run", tls.Url("/setup"), std::string(64, '0'), "", "", false},
        {"no pin: not run", tls.Url("/setup"), "", "", "", false},
        {"plain http: not fetched", plain.Url("/setup"), good, "", "", false},
        {"signature of other bytes: not run", tls.Url("/setup"), "", tls.Url("/other.sig"), signer.PublicBase64, false},
        {"pinned digest matches: run", tls.Url("/setup"), good, "", "", true},
        {"signature under the pinned key: run", tls.Url("/setup"), "", tls.Url("/setup.sig"), signer.PublicBase64, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        std::string error;
        EXPECT_EQ(web::InstallBrowserComponent(c.url, c.sha, c.sigUrl, c.key, error), c.ok) << error;
        EXPECT_EQ(ran.size(), c.ok ? 1u : 0u);
        if (!ran.empty()) {
            EXPECT_EQ(ranContent, installer);
            EXPECT_EQ(ran[0].rfind(host_.AppPath() + "Temp/", 0), 0u) << ran[0];
            EXPECT_FALSE(fs::exists(fs::path(ran[0]).parent_path()));  // the private folder is gone
        }
    }
}

TEST_F(WebEntries, DeclarationViewEntryRunParameters) {
    std::vector<modulelib::host::ExecuteFuncCall> calls;
    modulelib::host::SetExecuteFuncHandler([](const std::string&, const std::string&, std::string&) { return 0; });
    struct Case {
        const char* params;
        const char* app;
        const char* code;
        const char* run;
    } cases[] = {
        {"FuncCode_Kestra=56009-23;", "B1", "56009-23", "funccode=56009-23;HideMenu=1"},
        {"FuncCode_Kestra=84001-95^xjgssb;ViewAppCode=C2;", "C2", "84001-95^xjgssb", "funccode=84001-95^xjgssb;HideMenu=1"},
        {"FuncCode_Kestra=84001-95^xjgswt;", "B1", "84001-95^xjgswt", "funccode=84001-95^xjgswt;HideMenu=1"},
        {"FuncCode_Kestra=10001-01;", "B1", "10001-01", "HideMenu=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        HostBuffer p(c.params, 256);
        const std::size_t before = modulelib::host::ExecuteFuncCalls().size();
        web::ToChangSh_FirstEnter(nullptr, p.Text());
        const auto all = modulelib::host::ExecuteFuncCalls();
        ASSERT_EQ(all.size(), before + 1);
        EXPECT_EQ(all.back().SubAppCode, c.app);
        EXPECT_EQ(all.back().FuncCode, c.code);
        EXPECT_EQ(all.back().Params, c.run);
    }
    HostBuffer none("ViewAppCode=B1;", 256);
    web::ToChangSh_FirstEnter(nullptr, none.Text());
    EXPECT_EQ(Boxes(), std::vector<std::string>{web::kBadFuncCode});
}

TEST_F(WebEntries, EditionSwitchEntryNeedsItsAddress) {
    EXPECT_TRUE(web::ToKestratoLumaz(nullptr, nullptr, ""));
    EXPECT_EQ(Boxes(), std::vector<std::string>{web::kNoChannelUrl});
    EXPECT_TRUE(Shown().empty());

    ProductSetting("KestratoLumazUrl", "https://lumaz.example.test/switch.html");
    EXPECT_TRUE(web::ToKestratoLumaz(nullptr, nullptr, "x=1;"));
    ASSERT_EQ(Shown().size(), 1u);
    auto* form = dynamic_cast<web::TfrmwebTirvoToLumaz*>(Shown()[0].Form);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->PageUrl, "https://lumaz.example.test/switch.html");
    EXPECT_EQ(Shown()[0].Params, "x=1;");
    delete form;
}

}  // namespace

namespace {

TEST(BrowserEmulation, VersionTableAndTheKeyOfA32BitProgramOn64Bit) {
    struct Version {
        const char* text;
        std::optional<int> value;
    } versions[] = {{"7.0", 7000},   {"6.0.2900", 7000}, {"8.0.6001", 8000}, {"9.11.9600", 9000},
                    {"10.0", 10000}, {"11.0", 11001},    {"12", std::nullopt}, {"", std::nullopt}};
    for (const auto& v : versions) EXPECT_EQ(web::BrowserEmulationValue(v.text), v.value) << v.text;

    kstest::AppFolder app;
    win::SetRegistryFile(app.Path() + "registry.reg");
    struct Case {
        const char* name;
        const char* valueName;  // "svcVersion", "Version" or none
        const char* version;
        bool windows64;
        std::optional<int> written;
    } cases[] = {
        {"svcVersion 11", "svcVersion", "11.0.9600", false, 11001},
        {"Version 9 on 64-bit", "Version", "9.11.9600", true, 9000},
        {"version 13: nothing", "svcVersion", "13.0", false, std::nullopt},
        {"no version: nothing", nullptr, "", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        win::TRegistry reg(win::HKEY_LOCAL_MACHINE);
        reg.DeleteKey("\\Software\\Microsoft\\Internet Explorer");
        reg.DeleteKey(std::string("\\") + web::kEmulationKey);
        reg.DeleteKey(std::string("\\") + web::kEmulationKey64);
        if (c.valueName) {
            ASSERT_TRUE(reg.OpenKey("\\Software\\Microsoft\\Internet Explorer", true));
            reg.WriteString(c.valueName, c.version);
            reg.CloseKey();
        }
        EXPECT_EQ(web::SetBrowserEmulation("kshost", c.windows64), c.written.has_value());
        const char* key = c.windows64 ? web::kEmulationKey64 : web::kEmulationKey;
        const char* other = c.windows64 ? web::kEmulationKey : web::kEmulationKey64;
        EXPECT_FALSE(reg.KeyExists(std::string("\\") + other));
        if (c.written) {
            ASSERT_TRUE(reg.OpenKeyReadOnly(std::string("\\") + key));
            EXPECT_EQ(reg.ReadInteger("kshost"), *c.written);
            reg.CloseKey();
        } else {
            EXPECT_FALSE(reg.KeyExists(std::string("\\") + key));
        }
    }
    win::SetRegistryFile("");
}

}  // namespace
