// The tax handler's phone: the prompt decision, the SMS code's 120-second
// lock and countdown on the injected clock, the skip link after three
// requests, the save checks, the save without a code and the time stamp
// taken off server messages.

#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>
#include <support/FixedClock.h>
#include <support/Loopback.h>
#include <vcl/Testing.h>

#include "CompanyEnv.h"
#include "company/f_DataSafeSetPhone.h"
#include "frame/GlobalSettings.h"

namespace {

using namespace company;

// One matching number is enough, wherever it stands in the list: the fourth row has it second. The
// match depends on position, not on length alone: "9113010000" passes with ten characters, while
// "x1301000000000000" holds 1301 one place too late and is refused. An empty list gives no prompt.
TEST(BsyPhoneRules, ThePromptIsForAgentsWithACompanyOfThePrefixes) {
    const struct {
        std::vector<std::string> taxNos;
        bool prompt;
    } rows[] = {
        {{}, false},
        {{"914403001234567890"}, false},
        {{"130100000000000001"}, true},
        {{"91440300", "911301000000000001"}, true},
        {{"911301abc0000000001"}, true},
        {{"9113010000"}, true},
        {{"91130"}, false},
        {{"x1301000000000000"}, false},
    };
    // back() on an empty vector is undefined, so the first row prints an empty text instead.
    for (const auto& r : rows) EXPECT_EQ(NeedsBsyPhonePrompt(r.taxNos), r.prompt) << (r.taxNos.empty() ? "" : r.taxNos.back());
}

// The fixed clock decides what today is, so the stamp of 2026-12-30 stays in the text although it
// has the same form. Blanks before the stamp go with it, but a blank after it stays: the first row
// keeps one in front of the message, the second has none to keep.
TEST(BsyPhoneRules, AServerMessageLosesItsLeadingTimeStampOfToday) {
    kstest::FixedClock clock(2026, 12, 31, 9, 30);
    const std::pair<const char*, const char*> rows[] = {
        {"2026-12-31 09:29:59 验证码错误", " 验证码错误"},
        {"  2026-12-31 09:29:59验证码错误", "验证码错误"},
        {"2026-12-30 09:29:59 验证码错误", "2026-12-30 09:29:59 验证码错误"},
        {"验证码错误", "验证码错误"},
    };
    for (const auto& [in, out] : rows) EXPECT_EQ(StripLogTime(in), out) << in;
}

// Tests create the dialog through Open and drive it by calling its handlers directly. It is
// created without an owner, so the fixture has to delete it.
class BsyPhone : public companytest::CompanyEnv {
protected:
    void TearDown() override {
        // The dialog goes before the base class takes its environment down, so its destructor
        // still runs inside that environment.
        delete dlg;
        dlg = nullptr;
        CompanyEnv::TearDown();
    }
    // An earlier dialog is deleted first, so a test may open a fresh one at any point; on the
    // first call dlg is null and the delete does nothing.
    void Open() {
        delete dlg;
        dlg = controls::Tfrm_CustomDlgNew::Create<Tfrm_DataSafeSetPhone>(nullptr);
    }
    // The empty edit holds a placeholder, so the enter event is raised by hand before the text is
    // set, in the order a user's focus and typing would follow.
    void TypePhone(const std::string& phone) {
        dlg->edtPhone->OnEnter(dlg->edtPhone);
        dlg->edtPhone->SetText(phone);
    }
    // Gives the newest message box. The text stays until another box appears, so an unchanged
    // result does not prove that the last step was silent.
    std::string LastBox() const {
        const auto t = BoxTexts();
        return t.empty() ? "" : t.back();
    }
    Tfrm_DataSafeSetPhone* dlg = nullptr;
};

TEST_F(BsyPhone, TheCodeButtonLocksFor120SecondsAndCountsDownOnTheClock) {
    kstest::FixedClock clock(2026, 6, 1, 10, 0);
    Open();
    dlg->btnGetValidCodeClick();
    EXPECT_EQ(LastBox(), "为了您申报安全性，请您输入手机号码。") << "the placeholder counts as empty";
    TypePhone("1380013800");
    dlg->btnGetValidCodeClick();
    EXPECT_EQ(LastBox(), "手机号码输入不正确，请您重新输入。");
    // Both refusals happen before a request is counted. The counts below, and so the moment the
    // skip link appears, start from the first valid number.
    EXPECT_EQ(dlg->CodeRequests(), 0);

    TypePhone("13800138000");
    dlg->btnGetValidCodeClick();
    EXPECT_EQ(dlg->CodeRequests(), 1);
    EXPECT_FALSE(backend::IssuedCode("13800138000").empty());
    EXPECT_FALSE(dlg->btnGetValidCode->Enabled());
    EXPECT_EQ(dlg->btnGetValidCode->Caption(), "剩余120秒");
    EXPECT_EQ(dlg->btnGetValidCode->Color(), 8882055);
    EXPECT_TRUE(dlg->Code->tmrValidate->Enabled());
    EXPECT_TRUE(dlg->Code->tmrClick->Enabled());

    // The caption follows the clock and not the number of ticks: 120 - 1 = 119, 119 - 1 = 118,
    // then a single tick after 100 seconds shows 18. The last 18 seconds bring it to zero, which
    // restores the caption and enables the button.
    const struct {
        double advance;  // seconds before the tick
        const char* caption;
        bool enabled;
    } ticks[] = {{1, "剩余119秒", false}, {1, "剩余118秒", false}, {100, "剩余18秒", false}, {18, "获取验证码", true}};
    for (const auto& t : ticks) {
        clock.AdvanceSeconds(t.advance);
        // Moving the fixed clock fires no timer, so the tick is raised by hand after each advance.
        dlg->Code->tmrValidate->Timer();
        EXPECT_EQ(dlg->btnGetValidCode->Caption(), t.caption);
        EXPECT_EQ(dlg->btnGetValidCode->Enabled(), t.enabled);
    }
    EXPECT_FALSE(dlg->Code->tmrValidate->Enabled());
    EXPECT_EQ(dlg->btnGetValidCode->Color(), 2008308);

    // the lock's time is over with the countdown; a new lock refuses until its own time is over
    dlg->btnGetValidCodeClick();
    EXPECT_EQ(dlg->CodeRequests(), 2);
    // No tick is raised from here on, so the refusal comes from comparing times at the click.
    // Calling the handler directly also gets past the button's disabled state. At 119 seconds the
    // count stays 2; at exactly 120 the request goes through.
    clock.AdvanceSeconds(119);
    dlg->btnGetValidCodeClick();
    EXPECT_EQ(LastBox(), "120秒内只能获取一次验证码。");
    EXPECT_EQ(dlg->CodeRequests(), 2);
    clock.AdvanceSeconds(1);
    dlg->btnGetValidCodeClick();
    EXPECT_EQ(dlg->CodeRequests(), 3);
    EXPECT_TRUE(dlg->lblSkipStep->Visible()) << "the third request shows the skip link";
}

TEST_F(BsyPhone, FailedRequestsCountTowardsTheSkipLinkAndTheNoCodeAnswerCloses) {
    kstest::FixedClock clock(2026, 6, 1, 10, 0);
    Open();
    TypePhone("13800138000");
    backend::SetFailure(frame::kAgencyInfoUrl, "yzm", "短信网关不可用");
    // The link is checked before each click, so it must still be hidden after two failures and
    // appear with the third.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(dlg->lblSkipStep->Visible()) << i;
        dlg->btnGetValidCodeClick();
        EXPECT_EQ(LastBox(), "验证码获取失败，请重新获取。");
        EXPECT_TRUE(dlg->btnGetValidCode->Enabled()) << "a failure sets no lock";
    }
    EXPECT_TRUE(dlg->lblSkipStep->Visible());
    // This replaces the failure set above for the same service and key. The service now answers,
    // but without a usable code, and the dialog ends itself with mrCancel.
    backend::SetAnswer(frame::kAgencyInfoUrl, "yzm", R"({"Result":80412123})");
    dlg->btnGetValidCodeClick();
    EXPECT_EQ(LastBox(), "获取验证码错误，请重新获取。");
    EXPECT_EQ(dlg->ModalResult(), vcl::mrCancel);
    // The answer is set on the back end and not on the dialog, so deleting the dialog would not
    // remove it.
    backend::ClearAnswers();
}

