#pragma once
// Building blocks of the company dialogs: labelled edits, labels and buttons
// placed on a parent, and the grey placeholder text of an empty edit.

#include <string>

#include <vcl/StdCtrls.h>
#include <xphollin/XPHollin.h>

namespace company {

vcl::TLabel* NewLabel(vcl::TComponent* owner, vcl::TWinControl* parent, const std::string& name,
                      const std::string& caption, int x, int y, int w = 110, int h = 22);
xphollin::TXPHolinEditEx* NewEdit(vcl::TComponent* owner, vcl::TWinControl* parent, const std::string& name, int x,
                                  int y, int w = 220, int h = 26, int maxLength = 0);
xphollin::TModalSpeedButton* NewButton(vcl::TComponent* owner, vcl::TWinControl* parent, const std::string& name,
                                       const std::string& caption, int x, int y, int w = 80, int h = 28);

// The placeholder of an empty edit: grey ($CCCCCC) `text` with no length
// limit while it stands; entering the edit clears it, restores the font
// colour and sets the limit `maxLength`; leaving it empty brings it back.
class TEditPlaceholder {
public:
    TEditPlaceholder(vcl::TEdit* edit, std::string text, int maxLength);
    void Restore();                 // shows the placeholder
    bool Showing() const;           // the edit holds the placeholder
    std::string Value() const;      // the edit's text, "" while the placeholder stands

private:
    vcl::TEdit* edit_;
    std::string text_;
    int maxLength_;
    vcl::TColor color_;
    bool showing_ = false;
};

// Digits, Backspace and "." (the phone edits' key rule).
bool IsPhoneKey(char32_t key);
// Exactly eleven digits.
bool IsElevenDigits(const std::string& text);

}  // namespace company
