// Adding one company and the pass-password: the tax number's form and the
// paths built from it, the add dialog's checks and questions over the demo
// back end, the pass-password server's request (encoding, signature, reply)
// against the demo remote server on loopback HTTPS, the SMS dialog's mobile
// checks and the pass-password entry.

#include <filesystem>

#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>
#include <support/Loopback.h>
#include <vcl/Testing.h>

#include "CompanyEnv.h"
#include "company/CompanyOps.h"
#include "company/f_GetZcbmFromSvr.h"
#include "company/f_InputPass.h"
#include "company/f_frmCompanyAdd.h"
#include "company/f_frmGetTxmmOnLine.h"
#include "company/CompanyDialogs.h"
#include "frame/ParamStrings.h"

namespace {

using namespace company;
namespace fs = std::filesystem;
using vcl::testing::Click;
using vcl::testing::Find;

TEST(CompanyOps, TheTaxNumberMustHaveItsFormAndTheRegionCodeIsPaddedToSixCharacters) {
    const struct {
        const char* taxNo;
        bool ok;
    } taxNos[] = {
        {"914403001234567890", true}, {"440300123456789", true},     {"44030012345678901234", true},
        {"44030012345678", false},    {"440300123456789012345", false}, {"91440300123456789a", false},
        {"../../../etc/passwd1", false}, {"9144030012345/7890", false}, {"", false},
        {"91440300 12345678", false},
    };
    for (const auto& t : taxNos) EXPECT_EQ(TaxNoHasForm(t.taxNo), t.ok) << t.taxNo;
    const std::pair<const char*, const char*> regions[] = {
        {"44", "440000"}, {"4403", "440300"}, {"440300", "440300"}, {"4403001", "4403001"}};
    for (const auto& [in, out] : regions) EXPECT_EQ(PadRegionCode(in), out) << in;
    EXPECT_EQ(TaxpayerTypeCode("一般纳税人"), "YB");
    EXPECT_EQ(TaxpayerTypeCode("小规模纳税人"), "XGM");
    EXPECT_EQ(TaxpayerTypeCode("个体"), "");
}

TEST(CompanyOps, TheQuestionAfterAnAdditionFollowsTheLocalDataAndTheHintSetting) {
    EXPECT_EQ(AddSuccessQuestion(false, false), "添加企业成功，是否进行数据迁移？");
    EXPECT_EQ(AddSuccessQuestion(false, true), "添加企业成功，是否进行数据迁移？");
    EXPECT_EQ(AddSuccessQuestion(true, false),
              "添加企业成功，是否进行数据迁移？\r\n选择【是】，将会清空历史申报数据，重新进行迁移。\r\n选择【否】，保留历史申报数据。");
    EXPECT_TRUE(rtl::StartsText("  添加企业成功，为了方便您快速申报", AddSuccessQuestion(true, true)));
    EXPECT_NE(AddSuccessQuestion(true, true).find("选择【否】，保留历史申报数据。"), std::string::npos);
}

TEST(ZcbmRequest, ValuesAreEncodedAsTheServerReadsThem) {
    const std::pair<const char*, const char*> rows[] = {
        {"AZaz09", "AZaz09"},
        {"!$'()*-.@_", "!$'()*-.@_"},
        {"a b", "a+b"},
        {"张三", "%E5%BC%A0%E4%B8%89"},
        {"办税员/会计", "%E5%8A%9E%E7%A8%8E%E5%91%98%2F%E4%BC%9A%E8%AE%A1"},
        {"&=?+%~", "%26%3D%3F%2B%25%7E"},
    };
    for (const auto& [in, out] : rows) EXPECT_EQ(ZcbmEncode(in), out) << in;
}

TEST(ZcbmRequest, TheSignatureAndTheTimestampMatchFixedVectors) {
    // 2026-01-01 08:00 in UTC+8 is 2026-01-01 00:00 UTC; the same wall time in UTC+1 is seven hours later.
    const rtl::TDateTime at = rtl::EncodeDateTime(2026, 1, 1, 8, 0, 0, 0);
    EXPECT_EQ(ZcbmTimestamp(at, 480), 1767225600000LL);
    EXPECT_EQ(ZcbmTimestamp(at, 60), 1767225600000LL + 7 * 3600000LL);
    const std::string url =
        "https://h:7001/1/yhxx/zcbm?nsrsbh=91440300MA5G000001&xzqh=440000&mobile=13800138000&userName=%E5%BC%A0%E4%B8%89"
        "&legalName=%E5%BC%A0%E4%B8%89&job=a+b&mac=00-11";
    const auto entries = QueryEntries(url);
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries[3].second, "%E5%BC%A0%E4%B8%89") << "values stay encoded";
    EXPECT_EQ(ZcbmSignature(entries, "14780700040000", "Ab3dE5gH9k", 1767225600000LL),
              "A17A03CCA3A1C28671F3C2F18A7FF87FFF8B9B15");
    // names differing in case: upper case sorts first ("B" "a"... give "2", "i", "s", "7", "1")
    EXPECT_EQ(ZcbmSignature({{"b", "1"}, {"B", "2"}}, "i", "s", 7), "CC2CAEEC1A33A82DCFB36816B71F8859C8F8A225");
}