// The rows follow the order of the checks: name, phone, code, then whether a code was issued.
// Entries ahead of the faulty one are valid, so the message shows which check stopped the save. A
// single blank counts as empty for the name and the code.
TEST_F(BsyPhone, SavingChecksTheEntriesAndNeedsTheIssuedCode) {
    Open();
    const struct {
        const char* name;
        const char* phone;
        const char* code;
        const char* message;
    } rows[] = {
        {" ", "13800138000", "1", "为了您申报安全性，请您输入办税员姓名。"},
        {"张三", "", "1", "为了您申报安全性，请您输入手机号码。"},
        {"张三", "1380013800", "1", "手机号码输入不正确，请您重新输入。"},
        {"张三", "23800138000", "1", "手机号码输入不正确，请您重新输入。"},
        {"张三", "11111111111", "1", "手机号码输入不正确，请您重新输入。"},
        {"张三", "13800138000", " ", "请输入验证码。"},
        {"张三", "13600136000", "000000", "请先获取验证码"},
    };
    for (const auto& r : rows) {
        dlg->edtBsyName->SetText(r.name);
        // TypePhone leaves the field entered. For an empty phone the text is cleared between two
        // exit events instead, so the field stands as one the user left blank.
        if (*r.phone) TypePhone(r.phone);
        else dlg->edtPhone->OnExit(dlg->edtPhone), dlg->edtPhone->SetText(""), dlg->edtPhone->OnExit(dlg->edtPhone);
        dlg->edtValidCode->SetText(r.code);
        dlg->btnSaveClick();
        EXPECT_EQ(LastBox(), r.message) << r.name << r.phone << r.code;
        // A refused save must leave the dialog open, which also lets the next row use the same
        // one.
        EXPECT_EQ(dlg->ModalResult(), vcl::mrNone);
    }
    EXPECT_NE(frame::ReadUserConfig("DataSafeSetPhone", "isShow", "0"), "1");
    // "11111111111" passes the request's check
    TypePhone("11111111111");
    // The save above refuses this number, but the request accepts it, so the two checks are not
    // interchangeable. A count of 1 also shows that none of the refused saves asked for a code.
    dlg->btnGetValidCodeClick();
    EXPECT_EQ(dlg->CodeRequests(), 1);
    // the issued code saves, verified
    TypePhone("13900139000");
    // The lock belongs to the dialog and not to a phone number. Without clearing it, the request
    // for the second number would be refused, as this test has no fixed clock to advance.
    dlg->Code->ClearLock();
    dlg->btnGetValidCodeClick();
    dlg->edtValidCode->SetText(backend::IssuedCode("13900139000"));
    dlg->btnSaveClick();
    EXPECT_EQ(LastBox(), "保存办税员信息成功。");
    EXPECT_EQ(dlg->ModalResult(), vcl::mrOk);
    EXPECT_EQ(frame::ReadUserConfig("DataSafeSetPhone", "isShow", "0"), "1");
    EXPECT_TRUE(backend::BsyMobileVerified());
}

