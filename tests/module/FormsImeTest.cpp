// The input-method rule for skinned edits of a page form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <modulelib/ModuleLib.h>
#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>
#include <xphollin/XPHollin.h>

#include "controls/f_CustomForm.h"
#include "controls/f_KSBaseForm.h"
#include "support/TestHost.h"

namespace {

using controls::Tf_frmKSBase;
using controls::Tfrm_Custom;
using vcl::TImeMode;

// A page whose resource holds two skinned edits, one with its own OnEnter,
// and a plain edit.
class ImePage : public Tf_frmKSBase {
public:
    explicit ImePage(vcl::TComponent* owner) : Tf_frmKSBase(owner) {
        edtHooked = new xphollin::TXPHolinEdit(this);
        edtHooked->SetParent(this);
        edtEx = new xphollin::TXPHolinEditEx(this);
        edtEx->SetParent(this);
        edtOwn = new xphollin::TXPHolinEdit(this);
        edtOwn->SetParent(this);
        edtOwn->OnEnter = [this](vcl::TObject*) { ++OwnEnters; };
        edtPlain = new vcl::TEdit(this);
        edtPlain->SetParent(this);
        ImeName = "from the resource";
    }
    xphollin::TXPHolinEdit* edtHooked;
    xphollin::TXPHolinEditEx* edtEx;
    xphollin::TXPHolinEdit* edtOwn;
    vcl::TEdit* edtPlain;
    int OwnEnters = 0;
};

void Enter(vcl::TWinControl* edit) {
    if (edit->OnEnter) edit->OnEnter(edit);
}

class FormsImeTest : public ::testing::Test {
protected:
    kstest::TestHost host_;
};

TEST_F(FormsImeTest, HookCoversSkinnedEditsWithoutTheirOwnOnEnter) {
    vcl::Owned<ImePage> form(Tfrm_Custom::Create<ImePage>(nullptr));
    EXPECT_TRUE(form->ImeName.empty()) << "cleared for the skinned edits";
    EXPECT_TRUE(form->edtHooked->OnEnter);
    EXPECT_TRUE(form->edtEx->OnEnter);
    EXPECT_FALSE(form->edtPlain->OnEnter) << "plain edits are not skinned edits";

    // The edit with its own handler keeps it and never changes the input method.
    form->ImeMode = TImeMode::imClose;
    form->ImeName = "x";
    Enter(form->edtOwn);
    EXPECT_EQ(form->OwnEnters, 1);
    EXPECT_EQ(form->ImeMode, TImeMode::imClose);
    EXPECT_EQ(form->ImeName, "x");
}

TEST_F(FormsImeTest, EnteringASkinnedEditSetsTheInputMethodByTheTable) {
    struct Case {
        const char* Name;
        TImeMode Mode;
        const char* SysIme;  // nullptr: not set
        TImeMode ExpectedMode;
        std::string ExpectedName;
    };
    const std::vector<Case> cases = {
        {"open, SysIME unset", TImeMode::imOpen, nullptr, TImeMode::imDontCare, "keep"},
        {"open, SysIME placeholder", TImeMode::imOpen, "-请选择-", TImeMode::imDontCare, "keep"},
        {"open, SysIME empty", TImeMode::imOpen, "", TImeMode::imDontCare, "keep"},
        {"open, SysIME set", TImeMode::imOpen, "搜狗拼音输入法", TImeMode::imOpen, "搜狗拼音输入法"},
        {"chinese, SysIME set", TImeMode::imChinese, "微软拼音", TImeMode::imOpen, "微软拼音"},
        {"don't care", TImeMode::imDontCare, "微软拼音", TImeMode::imDontCare, "keep"},
        {"closed", TImeMode::imClose, "微软拼音", TImeMode::imClose, "英语"},
        {"disabled", TImeMode::imDisable, nullptr, TImeMode::imClose, "英语"},
        {"alpha", TImeMode::imAlpha, nullptr, TImeMode::imClose, "英语"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.SysIme) modulelib::SetCommonUserConfigParam("RunParameter", "SysIME", c.SysIme);
        else host_.App().WriteFile("Users/Common/UserConfig.ini", "");
        vcl::Owned<ImePage> form(Tfrm_Custom::Create<ImePage>(nullptr));
        for (vcl::TWinControl* edit : {static_cast<vcl::TWinControl*>(form->edtHooked),
                                       static_cast<vcl::TWinControl*>(form->edtEx)}) {
            form->ImeMode = c.Mode;
            form->ImeName = "keep";
            Enter(edit);
            EXPECT_EQ(form->ImeMode, c.ExpectedMode);
            EXPECT_EQ(form->ImeName, c.ExpectedName);
        }
    }
}

TEST_F(FormsImeTest, OnlySkinnedEditsAsSenderChangeTheInputMethod) {
    vcl::Owned<ImePage> form(Tfrm_Custom::Create<ImePage>(nullptr));
    form->ImeMode = TImeMode::imClose;
    form->ImeName = "keep";
    form->EditEnterIme(form->edtPlain);
    form->EditEnterIme(nullptr);
    EXPECT_EQ(form->ImeMode, TImeMode::imClose);
    EXPECT_EQ(form->ImeName, "keep");
}

TEST_F(FormsImeTest, SkinMessageHooksEditsAddedAfterCreation) {
    vcl::Owned<ImePage> form(Tfrm_Custom::Create<ImePage>(nullptr));
    auto* late = new xphollin::TXPHolinEdit(form.get());
    late->SetParent(form.get());
    EXPECT_FALSE(late->OnEnter);
    win::SendMessage(form->Handle(), controls::kMsgSkinChanged, 0, 0);
    ASSERT_TRUE(late->OnEnter);
    form->ImeMode = TImeMode::imClose;
    Enter(late);
    EXPECT_EQ(form->ImeName, "英语");
}

}  // namespace