class ZcbmReply : public companytest::CompanyEnv {};

TEST_F(ZcbmReply, SucceedsOnTrueInAnyCase) {
    const struct {
        const char* json;
        bool parsed, success;
    } rows[] = {
        {R"({"success":"TRUE","messageCode":"0","message":"ok"})", true, true},
        {R"({"success":"True"})", true, true},
        {R"({"success":true})", true, true},
        {R"({"success":"false","message":"no"})", true, false},
        {R"({})", true, false},
        {R"([1])", false, false},
    };
    for (const auto& r : rows) {
        TTxMMMsg m;
        EXPECT_EQ(m.Parse(r.json), r.parsed) << r.json;
        EXPECT_EQ(m.Success, r.success) << r.json;
    }
}

class AddCompanyForms : public companytest::CompanyEnv {
protected:
    void SetUp() override {
        CompanyEnv::SetUp();
        modulelib::host::SetStaticParam("areaCode", "4501");
    }
    // Shows the add dialog; `act` runs while it is up.
    vcl::TModalResult ShowAdd(const std::function<void(TfrmCompanyAdd&)>& act) {
        vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
            auto* dlg = dynamic_cast<TfrmCompanyAdd*>(&f);
            ASSERT_NE(dlg, nullptr);
            act(*dlg);
        });
        return ShowCompanyAddDialog("");
    }
    size_t AddCalls() const { return CallsOf("taxCompanyInfo.svr", "add").size(); }
};

