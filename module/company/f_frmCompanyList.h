#pragma once
// Tfrm_CompanyList: the type-ahead company picker a page embeds in one of its
// panels. An edit lies over a skinned combo; typing filters the companies by
// name (case ignored) into a pop-up list below the edit. The page hands the
// companies over as JSON text; the picker has no service access of its own.
//
// The pop-up list is a child of the outermost form that holds the picker
// (the page), so that it can extend beyond the picker's panel; a press of a
// mouse button anywhere else in the application closes it.

#include <string>
#include <vector>

#include <rtl/Classes.h>
#include <rtl/TextIndex.h>
#include <servicelib/SuperObject.h>
#include <vcl/Forms.h>
#include <xphollin/XPHollin.h>

#include "controls/f_CustomForm.h"

namespace company {

// Bounds of the pop-up list in its parent's coordinates.
struct TPickListBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

// The list's place and size: below the combo (editOrigin is the edit's
// left/top in the list parent), as wide as the combo or the longest name
// + 5, plus a scroll bar's arrow width when there are more items than the
// drop-down count; as high as min(drop-down count, items) rows + 4.
TPickListBounds PickListBounds(vcl::TPoint editOrigin, int comboWidth, int comboHeight, int longestNameWidth,
                               int itemCount, int dropDownCount, int itemHeight, int scrollBarWidth);

// The width of a vertical scroll bar's arrow on the desktop the picker was
// written for (96 dpi).
inline constexpr int kScrollArrowWidth = 17;

class Tfrm_CompanyList : public controls::Tfrm_Custom {
public:
    explicit Tfrm_CompanyList(vcl::TComponent* AOwner);

    xphollin::TXPHollinComboBoxEx* FPickComboBox = nullptr;
    xphollin::TXPHolinEditEx* FPickEdit = nullptr;
    vcl::TApplicationEvents* ApplicationEvents1 = nullptr;

    // One entry a company: tax number "=" the company's JSON object (compact).
    rtl::TStringList Companies;
    // The combo's display setting saved while the edit has the focus.
    int32_t SavedComboSetting = 0;
    // The pop-up list; made by LoadCompanies.
    xphollin::TXPHollinListBox* PickList = nullptr;

    // Fills the picker from a JSON array of {sh, qymc, ...}. Raises
    // rtl::Exception when the text is no JSON array (the picker is then empty).
    void LoadCompanies(const std::string& json);
    // The same from rows already parsed (null: no companies).
    void LoadCompanies(servicelib::ISuperArray* list);
    // The edit's text, trimmed; SetText does not raise the change event.
    std::string GetText() const;
    void SetText(const std::string& text);
    // Index in Companies of the first company whose name contains the text
    // (case ignored); -1 for none and for an empty text.
    int IndexOfText() const;
    // Filters for `text` and shows the list (force: also for an empty text).
    void ShowPickList(const std::string& text, bool force);

    // The names and tax numbers of the companies, in their order.
    const std::vector<std::string>& Names() const { return names_; }
    const std::vector<std::string>& TaxNos() const { return taxNos_; }
    // Indexes of the companies whose name contains `text`, case ignored
    // (all for an empty text).
    std::vector<int> Matches(const std::string& text) const;

protected:
    void FormShow(vcl::TObject* Sender);
    void FPickEditChange(vcl::TObject* Sender);
    void FPickEditKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
    void FPickEditKeyUp(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
    void FPickEditEnter(vcl::TObject* Sender);
    void FPickEditExit(vcl::TObject* Sender);
    void FPickComboBoxDropDown(vcl::TObject* Sender);
    void FPickComboBoxCloseUp(vcl::TObject* Sender);
    void PickChosen();
    void ApplicationEvents1Message(vcl::TMsg& Msg, bool& Handled);

private:
    void FillCombo(const std::vector<int>& matches);
    void HidePickList();
    std::vector<std::string> names_, taxNos_;
    rtl::TTextIndex lowNames_;
};

// Creates the picker owned by the panel's owner, in the panel with its size,
// shown; nullptr when no panel is given.
Tfrm_CompanyList* CreatePicker(vcl::TWinControl* panel);
// The names other pages use for the same.
inline Tfrm_CompanyList* CreateCompanyPicker(vcl::TWinControl* panel) { return CreatePicker(panel); }
void LoadCompanies(Tfrm_CompanyList* picker, const std::string& json);
std::string PickerText(const Tfrm_CompanyList* picker);
// The tax number of the first listed company whose name contains the
// picker's text (case ignored); with an empty text the first company's; ""
// when nothing matches or the list is empty.
std::string PickerTaxNo(const Tfrm_CompanyList* picker);

}  // namespace company
