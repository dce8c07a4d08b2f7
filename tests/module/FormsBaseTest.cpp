// The page-form chain: host context, skin, host messages in and out, the
// destroy notice, FuncParams, PageState and the input-method rule.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>
#include <vcl/Testing.h>
#include <win/Windows.h>

#include "controls/f_CustomForm.h"
#include "controls/f_CustomFormEx.h"
#include "controls/f_KSBaseForm.h"
#include "home/f_HomePage.h"
#include "support/TestHost.h"

namespace {

using controls::Tf_frmKSBase;
using controls::Tfrm_Custom;
using controls::Tfrm_CustomEx;
using kstest::TestHost;
namespace host = modulelib::host;

void ProcessEvents() { vcl::testing::ProcessEvents(); }

std::vector<TestHost::FrameMessage> MessagesOf(const TestHost& h, win::UINT msg) {
    std::vector<TestHost::FrameMessage> out;
    for (const auto& m : h.Messages())
        if (m.Msg == msg) out.push_back(m);
    return out;
}

class FormsTest : public ::testing::Test {
protected:
    TestHost host_;
};

// Every kind of page form, made through the thread-aware creation.
struct PageKind {
    const char* Name;
    std::function<Tfrm_Custom*()> Make;
};
std::vector<PageKind> PageKinds() {
    return {
        {"Tfrm_Custom", [] { return Tfrm_Custom::Create<Tfrm_Custom>(nullptr); }},
        {"Tfrm_CustomEx", [] { return Tfrm_Custom::Create<Tfrm_CustomEx>(nullptr); }},
        {"Tf_frmKSBase", [] { return Tfrm_Custom::Create<Tf_frmKSBase>(nullptr); }},
        {"Tfrm_HomePage", [] { return Tfrm_Custom::Create<home::Tfrm_HomePage>(nullptr); }},
    };
}

TEST_F(FormsTest, F1SendsOneHelpMessageAndTheFocusedEditStillGetsTheKey) {
    for (const auto& kind : PageKinds()) {
        SCOPED_TRACE(kind.Name);
        vcl::Owned<Tfrm_Custom> form(kind.Make());
        auto* edit = new vcl::TEdit(form.get());
        edit->SetParent(form.get());
        int editF1 = 0;
        edit->OnKeyDown = [&](vcl::TObject*, uint16_t& key, vcl::TShiftState) {
            if (key == win::VK_F1) ++editF1;
        };
        form->Show();
        edit->SetFocus();
        host_.ClearMessages();

        vcl::testing::PressKey(*edit, win::VK_F1);

        EXPECT_EQ(MessagesOf(host_, controls::kMsgHelpKey).size(), 1u);
        EXPECT_EQ(editF1, 1);
        vcl::testing::PressKey(*edit, 'A', 0, "a");
        EXPECT_EQ(MessagesOf(host_, controls::kMsgHelpKey).size(), 1u) << "only F1 asks for help";
    }
}

TEST_F(FormsTest, ContextIsReadOnceAtCreation) {
    host::SetCurFuncCode("B1001-03");
    vcl::Owned<Tf_frmKSBase> form(Tfrm_Custom::Create<Tf_frmKSBase>(nullptr));
    host::SetCurFuncCode("B1001-05");

    EXPECT_EQ(form->FuncCode, "B1001-03");
    EXPECT_EQ(form->CurFuncCode, "B1001-03");
    EXPECT_EQ(form->SubAppCode, TestHost::kSubAppCode);
    EXPECT_EQ(form->SubAppPath, modulelib::GetSubAppPath(TestHost::kSubAppCode));
    EXPECT_EQ(form->AppPath, host_.AppPath());
    EXPECT_EQ(form->MainFrameHandle, host_.MainFrame());
    EXPECT_EQ(form->SubAppInfo, modulelib::GetpSubAppInfo(TestHost::kSubAppCode));
    EXPECT_EQ(form->CompanyInfoVO, modulelib::GetCompanyInfoVO());
    EXPECT_EQ(form->UserInfoVO, modulelib::GetUserInfoVO());
}

TEST_F(FormsTest, NoSubApplicationLeavesItsContextEmpty) {
    host::SetCurSubAppCode("");
    vcl::Owned<Tfrm_Custom> form(Tfrm_Custom::Create<Tfrm_Custom>(nullptr));
    EXPECT_TRUE(form->SubAppPath.empty());
    EXPECT_EQ(form->SubAppInfo, nullptr);
    EXPECT_EQ(form->SubAppInfoValue, 0);
}

TEST_F(FormsTest, SkinIsAppliedAtCreationAndAgainOnMessage1303) {
    host::SkinValues skin;
    skin.FontSize = 11;
    skin.FontCharSet = 1;
    skin.SysFontColor = 0x112233;
    skin.ModuleBackColor = 0x445566;
    skin.ModuleToolBarColor = 0x778899;
    host::SetSkin(skin);
    vcl::Owned<Tfrm_CustomEx> form(Tfrm_Custom::Create<Tfrm_CustomEx>(nullptr));

    EXPECT_EQ(form->Font().Size(), 11);
    EXPECT_EQ(form->Font().Charset(), 1);
    EXPECT_EQ(form->Font().Color(), 0x112233);
    EXPECT_EQ(form->Color(), 0x445566);
    EXPECT_EQ(form->ModuleToolbar->Color(), 0x778899);
    EXPECT_EQ(form->pnlToolResize->Color(), 0x778899);
    EXPECT_EQ(host::SkinnedForms().size(), 1u);

    skin.ModuleBackColor = 0x0A0B0C;
    skin.ModuleToolBarColor = 0x0D0E0F;
    host::SetSkin(skin);
    win::SendMessage(form->Handle(), controls::kMsgSkinChanged, 0, 0);
    EXPECT_EQ(form->Color(), 0x0A0B0C);
    EXPECT_EQ(form->ModuleToolbar->Color(), 0x0D0E0F);
    EXPECT_EQ(form->pnlToolResize->Color(), 0x0D0E0F);
    EXPECT_EQ(host::SkinnedForms().size(), 2u);
}

// A page that records what the base calls on it.
class RecordingPage : public Tf_frmKSBase {
public:
    explicit RecordingPage(vcl::TComponent* owner) : Tf_frmKSBase(owner) {}
    std::vector<std::pair<std::string, std::string>> Changes;
    int Notifies = 0;
    std::string StoredWhenChanged;
    void HostNotify() override { ++Notifies; }

protected:
    void FuncParamsChanged(const std::string& OldValue, const std::string& NewValue) override {
        StoredWhenChanged = FuncParams();
        Changes.emplace_back(OldValue, NewValue);
    }
};

TEST_F(FormsTest, DestroyNoticeCarriesFuncCodeAndIdentity) {
    host::SetCurFuncCode("B1001-03");
    auto* form = Tfrm_Custom::Create<RecordingPage>(nullptr);
    const std::string expected = "B1001-03|" + std::to_string(form->FormIdentity());
    EXPECT_EQ(form->FormIdentity(), reinterpret_cast<intptr_t>(static_cast<vcl::TForm*>(form)));
    host_.ClearMessages();
    form->Free();

    auto notices = host_.CopyDataMessages(controls::kCopyDataFormDestroyed);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].Data, expected);
    EXPECT_EQ(notices[0].DataBytes, expected.size() + 1) << "cbData counts the terminator";
    EXPECT_EQ(notices[0].WParam, reinterpret_cast<win::WPARAM>(vcl::Application().Handle()));
}

