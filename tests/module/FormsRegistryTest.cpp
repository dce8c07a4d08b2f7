// The function-code registry: one process-wide, case-insensitive map from
// function codes to page-form classes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <vcl/Forms.h>

#include "controls/f_KSBaseForm.h"
#include "home/f_HomePage.h"
#include "support/TestHost.h"

namespace {

using controls::FindFuncForm;
using controls::FormClassOf;
using controls::RegisterFuncForm;
using controls::RegisteredFuncCodes;
using controls::Tf_frmKSBase;

class PageA : public Tf_frmKSBase {
public:
    using Tf_frmKSBase::Tf_frmKSBase;
};
class PageB : public Tf_frmKSBase {
public:
    using Tf_frmKSBase::Tf_frmKSBase;
};

size_t CountCode(const std::string& code) {
    auto codes = RegisteredFuncCodes();
    return std::count_if(codes.begin(), codes.end(), [&](const std::string& c) { return vcl::SameName(c, code); });
}

class FormsRegistryTest : public ::testing::Test {
protected:
    kstest::TestHost host_;
};

TEST_F(FormsRegistryTest, RegisteringACodeTwiceKeepsOneEntryWithTheLaterClass) {
    int first = RegisterFuncForm("T-REG-01", FormClassOf<PageA>("PageA"));
    int second = RegisterFuncForm("t-reg-01", FormClassOf<PageB>("PageB"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(CountCode("T-REG-01"), 1u);

    auto cls = FindFuncForm("T-REG-01");
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls.ClassName, "PageB");
    vcl::Owned<Tf_frmKSBase> form(cls.Create(nullptr));
    EXPECT_NE(dynamic_cast<PageB*>(form.get()), nullptr);
}

TEST_F(FormsRegistryTest, LookupIgnoresCase) {
    RegisterFuncForm("B1001-03", FormClassOf<PageA>("Tf_frmKSPrint"));
    for (const char* code : {"B1001-03", "b1001-03"}) {
        SCOPED_TRACE(code);
        auto cls = FindFuncForm(code);
        ASSERT_TRUE(cls);
        EXPECT_EQ(cls.ClassName, "Tf_frmKSPrint");
    }
    EXPECT_FALSE(FindFuncForm("B1001-99"));
    EXPECT_FALSE(FindFuncForm(""));
}

TEST_F(FormsRegistryTest, EveryCreationIsANewInstanceOwnedByTheGivenOwner) {
    RegisterFuncForm("T-REG-02", FormClassOf<PageA>("PageA"));
    auto cls = FindFuncForm("T-REG-02");
    ASSERT_TRUE(cls);
    vcl::Owned<vcl::TComponent> owner(vcl::Create<vcl::TComponent>(nullptr));
    Tf_frmKSBase* one = cls.Create(owner.get());
    Tf_frmKSBase* two = cls.Create(owner.get());
    EXPECT_NE(one, two);
    EXPECT_EQ(one->Owner(), owner.get());
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(one->PageState(), controls::kPageStateNormal) << "created in two phases";
}

TEST_F(FormsRegistryTest, BadRegistrationsAreRefused) {
    EXPECT_THROW(RegisterFuncForm("", FormClassOf<PageA>("PageA")), std::invalid_argument);
    EXPECT_THROW(RegisterFuncForm("T-REG-03", controls::TFormClass{}), std::invalid_argument);
    EXPECT_FALSE(FindFuncForm("T-REG-03"));
}

TEST_F(FormsRegistryTest, TheHomePageRegistersAtLoad) {
    auto cls = FindFuncForm(home::kHomePageFuncCode);
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls.ClassName, "Tfrm_HomePage");
}

TEST_F(FormsRegistryTest, TheHomePageIsKeptUntilDestroyed) {
    home::Tfrm_HomePage* page = home::EnsureHomePage(nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(home::EnsureHomePage(nullptr), page);
    EXPECT_EQ(home::HomePage(), page);
    EXPECT_EQ(page->Caption(), "兰申通基窗体");
    page->Free();
    EXPECT_EQ(home::HomePage(), nullptr);
    home::Tfrm_HomePage* again = home::EnsureHomePage(nullptr);
    EXPECT_NE(again, nullptr);
    again->Free();
}

}  // namespace
