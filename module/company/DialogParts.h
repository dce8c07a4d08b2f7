#pragma once
// Building blocks of the company dialogs: labelled edits, labels and buttons
// placed on a parent, and the grey placeholder text of an empty edit.

#include <functional>
#include <string>

#include <rtl/SysUtils.h>
#include <vcl/ExtCtrls.h>
#include <vcl/StdCtrls.h>
#include <xphollin/XPHollin.h>

namespace company {

vcl::TLabel* NewLabel(vcl::TComponent* owner, vcl::TWinControl* parent, const std::string& name,
                      const std::string& caption, int x, int y, int w = 110, int h = 22);
xphollin::TXPHolinEditEx* NewEdit(vcl::TComponent* owner, vcl::TWinControl* parent, const std::string& name, int x,
                                  int y, int w = 220, int h = 26, int maxLength = 0);
xphollin::TModalSpeedButton* NewButton(vcl::TComponent* owner, vcl::TWinControl* parent, const std::string& name,
                                       const std::string& caption, int x, int y, int w = 80, int h = 28);

// Removes line breaks (CR and LF) from the edit's text whenever it changes.
void KeepOneLine(vcl::TEdit* edit);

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

// The SMS code button of a dialog with its two timers: tmrClick (the resend
// lock of `seconds`) and tmrValidate (the countdown shown on the button, one
// tick a second). Both read rtl's clock, so a tick shows the seconds left
// however late it comes, and the lock ends when its time is up.
class TCodeButton {
public:
    TCodeButton(vcl::TComponent* owner, vcl::TControl* button, int seconds);
    vcl::TTimer* tmrClick = nullptr;
    vcl::TTimer* tmrValidate = nullptr;

    // The resend lock is set and its time not yet over.
    bool Locked() const;
    void ClearLock();
    // tmrClick starts: the lock's time begins (the request is being made).
    void StartClick();
    // The request succeeded: the lock is set, the countdown starts, the
    // button is disabled, coloured 8882055 and reads "剩余%d秒".
    void Lock();
    int Countdown() const { return countdown_; }
    // When the countdown has ended (button enabled again, "获取验证码").
    std::function<void()> OnCountdownEnd;

private:
    void Tick();
    int SecondsLeft() const;

    vcl::TControl* button_;
    int seconds_;
    bool locked_ = false;
    int countdown_ = 0;
    rtl::TDateTime until_ = 0;
};

// Digits, Backspace and "." (the phone edits' key rule).
bool IsPhoneKey(char32_t key);
// Exactly eleven digits.
bool IsElevenDigits(const std::string& text);

}  // namespace company
