/*
 * Exercises the skinned combo box, the modal speed button and the recognition of skinned edits on
 * forms that a test creates for itself. The controls made with new are handed to the form as
 * owner, so only the form is held in an Owned and nothing is deleted by hand.
 */
#include "xphollin/XPHollin.h"

#include "vcl/Testing.h"

#include <gtest/gtest.h>

using namespace xphollin;
using vcl::Create;
using vcl::Owned;
using vcl::TForm;

namespace {

TEST(XPHollin, ComboValueFollowsTheItemIndex) {
    Owned<TForm> form(Create<TForm>(nullptr));
    auto* cbb = new TXPHollinComboBoxEx(form.get());
    cbb->SetParent(form.get());
    cbb->AddItem("增值税", "10101");
    cbb->AddItem("企业所得税", "10104");
    EXPECT_EQ(cbb->Value(), "");
    cbb->SetItemIndex(1);
    EXPECT_EQ(cbb->Value(), "10104");
    EXPECT_TRUE(cbb->SetValue("10101"));
    EXPECT_EQ(cbb->Text(), "增值税");
    // An unknown value is refused with false and the earlier choice stays: the index is still 0
    // from the successful call before, not -1.
    EXPECT_FALSE(cbb->SetValue("99999"));
    EXPECT_EQ(cbb->ItemIndex(), 0);
    // Captions without values give "" rather than a neighbour's value.
    cbb->Items().Add("其他");
    cbb->SetItemIndex(2);
    EXPECT_EQ(cbb->Value(), "");
}

TEST(XPHollin, ModalSpeedButtonEndsTheModalForm) {
    Owned<TForm> form(Create<TForm>(nullptr));
    auto* cancel = new TModalSpeedButton(form.get());
    cancel->SetName("btnCancel");
    cancel->SetParent(form.get());
    cancel->SetKind(TModalButtonKind::mbkCancel);
    int clicks = 0;
    cancel->OnClick = [&](vcl::TObject*) { ++clicks; };
    // The click has to be arranged before ShowModal, because that call does not return until the
    // form is closed.
    vcl::testing::WhenModalShown([](vcl::TCustomForm& f) {
        vcl::testing::Click(*vcl::testing::Find<vcl::TControl>(f, "btnCancel"));
    });
    EXPECT_EQ(form->ShowModal(), vcl::mrCancel);
    // The button's own OnClick must run as well as the modal result being set.
    EXPECT_EQ(clicks, 1);
}

TEST(XPHollin, SkinnedEditsAreRecognisedAndKeepAssignableOnEnter) {
    Owned<TForm> form(Create<TForm>(nullptr));
    auto* a = new TXPHolinEdit(form.get());
    auto* b = new TXPHolinEditEx(form.get());
    auto* plain = new vcl::TEdit(form.get());
    EXPECT_TRUE(IsSkinnedEdit(a));
    EXPECT_TRUE(IsSkinnedEdit(b));
    EXPECT_FALSE(IsSkinnedEdit(plain));
    EXPECT_FALSE(static_cast<bool>(b->OnEnter));
    b->OnEnter = [](vcl::TObject*) {};
    EXPECT_TRUE(static_cast<bool>(b->OnEnter));
}

}  // namespace