TEST_F(FormsTest, DestroyNoticeGoesToTheFrameFoundByClassWhenTheHostReportsNoHandle) {
    host_.HideMainFrameHandle();
    vcl::Owned<Tfrm_Custom> form(Tfrm_Custom::Create<Tfrm_Custom>(nullptr));
    form.reset();
    EXPECT_EQ(host_.CopyDataMessages(controls::kCopyDataFormDestroyed).size(), 1u);
}

TEST_F(FormsTest, HostPageIsStoredAndItsFlagClearedOnDestroy) {
    auto* form = Tfrm_Custom::Create<RecordingPage>(nullptr);
    modulelib::TFuncTabInfo* page = host::OpenFuncTab("B1001-03", "批量申报", form);
    page->FormAlive = true;
    win::SendMessage(form->Handle(), controls::kMsgHostPage, 0, reinterpret_cast<win::LPARAM>(page));
    EXPECT_EQ(form->HostPage, page);

    win::SendMessage(form->Handle(), controls::kMsgHostNotify, 0, 0);
    EXPECT_EQ(form->Notifies, 1);

    form->Free();
    EXPECT_FALSE(page->FormAlive);
}

TEST_F(FormsTest, CloseRequestClosesAndFreesTheForm) {
    auto* form = Tfrm_Custom::Create<Tf_frmKSBase>(nullptr);
    vcl::TCloseAction action = vcl::TCloseAction::caHide;
    vcl::ChainEvent(form->OnClose, [&](vcl::TObject*, vcl::TCloseAction& a) { action = a; });
    form->Show();
    host_.ClearMessages();

    win::SendMessage(form->Handle(), controls::kMsgHostCloseForm, 0, 0);
    ProcessEvents();

    EXPECT_EQ(action, vcl::TCloseAction::caFree);
    EXPECT_EQ(host_.CopyDataMessages(controls::kCopyDataFormDestroyed).size(), 1u) << "the form was freed";
}

TEST_F(FormsTest, ActivationKeepsTheHostCaptionActiveOnlyWithAMainFrameHandle) {
    vcl::Owned<Tfrm_Custom> form(Tfrm_Custom::Create<Tfrm_Custom>(nullptr));
    host_.ClearMessages();
    form->Perform(win::WM_ACTIVATE, win::WA_ACTIVE, 0);
    form->Perform(win::WM_ACTIVATE, win::WA_INACTIVE, 0);
    auto notices = MessagesOf(host_, win::WM_NCACTIVATE);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].WParam, 1u);
    EXPECT_EQ(notices[0].LParam, 0);

    host_.HideMainFrameHandle();
    host_.ClearMessages();
    form->Perform(win::WM_ACTIVATE, win::WA_CLICKACTIVE, 0);
    EXPECT_TRUE(MessagesOf(host_, win::WM_NCACTIVATE).empty());
}