TEST_F(AddCompanyForms, TheEntryChecksStopBeforeAnythingIsSent) {
    const struct {
        const char* name;
        const char* region;
        const char* configuredTxmm;
        const char* taxNo;
        const char* pass;
        bool general;  // the general-taxpayer type
        const char* companyName;
        const char* message;  // "" none: the add is sent
    } rows[] = {
        {"empty tax number", "4501", "", "  ", "123456", false, "", "请输入被代理企业税号。"},
        {"path in the tax number", "4501", "", "../../../../tmp/x", "123456", false, "", "税号应为15至20位数字或大写字母，请重新输入。"},
        {"empty pass-password", "4501", "", "914501000000000001", "", false, "", "请输入通行密码。"},
        {"configured pass-password without a name", "4501", "Cfg12345", "914501000000000002", "", false, "", "请输入单位名称。"},
        {"configured pass-password", "4501", "Cfg12345", "914501000000000002", "", false, "甲公司", ""},
        {"4403 small-scale without a name", "4403", "", "914403000000000003", "123456", false, " ", "请输入单位名称。"},
        {"4403 general without a name", "4403", "", "914403000000000004", "123456", true, "", ""},
        {"4403 small-scale with a name", "4403", "", "914403000000000005", "123456", false, "深圳甲公司", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        modulelib::host::SetStaticParam("areaCode", r.region);
        SysSetting("individuation", "txmm", r.configuredTxmm);
        backend::ClearCalls();
        const size_t boxes = host_.MessageBoxes().size();
        // success: no migration, no further company
        host_.ScriptMessageBoxes({modulelib::kIdNo, modulelib::kIdNo});
        bool passAsked = true;
        ShowAdd([&](TfrmCompanyAdd& d) {
            passAsked = d.edtTXMM->Visible();
            d.edtSH->SetText(r.taxNo);
            d.edtTXMM->SetText(r.pass);
            (r.general ? d.rbYb : d.rbXgm)->SetChecked(true);
            d.TaxpayerTypeClick();
            d.edtQymc->SetText(r.companyName);
            d.BtnSaveClick();
        });
        EXPECT_EQ(passAsked, std::string(r.configuredTxmm).empty());
        const auto texts = BoxTexts();
        if (*r.message) {
            ASSERT_GT(texts.size(), boxes);
            EXPECT_EQ(texts[boxes], r.message);
            EXPECT_EQ(AddCalls(), 0u);
        } else {
            ASSERT_EQ(AddCalls(), 1u);
            const auto call = CallsOf("taxCompanyInfo.svr", "add")[0];
            EXPECT_EQ(call.Pair("addone"), "addone");
            EXPECT_EQ(call.Pair("addtype"), "Append");
            auto data = frame::SO(call.Pair("data"));
            EXPECT_EQ(data->S("sh"), r.taxNo);
            EXPECT_EQ(data->S("txmm"), *r.configuredTxmm ? r.configuredTxmm : r.pass);
            EXPECT_EQ(data->S("qylx"), r.general ? "YB" : "XGM");
        }
    }
    SysSetting("individuation", "txmm", "");
}

TEST_F(AddCompanyForms, AfterAnAdditionTheAnswersChooseMigrationDownloadOrAnotherCompany) {
    const struct {
        const char* name;
        std::vector<int> answers;  // migration?, then continue?
        bool downloaded;
        int pageMode;
        vcl::TModalResult result;
    } rows[] = {
        {"no migration, no more", {modulelib::kIdNo, modulelib::kIdNo}, true, 1, vcl::mrOk},
        {"no migration, one more", {modulelib::kIdNo, modulelib::kIdYes}, true, 1, vcl::mrCancel},
        {"migration", {modulelib::kIdYes}, false, 2, vcl::mrCancel},
    };
    int n = 10;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        backend::ClearCalls();
        const std::string taxNo = "9145010000000000" + std::to_string(n++);
        if (r.answers.size() == 2) host_.ScriptMessageBoxes({r.answers[0], r.answers[1]});
        else host_.ScriptMessageBoxes({r.answers[0]});
        int mode = 0;
        std::string sh, caption;
        const vcl::TModalResult result = ShowAdd([&](TfrmCompanyAdd& d) {
            d.edtSH->SetText(rtl::LowerCase(taxNo));
            d.edtTXMM->SetText("pw123456");
            d.BtnSaveClick();
            mode = d.PageMode();
            sh = d.edtSH->Text();
            caption = d.BtnSave->Caption();
        });
        EXPECT_EQ(result, r.result);
        EXPECT_EQ(mode, r.pageMode);
        EXPECT_EQ(caption, r.pageMode == 2 ? "确定" : "保存");
        EXPECT_EQ(CallsOf("taxCompanyInfo.svr", "downloadcompanyinfo").size(), r.downloaded ? 1u : 0u);
        if (r.pageMode == 1) EXPECT_EQ(sh, "") << "the edits are emptied";
        const auto texts = BoxTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "添加企业成功，是否进行数据迁移？"), texts.end());
        // the company is in the list, upper-cased
        ASSERT_TRUE(frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), {"info", taxNo})->Succeeded());
    }
}

TEST_F(AddCompanyForms, AFailedAdditionShowsTheServicesWordsUnlessItAsksForSilence) {
    const std::pair<const char*, bool> rows[] = {{"企业已存在", true}, {"NoMessageToAddOne", false}};
    for (const auto& [reason, shown] : rows) {
        backend::SetFailure(frame::KestraServiceUrl("taxCompanyInfo.svr"), "add", reason);
        const size_t boxes = host_.MessageBoxes().size();
        ShowAdd([&](TfrmCompanyAdd& d) {
            d.edtSH->SetText("914501000000000099");
            d.edtTXMM->SetText("pw");
            d.BtnSaveClick();
        });
        const auto texts = BoxTexts();
        EXPECT_EQ(texts.size(), boxes + (shown ? 1 : 0)) << reason;
        if (shown) {
            EXPECT_EQ(texts.back(), reason);
        }
        backend::ClearAnswer(frame::KestraServiceUrl("taxCompanyInfo.svr"), "add");
    }
}

