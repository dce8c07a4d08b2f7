// The company picker: filtering, the pop-up list's geometry, picking, closing
// on a click elsewhere, and the functions other pages use.

#include <rtl/SysUtils.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Testing.h>

#include "CompanyEnv.h"
#include "company/f_frmCompanyList.h"

namespace {

using namespace company;

// Puts a picker into a small panel on a page, with a second panel as the place for clicks
// elsewhere. The page is the one object the fixture deletes; the panels are created with it as
// their owner.
class Picker : public companytest::CompanyEnv {
protected:
    void SetUp() override {
        CompanyEnv::SetUp();
        page = vcl::Create<vcl::TForm>(nullptr);
        page->SetBounds(0, 0, 800, 500);
        panel = new vcl::TPanel(page);
        panel->SetParent(page);
        panel->SetBounds(69, 10, 172, 33);
        other = new vcl::TPanel(page);
        other->SetParent(page);
        other->SetBounds(400, 300, 100, 100);
        // The picker takes its width from the panel, 172 here. The assertion ends the set-up on
        // null, before LoadCompanies would be given a null picker.
        picker = CreatePicker(panel);
        ASSERT_NE(picker, nullptr);
        page->Show();
        LoadCompanies(picker, kCompanies);
    }
    void TearDown() override {
        delete page;
        CompanyEnv::TearDown();
    }
    // PickList can still be null before a first search, so that case counts as an empty list.
    std::vector<std::string> ListItems() const {
        std::vector<std::string> out;
        if (!picker->PickList) return out;
        for (int i = 0; i < picker->PickList->Items().Count(); ++i) out.push_back(picker->PickList->Items().Get(i));
        return out;
    }
    // The names are chosen to overlap: 华盛 is in the first two, 南宁 in all but the second, and one
    // has Latin letters for the case tests. Changing a name or the order shifts the expected lists
    // and indexes below.
    static constexpr const char* kCompanies =
        R"([{"sh":"91450103MA5K000010","qymc":"南宁市华盛商贸有限公司"},{"sh":"91450203MA5K000020","qymc":"柳州市华盛科技有限公司"},
            {"sh":"450103123456789","qymc":"ABC Trading 南宁分公司"},{"sh":"92450103MA5K00003X","qymc":"南宁市青秀区鑫源便利店"}])";
    vcl::TForm* page = nullptr;
    vcl::TPanel* panel = nullptr;
    vcl::TPanel* other = nullptr;
    Tfrm_CompanyList* picker = nullptr;
};

TEST_F(Picker, TypingFiltersTheNamesIgnoringCaseAndClearingHidesTheList) {
    EXPECT_EQ(picker->Parent(), panel);
    EXPECT_EQ(picker->Width(), 172);
    EXPECT_EQ(picker->Companies.Count(), 4);
    // An entry is the tax number, an equals sign and the company's JSON object. rfind with
    // position 0 tests for a prefix.
    EXPECT_EQ(picker->Companies.Strings(2).rfind("450103123456789={", 0), 0u);
    struct Row {
        const char* text;
        std::vector<std::string> shown;  // empty: the list is hidden
    } rows[] = {
        {"华盛", {"南宁市华盛商贸有限公司", "柳州市华盛科技有限公司"}},
        {"abc trading", {"ABC Trading 南宁分公司"}},
        {"TRADING", {"ABC Trading 南宁分公司"}},
        {"南宁", {"南宁市华盛商贸有限公司", "ABC Trading 南宁分公司", "南宁市青秀区鑫源便利店"}},
        {"不存在", {}},
        {"有限公司柳州", {}},  // the end of one name and the start of the next
        {"便利店", {"南宁市青秀区鑫源便利店"}},
        {"", {}},
    };
    // The rows share one picker, so their order matters: the last one clears the text while the
    // list of 便利店 is still showing, which proves that clearing hides it.
    for (const auto& r : rows) {
        picker->FPickEdit->SetText(r.text);  // raises the change event
        const bool visible = picker->PickList && picker->PickList->Visible();
        EXPECT_EQ(visible, !r.shown.empty()) << r.text;
        if (!r.shown.empty()) EXPECT_EQ(ListItems(), r.shown) << r.text;
        // The combo drops down with the matches (all for an empty text), names with their tax numbers.
        picker->FPickComboBox->OnDropDown(picker->FPickComboBox);
        // The combo and the pop-up list differ for an empty text: the list is hidden, while the
        // combo offers all four companies.
        EXPECT_EQ(picker->FPickComboBox->Items().Count(), std::string(r.text).empty() ? 4 : static_cast<int>(r.shown.size()))
            << r.text;
    }
    // Values run parallel to Items: the one match for 柳州 is at index 0 and carries that company's
    // tax number.
    picker->FPickEdit->SetText("柳州");
    picker->FPickComboBox->OnDropDown(picker->FPickComboBox);
    EXPECT_EQ(picker->FPickComboBox->Values().Get(0), "91450203MA5K000020");
}