TEST_F(BsyPhone, SkippingSendsNoCodeStillNeedsNameAndPhoneAndIsKeptUnverified) {
    Open();
    dlg->edtBsyName->SetText("");
    TypePhone("13800138000");
    dlg->lblSkipStepClick();
    EXPECT_EQ(LastBox(), "为了您申报安全性，请您输入办税员姓名。");
    // Forgetting the earlier calls lets the count below cover the successful skip alone.
    backend::ClearCalls();
    dlg->edtBsyName->SetText("李四");
    dlg->edtValidCode->SetText("");
    dlg->lblSkipStepClick();
    EXPECT_EQ(LastBox(), "保存办税员信息成功。");
    const auto calls = CallsOf("agencyInfo.svr", "bsy");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Pair("yzm"), "NO_YZM");
    // The pair's value is itself JSON text and has to be parsed before its members can be read.
    auto info = frame::SO(calls[0].Pair("bsyinfo"));
    EXPECT_EQ(info->S("name"), "李四");
    EXPECT_EQ(info->S("mobile"), "13800138000");
    EXPECT_EQ(frame::ReadUserConfig("DataSafeSetPhone", "isShow", "0"), "1");
    EXPECT_FALSE(backend::BsyMobileVerified());
}

// Each of the first three rows lacks one condition: an address, an answer from it, or a fitting
// company. The prompt may appear in the last row alone.
TEST_F(BsyPhone, ThePromptNeedsAReachablePlatformAndACompanyOfThePrefixes) {
    ksremote::RemoteServer server(ksremote::RemoteServer::Options{nullptr, std::chrono::seconds(120)});
    ASSERT_TRUE(server.Start());
    // The address is read after Start, when the server is listening. The unreachable row uses port
    // 1 of the local machine, where no listener is expected.
    const std::string ping = server.BaseUrl() + "/platform/ping";
    const struct {
        const char* name;
        std::string url;
        const char* company;  // added before the check ("" none)
        bool shown;
    } rows[] = {
        {"no address", "", "911301000000000001", false},
        {"not reachable", "http://127.0.0.1:1/platform/ping", "911301000000000001", false},
        {"reachable, no such company", ping, "", false},
        {"reachable with a company", ping, "911301000000000001", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Companies added by earlier rows must be gone, or the third row would find one and show
        // the prompt.
        backend::SeedCompanies(0);
        if (*r.company) {
            auto data = frame::SO();
            data->SetS("sh", r.company);
            data->SetS("txmm", "x");
            data->SetS("qymc", "石家庄甲公司");
            ASSERT_TRUE(frame::Restful()
                            ->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), {"type", "add", "data", data->AsJSon()})
                            ->Succeeded());
        }
        modulelib::SetSysConfigParam("WEBHOST", "PlatformTestUrl", r.url);
        bool shown = false;
        // The hook has to be in place before the check, because a modal form would otherwise wait
        // for a user. The cast tells this dialog from another modal form, and mrCancel ends it.
        vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
            shown = dynamic_cast<Tfrm_DataSafeSetPhone*>(&f) != nullptr;
            f.SetModalResult(vcl::mrCancel);
        });
        CheckBsyPhonePrompt();
        // The hook refers to the local variable shown, so it is removed before that variable goes
        // out of scope.
        vcl::testing::ClearModalActions();
        EXPECT_EQ(shown, r.shown);
    }
}

}  // namespace