TEST_F(AddCompanyForms, ATaxNumberWithAPathIsRefusedBeforeAnythingIsWritten) {
    const std::string planted = "../../../../AAAAAAAAAAAA";
    const std::string app = modulelib::GetAppPath();
    fs::create_directories(app + "AppModules/WXNPLD/Data");
    std::string error;
    TCompanyAdd add;
    add.TaxNo = planted;
    add.PassPassword = "x";
    backend::ClearCalls();
    EXPECT_FALSE(AddCompany(add, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(BackupModuleData(planted));
    EXPECT_FALSE(HasLocalCompanyData(planted));
    EXPECT_FALSE(RestoreComanpyData(planted, "1", app, true, false));
    EXPECT_TRUE(backend::Calls().empty()) << "nothing reached the back end";
    size_t files = 0;
    for (auto& e : fs::recursive_directory_iterator(app + "AppModules/WXNPLD")) files += e.is_regular_file();
    EXPECT_EQ(files, 0u);
}

TEST_F(AddCompanyForms, TheSmsButtonNeedsATaxNumberAndARegionAndSendsSixDigits) {
    SysSetting("individuation", "AddCompanyPage_GetTXMMToPhone", "1");
    const struct {
        const char* region;
        const char* taxNo;
        const char* message;  // "" the SMS dialog opens
    } rows[] = {
        {"44", "", "请输入被代理企业税号。"},
        {"", "914501000000000001", "获取行政区划代码失败，请联系服务商。"},
        {"44", "914501000000000001", ""},
    };
    for (const auto& r : rows) {
        modulelib::host::SetStaticParam("areaCode", r.region);
        std::string sentRegion;
        bool visible = false;
        const size_t boxes = host_.MessageBoxes().size();
        ShowAdd([&](TfrmCompanyAdd& d) {
            visible = d.btnGetValidCode->Visible();
            d.edtSH->SetText(r.taxNo);
            vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
                if (auto* sms = dynamic_cast<Tfrm_GetTxmmOnline*>(&f)) sentRegion = sms->RegionCode;
            });
            d.btnGetValidCodeClick();
            vcl::testing::ClearModalActions();
        });
        EXPECT_TRUE(visible);
        const auto texts = BoxTexts();
        if (*r.message) {
            ASSERT_GT(texts.size(), boxes);
            EXPECT_EQ(texts.back(), r.message);
        } else {
            EXPECT_EQ(sentRegion, "440000");
        }
    }
}

class PassPassword : public companytest::CompanyEnv {
protected:
    void SetUp() override {
        CompanyEnv::SetUp();
        server_ = std::make_unique<ksremote::RemoteServer>(
            ksremote::RemoteServer::Options{&kstest::Certificates().Server, std::chrono::seconds(120)});
        ASSERT_TRUE(server_->Start());
        server_->PublishSettings([](const ksremote::Endpoint& e, const std::string& url) {
            if (!e.SubApp) modulelib::SetSysConfigParam(e.Section, e.Key, url);
        });
        modulelib::SetSysConfigParam("Security", "TrustedCAFile", kstest::Certificates().CaFile);
        modulelib::SetSysConfigParam("SysCofig", "zcbmAppSecret", "Ab3dE5gH9k");
        server_->SetValue("zcbm/appSecret", "Ab3dE5gH9k");
        server_->SetValue("zcbm/mobile/914501000000000001", "13800138000");
    }
    void TearDown() override {
        server_.reset();
        CompanyEnv::TearDown();
    }
    // The SMS dialog with the given entries, OK pressed; the last message.
    std::string Request(const std::string& mobile, const std::string& name, const std::string& job,
                        bool* closed = nullptr) {
        const size_t boxes = host_.MessageBoxes().size();
        vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
            auto& d = dynamic_cast<Tfrm_GetTxmmOnline&>(f);
            d.edtMobile->OnEnter(d.edtMobile);  // entering clears the placeholder
            if (!mobile.empty()) vcl::testing::TypeText(*d.edtMobile, mobile + "a ");  // letters and blanks are swallowed
            d.edtMobile->OnExit(d.edtMobile);
            d.edtName->SetText(name);
            d.cbbJob->SetText(job);
            d.btnBtnOKClick();
            if (closed) *closed = d.ModalResult() == vcl::mrOk;
        });
        ShowGetTxmmOnline("914501000000000001", "450100");
        const auto texts = BoxTexts();
        return texts.size() > boxes ? texts.back() : "";
    }
    std::unique_ptr<ksremote::RemoteServer> server_;
};