TEST_F(FormsTest, FuncParamsCallsChangedOnlyForADifferentText) {
    vcl::Owned<RecordingPage> form(Tfrm_Custom::Create<RecordingPage>(nullptr));
    struct Step {
        std::string Value;
        bool Changed;
        std::string Old;
    };
    const std::vector<Step> steps = {
        {"", false, ""},           // equal to the initial empty text
        {"a=1;b=2", true, ""},     // the first non-empty value: old is empty
        {"a=1;b=2", false, ""},    // equal
        {"A=1;b=2", true, "a=1;b=2"},  // differs only in case
        {"", true, "A=1;b=2"},
    };
    size_t expectedCalls = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Value);
        form->SetFuncParams(s.Value);
        if (s.Changed) {
            ++expectedCalls;
            ASSERT_EQ(form->Changes.size(), expectedCalls);
            EXPECT_EQ(form->Changes.back().first, s.Old);
            EXPECT_EQ(form->Changes.back().second, s.Value);
            EXPECT_EQ(form->StoredWhenChanged, s.Old) << "called before the new text is stored";
        }
        EXPECT_EQ(form->Changes.size(), expectedCalls);
        EXPECT_EQ(form->FuncParams(), s.Value);
    }
}

TEST_F(FormsTest, PageStateButtonsAndNotices) {
    vcl::Owned<Tfrm_CustomEx> form(Tfrm_Custom::Create<Tfrm_CustomEx>(nullptr));
    EXPECT_EQ(form->PageState(), controls::kPageStateNormal);
    host_.ClearMessages();

    form->spToolPageMax->Click();
    EXPECT_EQ(form->PageState(), controls::kPageStateMaximized);
    EXPECT_FALSE(form->spToolPageMax->Visible());
    EXPECT_TRUE(form->spToolPageForm->Visible());

    form->spToolPageForm->Click();
    EXPECT_EQ(form->PageState(), controls::kPageStateNormal);
    EXPECT_TRUE(form->spToolPageMax->Visible());
    EXPECT_FALSE(form->spToolPageForm->Visible());

    auto notices = host_.CopyDataMessages(controls::kCopyDataPageState);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].Data, "max");
    EXPECT_EQ(notices[0].DataBytes, 4u);
    EXPECT_EQ(notices[1].Data, "reset");

    form->SetPageState(7);  // stored, no button changes
    EXPECT_EQ(form->PageState(), 7);
    EXPECT_TRUE(form->spToolPageMax->Visible());
    EXPECT_FALSE(form->spToolPageForm->Visible());
}

TEST_F(FormsTest, ResizeKeepsThePageButtonsAtTheRightEndOfTheToolBar) {
    vcl::Owned<Tfrm_CustomEx> form(Tfrm_Custom::Create<Tfrm_CustomEx>(nullptr));
    for (int width : {640, 900}) {
        SCOPED_TRACE(width);
        form->SetBounds(0, 0, width, 400);
        ProcessEvents();
        EXPECT_EQ(form->pnlToolResize->Left(), form->ModuleToolbar->Width() - form->pnlToolResize->Width());
        EXPECT_EQ(form->pnlToolResize->Top(), form->ModuleToolbar->Top() + 2);
    }
}

TEST_F(FormsTest, ClosingAMaximisedPageSendsResetFirst) {
    struct Case {
        uint8_t State;
        std::vector<std::string> Expected;  // copy-data texts in order, as "code:text"
    };
    const std::vector<Case> cases = {
        {controls::kPageStateMaximized, {"1329:reset", "1302:"}},
        {controls::kPageStateNormal, {"1302:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.State));
        auto* form = Tfrm_Custom::Create<Tfrm_CustomEx>(nullptr);
        form->Show();
        form->SetPageState(c.State);
        host_.ClearMessages();

        form->spToolPageClose->Click();
        ProcessEvents();

        std::vector<std::string> seen;
        for (const auto& m : host_.Messages())
            if (m.IsCopyData)
                seen.push_back(std::to_string(m.DataCode) + ":" + (m.DataCode == 1302 ? "" : m.Data));
        EXPECT_EQ(seen, c.Expected);
    }
}

TEST_F(FormsTest, NoMainFrameMeansNoNoticesAndNoFailure) {
    host_.DestroyMainFrame();
    auto* form = Tfrm_Custom::Create<Tfrm_CustomEx>(nullptr);
    form->spToolPageMax->Click();
    uint16_t key = win::VK_F1;
    form->Perform(win::WM_KEYDOWN, key, 0);
    EXPECT_EQ(form->PageState(), controls::kPageStateMaximized);
    form->Free();  // nothing to tell, nothing raised
}

}  // namespace