TEST_F(Picker, EnterWithoutAMatchShowsNoListAndAnEmptyTextShowsAll) {
    picker->SetText("没有这家");
    uint16_t enter = 13;
    vcl::testing::PressKey(*picker->FPickEdit, enter);
    // The list object exists at this point even though nothing matched; it is just not visible.
    // The typed text must stay as it was.
    EXPECT_FALSE(picker->PickList->Visible());
    EXPECT_EQ(picker->GetText(), "没有这家");
    picker->SetText("");
    vcl::testing::PressKey(*picker->FPickEdit, enter);
    EXPECT_TRUE(picker->PickList->Visible());
    EXPECT_EQ(ListItems().size(), 4u);
    // SetText does not filter; a matching text and Enter leave the search to the page.
    picker->PickList->SetVisible(false);
    picker->SetText("鑫源");
    EXPECT_FALSE(picker->PickList->Visible());
    vcl::testing::PressKey(*picker->FPickEdit, enter);
    EXPECT_FALSE(picker->PickList->Visible());
    // The index counts from zero in the full company list, and part of a name is enough: 鑫源 is in
    // the fourth company.
    EXPECT_EQ(picker->IndexOfText(), 3);
}

TEST_F(Picker, PickingPutsTheWholeNameIntoTheEditAndAClickElsewhereCloses) {
    picker->FPickEdit->SetText("华盛");
    ASSERT_TRUE(picker->PickList->Visible());
    // Down moves into the list at its first item; Enter there picks.
    vcl::testing::PressKey(*picker->FPickEdit, 40);
    EXPECT_EQ(picker->PickList->ItemIndex(), 0);
    // Index 1 is the second match for 华盛, so Enter must put 柳州市华盛科技有限公司 into the edit in place of
    // the typed part.
    picker->PickList->SetItemIndex(1);
    vcl::testing::PressKey(*picker->PickList, 13);
    EXPECT_EQ(picker->GetText(), "柳州市华盛科技有限公司");
    EXPECT_FALSE(picker->PickList->Visible());

    picker->FPickEdit->SetText("南宁");
    ASSERT_TRUE(picker->PickList->Visible());
    // Positions in the filtered list are not positions in the company list. 南宁 matches companies
    // 0, 2 and 3, so item 2 is company 3; using the index directly on the companies would give the
    // ABC Trading name.
    picker->PickList->SetItemIndex(2);
    vcl::testing::Click(*picker->PickList);  // the press keeps the list open, the release picks
    EXPECT_FALSE(picker->PickList->Visible());
    EXPECT_EQ(picker->GetText(), "南宁市青秀区鑫源便利店");
    picker->FPickEdit->SetText("南宁");
    ASSERT_TRUE(picker->PickList->Visible());
    // The click lands on a panel outside the picker. It closes the list without picking, so the
    // edit keeps the typed 南宁 and not a full name.
    vcl::testing::Click(*other);
    EXPECT_FALSE(picker->PickList->Visible());
    EXPECT_EQ(picker->GetText(), "南宁");
}