TEST_F(PassPassword, TheSmsDialogChecksTheMobileAndTheServerSeesASignedHttpsRequest) {
    const struct {
        const char* mobile;
        const char* name;
        const char* job;
        const char* message;
        bool sent;
    } rows[] = {
        {"", "张三", "办税员/会计", "手机号码不允许为空！", false},
        {"1380013800", "张三", "办税员/会计", "请输入正确的手机号码！", false},
        {"138001380001", "张三", "办税员/会计", "请输入正确的手机号码！", false},
        {"13800138000", "", "办税员/会计", "姓名不允许为空！", false},
        {"13800138000", "张三", "", "职位不允许为空！", false},
        {"13900139000", "张三", "办税员/会计", "该手机号码不是企业登记的办税人员手机号码", true},
        {"13800138000", "张 三", "办税员/会计", "通行密码短信发送成功！", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mobile + std::string(" ") + r.name);
        server_->ClearReceived();
        bool closed = false;
        EXPECT_EQ(Request(r.mobile, r.name, r.job, &closed), r.message);
        const auto got = server_->ReceivedAt("/1/yhxx/zcbm");
        ASSERT_EQ(got.size(), r.sent ? 1u : 0u);
        EXPECT_EQ(closed, std::string(r.message) == "通行密码短信发送成功！");
        if (!r.sent) continue;
        EXPECT_EQ(got[0].Param("nsrsbh"), "914501000000000001");
        EXPECT_EQ(got[0].Param("xzqh"), "450100");
        EXPECT_EQ(got[0].Param("userName"), r.name);
        EXPECT_EQ(got[0].Param("legalName"), r.name);
        EXPECT_EQ(got[0].Param("job"), r.job);
        EXPECT_EQ(got[0].Header("appKey").size(), 40u);
        EXPECT_EQ(got[0].Header("appId"), "14780700040000");
        EXPECT_EQ(got[0].Param("appSecret"), "") << "the secret is never sent";
    }
    // The mobile edit's placeholder counts as empty.
    EXPECT_EQ(Request("", "张三", "办税员/会计"), "手机号码不允许为空！");
}

TEST_F(PassPassword, AWrongSecretAnHttpAddressOrNoServerGiveTheirMessages) {
    const std::string base = modulelib::GetSysConfigParam("SysCofig", "zcbmUrl", "");
    ASSERT_TRUE(rtl::StartsText("https://127.0.0.1:", base));
    const struct {
        const char* name;
        std::string url;
        const char* secret;
        const char* message;
    } rows[] = {
        {"wrong secret", base, "WrongSecr1", "签名不正确"},
        {"no secret", base, "", "通行密码服务未配置，请联系服务商。"},
        {"http", "http://127.0.0.1:" + std::to_string(server_->Port()) + "/1/yhxx/zcbm", "Ab3dE5gH9k",
         "通行密码服务未配置，请联系服务商。"},
        {"nothing listening", "https://127.0.0.1:1/1/yhxx/zcbm", "Ab3dE5gH9k", "网络不通，请您确认网络连接正常后重试！"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        modulelib::SetSysConfigParam("SysCofig", "zcbmUrl", r.url);
        modulelib::SetSysConfigParam("SysCofig", "zcbmAppSecret", r.secret);
        std::string message;
        EXPECT_FALSE(TGetZcbmOnLine().ReqZcbm("914501000000000001", "450100", "13800138000", "a", "a", "b", message));
        EXPECT_EQ(message, r.message);
    }
}

TEST_F(PassPassword, TheEntryStoresANonEmptyPassPasswordAndACancelAnswersNothing) {
    const struct {
        const char* typed;
        bool ok;
        const char* message;
    } rows[] = {{"   ", false, "通行密码不能为空。"}, {"a|CheckSvrTXMM=1", true, ""}};
    for (const auto& r : rows) {
        const size_t boxes = host_.MessageBoxes().size();
        vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
            auto& d = dynamic_cast<Tfrm_InputPass&>(f);
            EXPECT_EQ(d.Lbl_nsr->Caption(), "914501000000000001");
            EXPECT_EQ(d.Title(), "请输入通行密码");
            d.edtPass->SetText(r.typed);
            d.sBtnOKClick();
        });
        std::string back;
        EXPECT_EQ(ShowInputTXMMPassForm("nsr=914501000000000001;nsrmc=甲公司", back), r.ok);
        if (r.ok) {
            EXPECT_EQ(back, "");
            EXPECT_EQ(frame::PlatformCompanyManager()->PassPassword("914501000000000001"), r.typed)
                << "kept as typed, options apart";
        } else {
            EXPECT_EQ(BoxTexts().at(boxes), r.message);
            EXPECT_EQ(frame::GetParamValue(back, "result"), "nothing");
        }
    }
}

}  // namespace
