/*
 * Lets the user pick a company by typing: an edit lies over a combo box, and a separate list below
 * it shows the names that match. LoadCompanies fills names_, taxNos_ and lowNames_ in step, and
 * the numbers that Matches returns index the first two. Typing runs through FPickEditChange to
 * ShowPickList, while the combo's own button fills the combo from the same matches. Either way the
 * choice ends as text in the edit, and the tax number is worked out from that text when
 * PickerTaxNo asks for it. The free functions at the end create the picker on a panel and accept a
 * null picker.
 */
#include "company/f_frmCompanyList.h"


#include <algorithm>

#include <rtl/SysUtils.h>
#include <vcl/Graphics.h>

#include "frame/DebugLog.h"
#include "frame/ServiceLib.h"

namespace company {

namespace {
constexpr int kVkReturn = 13;
constexpr int kVkDown = 40;
constexpr unsigned kWmLButtonDown = 513;
constexpr unsigned kWmRButtonDown = 516;
// The skinned combo's display setting while the covering edit has the focus.
constexpr int32_t kComboFocusSetting = 10;
}  // namespace

// Computes the place of the list under the combo, in the coordinates of editOrigin. With the
// origin at 10, 20, a combo of 236 by 30, a longest name of 300, 50 items of height 16, 8 rows at
// most and a scroll bar of 17, it gives left 10, top 52, width 305 + 17 = 322 and height 8 * 16 +
// 4 = 132. With 3 items the scroll bar is not needed: width 305, height 52.
TPickListBounds PickListBounds(vcl::TPoint editOrigin, int comboWidth, int comboHeight, int longestNameWidth,
                               int itemCount, int dropDownCount, int itemHeight, int scrollBarWidth) {
    TPickListBounds b;
    b.Left = editOrigin.X;
    b.Top = editOrigin.Y + comboHeight + 2;
    b.Width = std::max(comboWidth, longestNameWidth + 5);
    if (itemCount > dropDownCount) b.Width += scrollBarWidth;
    b.Height = std::min(dropDownCount, itemCount) * itemHeight + 4;
    return b;
}

Tfrm_CompanyList::Tfrm_CompanyList(vcl::TComponent* AOwner) : controls::Tfrm_Custom(AOwner) {
    SetName("frm_CompanyList");
    SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    SetBounds(0, 0, 236, 33);

    FPickComboBox = new xphollin::TXPHollinComboBoxEx(this);
    FPickComboBox->SetName("FPickComboBox");
    FPickComboBox->SetParent(this);
    FPickComboBox->SetBounds(1, 1, 237, 30);
    FPickComboBox->OnDropDown = [this](vcl::TObject* s) { FPickComboBoxDropDown(s); };
    FPickComboBox->OnCloseUp = [this](vcl::TObject* s) { FPickComboBoxCloseUp(s); };

    FPickEdit = new xphollin::TXPHolinEditEx(this);
    FPickEdit->SetName("FPickEdit");
    FPickEdit->SetParent(this);
    FPickEdit->SetBounds(2, 2, 220, 28);
    FPickEdit->SetBorderStyle(vcl::TBorderStyle::bsNone);
    FPickEdit->OnChange = [this](vcl::TObject* s) { FPickEditChange(s); };
    FPickEdit->OnEnter = [this](vcl::TObject* s) { FPickEditEnter(s); };
    FPickEdit->OnExit = [this](vcl::TObject* s) { FPickEditExit(s); };
    FPickEdit->OnKeyDown = [this](vcl::TObject* s, uint16_t& k, vcl::TShiftState sh) { FPickEditKeyDown(s, k, sh); };
    FPickEdit->OnKeyUp = [this](vcl::TObject* s, uint16_t& k, vcl::TShiftState sh) { FPickEditKeyUp(s, k, sh); };

    ApplicationEvents1 = new vcl::TApplicationEvents(this);
    ApplicationEvents1->SetName("ApplicationEvents1");
    ApplicationEvents1->OnMessage = [this](vcl::TMsg& m, bool& h) { ApplicationEvents1Message(m, h); };

    OnShow = [this](vcl::TObject* s) { FormShow(s); };
}

// Fits the combo to the form and lays the edit over its text part. The edit starts 2 pixels in and
// is 20 narrower, so 18 pixels at the right stay free for the drop-down button. The two overlap,
// hence the edit has to be brought to the front.
void Tfrm_CompanyList::FormShow(vcl::TObject*) {
    FPickComboBox->SetBounds(1, 1, Width() - 2, FPickComboBox->Height());
    FPickEdit->SetBounds(FPickComboBox->Left() + 2, FPickComboBox->Top() + 2, FPickComboBox->Width() - 20,
                         FPickComboBox->Height() - 2);
    FPickEdit->BringToFront();
}

void Tfrm_CompanyList::LoadCompanies(const std::string& json) {
    auto list = frame::SA(json);
    if (!list) {
        // Empties the picker before the exception leaves, so that the companies of an earlier load
        // do not stay on offer.
        LoadCompanies(nullptr);
        throw rtl::Exception("企业列表不是JSON数组");
    }
    LoadCompanies(list.get());
}

void Tfrm_CompanyList::LoadCompanies(servicelib::ISuperArray* list) {
    frame::TFuncTrace trace("Tfrm_CompanyList.LoadCompanies");
    FPickComboBox->ClearAll();
    Companies.Clear();
    names_.clear();
    taxNos_.clear();
    lowNames_.Clear();
    const int n = list ? list->Length() : 0;
    names_.reserve(n);
    taxNos_.reserve(n);
    lowNames_.Reserve(static_cast<size_t>(n), static_cast<size_t>(n) * 40);
    for (int i = 0; i < n; ++i) {
        auto o = list->O(i);
        // Skipped before anything is added, which keeps the arrays in step: an object, a number
        // and an object give the indexes 0 and 1, not 0 and 2.
        if (!o || o->DataType() != servicelib::TSuperType::stObject) continue;
        taxNos_.push_back(o->S("sh"));
        names_.push_back(o->S("qymc"));
        lowNames_.Add(names_.back());
        // An entry is the tax number, "=" and the company's whole record as JSON.
        Companies.Add(taxNos_.back() + "=" + o->AsJSon());
    }
    // The combo gets its items when it drops down (FPickComboBoxDropDown).
    if (!PickList) {
        // The list is made once, at the first load, and placed on the surrounding page where there
        // is one: inside this low form it would be cut off at the form's edge.
        vcl::TCustomForm* page = GetParentForm(Parent() ? static_cast<const vcl::TControl*>(Parent()) : this);
        PickList = new xphollin::TXPHollinListBox(Owner() ? Owner() : this);
        PickList->SetName("");
        PickList->SetParent(page ? static_cast<vcl::TWinControl*>(page) : this);
        PickList->SetVisible(false);
        PickList->OnKeyDown = [this](vcl::TObject*, uint16_t& k, vcl::TShiftState) {
            if (k == kVkReturn) PickChosen();
        };
        PickList->OnMouseUp = [this](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { PickChosen(); };
        PickList->OnDblClick = [this](vcl::TObject*) { PickChosen(); };
    }
}

std::vector<int> Tfrm_CompanyList::Matches(const std::string& text) const { return lowNames_.Find(text); }

// Name and tax number go in together, so a combo item carries the number of its own company even
// where names repeat.
void Tfrm_CompanyList::FillCombo(const std::vector<int>& matches) {
    FPickComboBox->ClearAll();
    for (int i : matches) FPickComboBox->AddItem(names_[i], taxNos_[i]);
}

std::string Tfrm_CompanyList::GetText() const { return rtl::Trim(FPickEdit->Text()); }

// Sets the text with OnChange detached; otherwise putting a chosen name into the edit would run
// FPickEditChange and open the list again.
void Tfrm_CompanyList::SetText(const std::string& text) {
    auto keep = FPickEdit->OnChange;
    FPickEdit->OnChange = nullptr;
    FPickEdit->SetText(text);
    FPickEdit->OnChange = keep;
}

// The index of the first match, or -1 for an empty text and for one that matches nothing.
int Tfrm_CompanyList::IndexOfText() const {
    const std::string text = GetText();
    if (text.empty()) return -1;
    const std::vector<int> m = Matches(text);
    return m.empty() ? -1 : m.front();
}

void Tfrm_CompanyList::HidePickList() {
    if (!PickList) return;
    PickList->SetVisible(false);
    PickList->Clear();
}

// Rebuilds the list for the text. An empty text closes it unless force is set, which
// FPickEditKeyDown uses to open it without any typing. Before the first LoadCompanies there is no
// list, and just the combo's text is set.
void Tfrm_CompanyList::ShowPickList(const std::string& text, bool force) {
    FPickComboBox->SetText(text);
    const std::vector<int> matches = Matches(text);
    if (!PickList) return;
    if (!force && text.empty()) {
        HidePickList();
        return;
    }
    PickList->Clear();
    PickList->Items().BeginUpdate();
    // Starting at -1 lets even an empty name with 0 characters win the first comparison, so
    // longest is a valid index whenever there is a match. Among names of equal length the first
    // one stays.
    int longest = -1, longestChars = -1;
    for (int i : matches) {
        PickList->Items().Add(names_[i]);
        const int chars = rtl::Length(names_[i]);
        if (chars > longestChars) {
            longestChars = chars;
            longest = i;
        }
    }
    PickList->Items().EndUpdate();
    // Must come before the measuring below, since longest is still -1 without a match.
    if (matches.empty()) {
        PickList->SetVisible(false);
        return;
    }
    // The longest name measured character by character in the list's font.
    vcl::TCanvas canvas;
    canvas.Font = PickList->Font();
    int width = 0;
    const std::string& name = names_[longest];
    for (int k = 1; k <= longestChars; ++k) width += canvas.TextWidth(rtl::CopyChars(name, k, 1));
    vcl::TWinControl* host = PickList->Parent();
    // The list's bounds are relative to its parent, not to this form, so the edit's corner goes
    // through screen coordinates into those of the parent.
    vcl::TPoint origin = host ? host->ScreenToClient(FPickEdit->ClientToScreen({0, 0})) : vcl::TPoint{0, 0};
    const int itemHeight = PickList->ItemHeight() > 0 ? PickList->ItemHeight() : 16;
    TPickListBounds b = PickListBounds(origin, FPickComboBox->Width(), FPickComboBox->Height(), width,
                                       static_cast<int>(matches.size()), FPickComboBox->DropDownCount, itemHeight,
                                       kScrollArrowWidth);
    PickList->SetBounds(b.Left, b.Top, b.Width, b.Height);
    PickList->SetVisible(true);
    PickList->BringToFront();
    // Selects the row whose name equals the text. k is the row, as the rows were added in the
    // order of matches: for the matches 4, 9 and 12 and the text of company 9, row 1 is selected.
    // With equal names the first row is taken.
    if (!text.empty()) {
        for (size_t k = 0; k < matches.size(); ++k)
            if (names_[matches[k]] == text) {
                PickList->SetItemIndex(static_cast<int>(k));
                break;
            }
    }
}

void Tfrm_CompanyList::FPickEditChange(vcl::TObject*) {
    try {
        ShowPickList(GetText(), false);
    } catch (const std::exception& e) {
        frame::LogException(e, "Tfrm_CompanyList.FPickEditChange");
    }
}

void Tfrm_CompanyList::FPickEditKeyDown(vcl::TObject*, uint16_t& Key, vcl::TShiftState) {
    if (Key != kVkReturn) return;
    // A matching text is left to the page's own search.
    if (!GetText().empty() && IndexOfText() >= 0) return;
    // Reached with an empty text or one without a match. The latter finds nothing here either and
    // just closes the list, so Return opens it for an empty edit.
    ShowPickList(GetText(), true);
}

// Down moves the focus from the edit into the open list and selects its first row. If a later row
// is already selected, focus and selection stay as they are.
void Tfrm_CompanyList::FPickEditKeyUp(vcl::TObject*, uint16_t& Key, vcl::TShiftState) {
    if (Key != kVkDown || !PickList || !PickList->Visible() || PickList->Items().Count() == 0) return;
    if (PickList->ItemIndex() > 0) return;
    PickList->SetFocus();
    PickList->SetItemIndex(0);
}

// Shared by Return, mouse release and double click in the list. Without a selected row it does
// nothing, so a click on no item leaves the text alone. The focus goes back to the edit before the
// list disappears.
void Tfrm_CompanyList::PickChosen() {
    if (!PickList || PickList->ItemIndex() < 0) return;
    SetText(PickList->Items().Get(PickList->ItemIndex()));
    FPickEdit->SetFocus();
    PickList->SetVisible(false);
}

// Works as a pair with FPickEditExit: the combo's setting is kept here and put back there when the
// edit loses the focus.
void Tfrm_CompanyList::FPickEditEnter(vcl::TObject*) {
    SavedComboSetting = FPickComboBox->Skin.SkinStyle;
    FPickComboBox->Skin.SkinStyle = kComboFocusSetting;
}

void Tfrm_CompanyList::FPickEditExit(vcl::TObject*) { FPickComboBox->Skin.SkinStyle = SavedComboSetting; }

// Closes the pick list so that two lists are not open at once, then fills the combo with the
// matches of the current text. IndexOf looks for the whole name, so a partly typed name leaves the
// combo without a selection.
void Tfrm_CompanyList::FPickComboBoxDropDown(vcl::TObject*) {
    if (PickList) PickList->SetVisible(false);
    const std::string text = FPickEdit->Text();
    if (FPickComboBox->Text() != text) FPickComboBox->SetText(text);
    FillCombo(Matches(rtl::Trim(text)));
    FPickComboBox->SetItemIndex(FPickComboBox->Items().IndexOf(rtl::Trim(text)));
}

void Tfrm_CompanyList::FPickComboBoxCloseUp(vcl::TObject*) {
    const int i = FPickComboBox->ItemIndex();
    // Closing the combo without a choice keeps the typed text.
    if (i < 0) return;
    SetText(FPickComboBox->Items().Get(i));
    FPickEdit->SetFocus();
}

// Closes the list on a left or right press outside it. The handled flag is left untouched, so the
// press still goes on to the control under the mouse. Msg.pt is in screen coordinates and is
// converted first; in a list 200 wide, x from 0 to 199 counts as inside.
void Tfrm_CompanyList::ApplicationEvents1Message(vcl::TMsg& Msg, bool&) {
    if (Msg.message != kWmLButtonDown && Msg.message != kWmRButtonDown) return;
    if (!PickList || !PickList->Visible()) return;
    // A press on the list (or one of its parts) keeps it open.
    const vcl::TPoint p = PickList->ScreenToClient(Msg.pt);
    if (p.X >= 0 && p.Y >= 0 && p.X < PickList->Width() && p.Y < PickList->Height()) return;
    PickList->SetVisible(false);
}

Tfrm_CompanyList* CreatePicker(vcl::TWinControl* panel) {
    if (!panel) return nullptr;
    auto* picker = controls::Tfrm_Custom::Create<Tfrm_CompanyList>(panel->Owner() ? panel->Owner() : panel);
    picker->SetParent(panel);
    // The size has to be set before Show, because FormShow lays out the combo and the edit from
    // the form's width.
    picker->SetBounds(0, 0, panel->Width(), panel->Height());
    picker->Show();
    return picker;
}

void LoadCompanies(Tfrm_CompanyList* picker, const std::string& json) {
    if (picker) picker->LoadCompanies(json);
}

std::string PickerText(const Tfrm_CompanyList* picker) { return picker ? picker->GetText() : std::string(); }

// An empty text stands for the first company loaded, a text with matches for the first of them,
// and a text without a match gives an empty string. A picker that is null or has no companies
// gives an empty string as well, which also keeps front() off an empty vector.
std::string PickerTaxNo(const Tfrm_CompanyList* picker) {
    if (!picker || picker->TaxNos().empty()) return {};
    const std::string text = picker->GetText();
    if (text.empty()) return picker->TaxNos().front();
    const std::vector<int> m = picker->Matches(text);
    return m.empty() ? std::string() : picker->TaxNos()[m.front()];
}

}  // namespace company
