// The registration wizard over the demo back end: the way through its pages,
// the SMS code's 60-second lock on the injected clock, the page without a
// code, the byte and character limits of the names, the agency's checks and
// the messages the service's words complete.

#include <rtl/SysUtils.h>
#include <support/FixedClock.h>
#include <vcl/Testing.h>

#include "CompanyEnv.h"
#include "company/f_Register.h"

namespace {

using namespace company;

// With bytes set, a Chinese character counts as two: fourteen of them make 28, so one more letter
// fits into 30, while fifteen fill the limit and refuse even a blank. Without it characters are
// counted, so the same fifteen are far from 40. The control keys 8 and 3 pass at a full limit, or
// the user could not shorten the text.
TEST(RegisterRules, NameKeysStopAtTheLimitInBytesOrCharacters) {
    const std::string fifteen = "张三张三张三张三张三张三张三张";  // 15 characters, 30 GBK bytes
    // The table relies on two bytes for each Chinese character, so a different count ends the test
    // here instead of failing rows below for an unclear reason.
    ASSERT_EQ(rtl::ByteLength(fifteen), 30);
    const struct {
        std::string text;
        char32_t key;
        int limit;
        bool bytes, allowed;
    } rows[] = {
        {"张三张三张三张三张三张三张三", U'a', 30, true, true},  // 28 bytes
        {fifteen, U'a', 30, true, false},
        {fifteen, U'李', 30, true, false},
        {fifteen, U' ', 30, true, false},
        {fifteen, U'7', 30, true, false},
        {fifteen, 8, 30, true, true},  // Backspace still works
        {fifteen, 3, 30, true, true},
        {std::string(29, 'a'), U'b', 30, true, true},
        {fifteen, U'b', 40, false, true},  // 15 characters of 40
        {std::string(40, 'a'), U'b', 40, false, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(NameKeyAllowed(r.text, r.key, r.limit, r.bytes), r.allowed) << r.text << " " << static_cast<int>(r.key);
    // Ten digits are too few, and eleven characters with a letter among them are refused as well.
    EXPECT_TRUE(IsPhoneNumber("13800138000"));
    EXPECT_FALSE(IsPhoneNumber("1380013800"));
    EXPECT_FALSE(IsPhoneNumber("1380013800a"));
}

// Holds one wizard at a time, created without an owner and deleted by the fixture. References a
// test takes to the wizard's pages end with the next Open.
class Register : public companytest::CompanyEnv {
protected:
    void TearDown() override {
        delete wizard;
        wizard = nullptr;
        // Whether a code is needed is a state of the back end that tests switch off. It is put
        // back here, so it is restored even when an assertion ends a test early; the lock test
        // relies on it being on.
        backend::SetRegisterNeedsCode(true);
        CompanyEnv::TearDown();
    }
    void Open() {
        delete wizard;
        wizard = controls::Tfrm_CustomDlgNew::Create<Tfrm_Register>(nullptr);
        wizard->SetPage(0);
    }
    // Goes through the first page on each call, so a test can change the identity whatever page
    // the wizard is on. Next then opens the page for the radio button set here.
    void ToPage(bool agency) {
        wizard->SetPage(0);
        (agency ? wizard->SelectPage()->rbJgdl : wizard->SelectPage()->rbGrdl)->SetChecked(true);
        wizard->btnNextClick();
    }
    // Takes the clerk page by reference and serves the agency page too, as that page derives from
    // it. The enter event comes first because the empty edit holds a placeholder.
    static void TypePhone(Tfrm_RegBsy& page, const std::string& phone) {
        page.edtPhone->OnEnter(page.edtPhone);
        page.edtPhone->SetText(phone);
    }
    std::string LastBox() const {
        const auto t = BoxTexts();
        return t.empty() ? "" : t.back();
    }
    Tfrm_Register* wizard = nullptr;
};

TEST_F(Register, TheIdentityLeadsToItsPageAndPriorGoesBack) {
    Open();
    EXPECT_EQ(wizard->Page(), 0);
    EXPECT_FALSE(wizard->btnPrior->Visible());
    EXPECT_TRUE(wizard->SelectPage()->rbJgdl->Checked()) << "the agency employee is chosen at first";
    const struct {
        bool agency;
        int page;
    } rows[] = {{true, 2}, {false, 1}, {true, 2}};
    // The agency identity comes up twice, so the third row returns to a page that was already
    // opened and left.
    for (const auto& r : rows) {
        ToPage(r.agency);
        EXPECT_EQ(wizard->Page(), r.page);
        EXPECT_TRUE(wizard->btnPrior->Visible());
        EXPECT_TRUE(wizard->btnNext->Enabled());
        // A page's pointer can be null until its identity has been chosen, so it is tested before
        // Visible is asked.
        EXPECT_EQ(wizard->BsyPage() && wizard->BsyPage()->Visible(), r.page == 1);
        EXPECT_EQ(wizard->DljgPage() && wizard->DljgPage()->Visible(), r.page == 2);
        wizard->btnPriorClick();
        EXPECT_EQ(wizard->Page(), 0);
        EXPECT_TRUE(wizard->SelectPage()->Visible());
    }
    wizard->SelectPage()->rbGrdl->SetChecked(true);
    // Setting the state from code is not a user's click, so the click handler is called by hand.
    wizard->SelectPage()->rbGrdl->OnClick(wizard->SelectPage()->rbGrdl);
    EXPECT_FALSE(wizard->SelectPage()->rbJgdl->Checked());
}

TEST_F(Register, TheCodeLocksSixtySecondsAfterASuccessOnlyAndTheClerkRegisters) {
    kstest::FixedClock clock(2026, 6, 1, 9, 0);
    Open();
    ToPage(false);
    // The reference stays usable to the end of this test because Open is not called again.
    Tfrm_RegBsy& page = *wizard->BsyPage();
    ASSERT_TRUE(page.NeedCode);
    EXPECT_TRUE(page.btnGetValidCode->Visible());
    EXPECT_TRUE(page.CodeRowVisible());
    page.btnGetValidCodeClick();
    EXPECT_EQ(LastBox(), "手机号码不能为空。") << "the placeholder counts as empty";
    // a failed request: no lock
    TypePhone(page, "13800138000");
    // The failure is set after the page has opened. The page asks the same service whether a code
    // is needed, and that question must succeed here.
    backend::SetFailure(frame::KestraServiceUrl("registerGuid.svr"), "", "短信网关不可用");
    page.btnGetValidCodeClick();
    EXPECT_EQ(LastBox(), "短信网关不可用");
    // tmrClick runs after a failure too, so it is no sign of a lock; the button's state is.
    EXPECT_TRUE(page.Code->tmrClick->Enabled()) << "tmrClick still runs";
    EXPECT_TRUE(page.btnGetValidCode->Enabled());
    backend::ClearAnswers();
    page.btnGetValidCodeClick();
    EXPECT_EQ(page.btnGetValidCode->Caption(), "剩余60秒");
    EXPECT_FALSE(page.btnGetValidCode->Enabled());
    const std::string code = backend::IssuedCode("13800138000");
    ASSERT_EQ(code.size(), 6u);
    clock.AdvanceSeconds(59);
    // The tick is raised by hand after the clock moves: 60 - 59 leaves 1 second.
    page.Code->tmrValidate->Timer();
    EXPECT_EQ(page.btnGetValidCode->Caption(), "剩余1秒");
    // Calling the handler directly gets past the disabled button, so the time check itself has to
    // refuse. The box and the unchanged code show that no request went out.
    page.btnGetValidCodeClick();
    EXPECT_EQ(LastBox(), "60秒内只能获取一次验证码。");
    EXPECT_EQ(backend::IssuedCode("13800138000"), code) << "no new code";
    // This completes the 60 seconds, and the next tick finds nothing left and releases the button.
    clock.AdvanceSeconds(1);
    page.Code->tmrValidate->Timer();
    EXPECT_EQ(page.btnGetValidCode->Caption(), "获取验证码");
    EXPECT_TRUE(page.btnGetValidCode->Enabled());

    // commit: a wrong code is refused with the service's words, the issued one registers
    page.edtName->SetText("王五");
    // The issued code differs from run to run, so the wrong one is chosen to be different from it:
    // 222222 if 111111 happens to be the issued one.
    page.edtValidCode->SetText(code == "111111" ? "222222" : "111111");
    wizard->btnNextClick();
    EXPECT_EQ(LastBox(), "办税员信息注册失败。验证码错误");
    // A refused commit leaves the wizard open with its entries, so the corrected code alone is
    // enough for the second try.
    EXPECT_EQ(wizard->ModalResult(), vcl::mrNone);
    page.edtValidCode->SetText(code);
    wizard->btnNextClick();
    // The wizard reports a finished registration with the modal result 1, which the tests below
    // also expect.
    EXPECT_EQ(wizard->ModalResult(), 1);
    const auto agency = frame::Restful()->Get(frame::kAgencyInfoUrl);
    EXPECT_TRUE(agency->HasData()) << "the agency is registered";
    const auto calls = CallsOf("registerGuid.svr");
    ASSERT_FALSE(calls.empty());
    // The last call to the registration service is the accepted commit; the refused one and the
    // code requests came before it. Its data pair is JSON text and is parsed to reach the members.
    auto data = frame::SO(calls.back().Pair("data"));
    EXPECT_EQ(calls.back().Pair("AppVerType"), "1");
    EXPECT_EQ(data->S("Yhdm"), "admin");
    EXPECT_EQ(data->S("BsyName"), "王五");
}

// Three wizards in turn: the platform needs no code from the start, it stops needing one while the
// page is open, and it needs one throughout. The switch has to be set before the page opens, since
// that is when the page asks.
TEST_F(Register, WithoutACodeNeededThePageHidesTheRowAndTheServerTakesThePlaceholder) {
    // the platform needs no code from the start
    backend::SetRegisterNeedsCode(false);
    Open();
    ToPage(false);
    Tfrm_RegBsy& page = *wizard->BsyPage();
    EXPECT_FALSE(page.NeedCode);
    EXPECT_FALSE(page.btnGetValidCode->Visible());
    EXPECT_FALSE(page.CodeRowVisible());
    page.edtName->SetText("赵六");
    TypePhone(page, "13700137000");
    wizard->btnNextClick();
    EXPECT_EQ(wizard->ModalResult(), 1);

    // the platform changes its mind after the page asked: the placeholder goes with the commit
    backend::SetRegisterNeedsCode(true);
    Open();
    ToPage(false);
    Tfrm_RegBsy& again = *wizard->BsyPage();
    ASSERT_TRUE(again.CodeRowVisible());
    // The page has already asked and shows the code row. It learns of the change through the click
    // on the code button, which hides the row and fills in the placeholder that the commit then
    // sends.
    backend::SetRegisterNeedsCode(false);
    TypePhone(again, "13700137001");
    again.btnGetValidCodeClick();
    EXPECT_FALSE(again.CodeRowVisible());
    EXPECT_EQ(again.edtValidCode->Text(), "000000");
    EXPECT_TRUE(again.btnGetValidCode->Enabled()) << "no lock";
    again.edtName->SetText("赵六");
    wizard->btnNextClick();
    EXPECT_EQ(wizard->ModalResult(), 1);
    // while a code is needed the placeholder is just a wrong code
    backend::SetRegisterNeedsCode(true);
    Open();
    ToPage(false);
    Tfrm_RegBsy& third = *wizard->BsyPage();
    third.edtName->SetText("赵六");
    TypePhone(third, "13700137002");
    // The same digits that were accepted a moment ago are now typed by hand. Their meaning depends
    // on the platform's state at the commit and not on the text itself.
    third.edtValidCode->SetText("000000");
    wizard->btnNextClick();
    EXPECT_EQ(wizard->ModalResult(), vcl::mrNone);
    EXPECT_EQ(LastBox(), "办税员信息注册失败。请先获取验证码");
}

// The entries checked before the faulty one are valid, so the message names the check that stopped
// the commit. Clerk names are limited in bytes: fifteen Chinese characters pass, and one letter
// more, 31 bytes, is refused just as 31 letters are. Agency names are limited in characters, 40
// passing and 41 not. An agency code of five characters is refused and one of six is accepted.
TEST_F(Register, TheClerkAndAgencyChecksStopTheCommitInOrder) {
    // With no code needed, the rows can leave it out and reach the checks under test.
    backend::SetRegisterNeedsCode(false);
    Open();
    const std::string thirty = "张三张三张三张三张三张三张三张";
    const struct {
        bool agency;
        const char* code;
        std::string agencyName, name;
        const char* phone;
        const char* message;  // "" registered
    } rows[] = {
        {false, "", "", "", "13800138000", "请输入办税员姓名。"},
        {false, "", "", thirty + "a", "13800138000", "办税员姓名最长30个字符，请重新输入。"},
        {false, "", "", std::string(31, 'a'), "13800138000", "办税员姓名最长30个字符，请重新输入。"},
        {false, "", "", thirty, "", "手机号码不能为空。"},
        {false, "", "", thirty, "1380013800", "手机号码输入不正确，请重新输入。"},
        {false, "", "", thirty, "13800138000", ""},
        {true, "", "某代理", "甲", "13800138000", "请输入代理机构代码。"},
        {true, "ABCDE", "某代理", "甲", "13800138000", "代理机构代码长度至少6位。"},
        {true, "ABCDEF", "", "甲", "13800138000", "请输入代理机构名称。"},
        {true, "ABCDEF", std::string(41, 'x'), "甲", "13800138000", "代理机构名称最长40个字，请重新输入。"},
        {true, "ABCDEF", "某代理", "", "13800138000", "请输入办税员姓名。"},
        {true, "ABCDEF", std::string(40, 'x'), "甲", "13800138000", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.message + std::string(" ") + r.name);
        // A fresh wizard for each row, as one that has registered is finished and entries of the
        // row before must not carry over.
        Open();
        ToPage(r.agency);
        // The agency page is used through its base class, so name and phone are filled in the same
        // way for both identities.
        Tfrm_RegBsy& page = r.agency ? *wizard->DljgPage() : *wizard->BsyPage();
        if (r.agency) {
            wizard->DljgPage()->edtDljgCode->SetText(r.code);
            // An empty agency name is left alone: the field is never entered and stays as the page
            // opened it.
            if (!r.agencyName.empty()) {
                wizard->DljgPage()->edtDljgName->OnEnter(wizard->DljgPage()->edtDljgName);
                wizard->DljgPage()->edtDljgName->SetText(r.agencyName);
            }
        }
        page.edtName->SetText(r.name);
        if (*r.phone) TypePhone(page, r.phone);
        // LastBox would still return the text of an earlier row after a silent success, so success
        // is shown by the number of boxes staying the same.
        const size_t boxes = host_.MessageBoxes().size();
        wizard->btnNextClick();
        if (*r.message) {
            EXPECT_EQ(LastBox(), r.message);
            EXPECT_EQ(wizard->ModalResult(), vcl::mrNone);
        } else {
            EXPECT_EQ(host_.MessageBoxes().size(), boxes);
            EXPECT_EQ(wizard->ModalResult(), 1);
        }
    }
}

TEST_F(Register, TheAgencyCodeIsUpperCasedAndFailuresCarryTheServicesWords) {
    Open();
    ToPage(true);
    Tfrm_RegDljg& page = *wizard->DljgPage();
    // The edit changes the text as it is set: letters become upper case and the line break in the
    // middle is dropped, as could come with pasted text.
    page.edtDljgCode->SetText("abc\r\n123");
    EXPECT_EQ(page.edtDljgCode->Text(), "ABC123");
    // The text after ResultMsgStr= is added to the message behind a comma. Without it the sentence
    // just ends, with no dangling comma.
    const struct {
        const char* reply;
        const char* message;
    } rows[] = {
        {R"({"Result":5,"FuncParams":"ResultMsgStr=代理机构已注册"})", "代理机构信息注册失败，代理机构已注册"},
        {R"({"Result":5,"FuncParams":""})", "代理机构信息注册失败。"},
    };
    for (const auto& r : rows) {
        page.edtDljgCode->SetText("ABCDEF");
        page.edtDljgName->OnEnter(page.edtDljgName);
        page.edtDljgName->SetText("某代理机构");
        page.edtName->SetText("甲");
        TypePhone(page, "13800138000");
        page.edtValidCode->SetText("123456");
        // The answer is set after the page has opened, so it meets the commit and not the page's
        // question about the code. The code typed above can be any six digits, because the reply
        // is fixed.
        backend::SetAnswer(frame::KestraServiceUrl("registerGuid.svr"), "", r.reply);
        wizard->btnNextClick();
        EXPECT_EQ(LastBox(), r.message);
        EXPECT_EQ(wizard->ModalResult(), vcl::mrNone);
    }
    backend::ClearAnswers();
    // a failed question "is a code needed" shows its text and asks for a code
    backend::SetFailure(frame::KestraServiceUrl("registerGuid.svr"), "", "注册服务不可用");
    Open();
    ToPage(false);
    EXPECT_EQ(LastBox(), "注册服务不可用");
    EXPECT_TRUE(wizard->BsyPage()->NeedCode);
    EXPECT_TRUE(wizard->BsyPage()->CodeRowVisible());
    backend::ClearAnswers();
}

}  // namespace