TEST_F(Picker, TheListSitsBelowTheEditAndGetsAScrollBarBeyondTheDropDownCount) {
    struct Row {
        int items;
        int expectedWidth, expectedHeight;
    } rows[] = {
        {3, 236, 3 * 18 + 4},
        {8, 236, 8 * 18 + 4},
        {9, 236 + kScrollArrowWidth, 8 * 18 + 4},
        {0, 236, 4},
    };
    for (const auto& r : rows) {
        // The fourth number, 120, is the longest name's width. With 5 added it stays below the
        // edit's 236, so it does not affect these rows. The top is 12 + 30 + 2 = 44.
        TPickListBounds b = PickListBounds({70, 12}, 236, 30, 120, r.items, 8, 18, kScrollArrowWidth);
        EXPECT_EQ(b.Left, 70);
        EXPECT_EQ(b.Top, 12 + 30 + 2);
        EXPECT_EQ(b.Width, r.expectedWidth) << r.items;
        EXPECT_EQ(b.Height, r.expectedHeight) << r.items;
    }
    // A long name widens the list to its width + 5.
    EXPECT_EQ(PickListBounds({0, 0}, 100, 30, 300, 2, 8, 18, 17).Width, 305);

    // Live: twelve names, more than the drop-down count.
    std::string many = "[";
    // The comma goes before each object but the first; the closing bracket is added in the call
    // below.
    for (int i = 0; i < 12; ++i) many += std::string(i ? "," : "") + R"({"sh":"S)" + std::to_string(i) + R"(","qymc":"华盛分公司)" + std::to_string(i) + R"("})";
    LoadCompanies(picker, many + "]");
    picker->FPickEdit->SetText("华盛");
    ASSERT_TRUE(picker->PickList->Visible());
    // The list may report no item height, in which case 16 is expected as the fallback.
    const int itemHeight = picker->PickList->ItemHeight() > 0 ? picker->PickList->ItemHeight() : 16;
    EXPECT_EQ(picker->PickList->Height(), picker->FPickComboBox->DropDownCount * itemHeight + 4);
    // A lower bound and not an exact width, because a long name may widen the list further.
    EXPECT_GE(picker->PickList->Width(), picker->FPickComboBox->Width() + kScrollArrowWidth);
    EXPECT_EQ(picker->PickList->Parent(), page);
    // The list is a child of the page and not of the 33-pixel panel, so its position is in page
    // coordinates. The edit's corner is converted through the screen to compare the two.
    const vcl::TPoint editInPage = page->ScreenToClient(picker->FPickEdit->ClientToScreen({0, 0}));
    EXPECT_EQ(picker->PickList->Left(), editInPage.X);
    EXPECT_EQ(picker->PickList->Top(), editInPage.Y + picker->FPickComboBox->Height() + 2);
}

// Part of a name finds its company regardless of case, and an unknown text gives an empty tax
// number instead of falling back to the first company.
TEST_F(Picker, TheTaxNumberOfTheTextAndBadLists) {
    struct Row {
        const char* text;
        const char* taxNo;
    } rows[] = {
        {"", "91450103MA5K000010"},  // an empty text gives the first company
        {"华盛科技", "91450203MA5K000020"},
        {"abc", "450103123456789"},
        {"不存在", ""},
    };
    for (const auto& r : rows) {
        picker->SetText(r.text);
        EXPECT_EQ(PickerTaxNo(picker), r.taxNo) << r.text;
    }
    // PickerText drops the blanks around the text. A null picker or a null parent is answered with
    // an empty result and does not fail.
    picker->SetText("  华盛  ");
    EXPECT_EQ(PickerText(picker), "华盛");
    EXPECT_EQ(PickerTaxNo(nullptr), "");
    EXPECT_EQ(CreateCompanyPicker(nullptr), nullptr);

    EXPECT_THROW(LoadCompanies(picker, "{not json"), rtl::Exception);
    // A list that cannot be parsed throws and also removes the four companies loaded before. The
    // empty-text rule then has no first company to give, so the tax number is empty.
    EXPECT_EQ(picker->Companies.Count(), 0);
    EXPECT_EQ(PickerTaxNo(picker), "");
    // Members missing from an object leave empty texts; other values are skipped.
    LoadCompanies(picker, R"([{"sh":"A1"},{"qymc":"无税号公司"},7,"x"])");
    // Two of the four elements are objects and are kept. The missing member becomes an empty text,
    // so names and tax numbers still match by index.
    EXPECT_EQ(picker->Names(), (std::vector<std::string>{"", "无税号公司"}));
    EXPECT_EQ(picker->TaxNos(), (std::vector<std::string>{"A1", ""}));
}

}  // namespace
