#pragma once
// TProcBar with Tfrm_Pbar: a pseudo-modal progress window driven by the
// code that does the work. Start shows it (not modally) and disables the
// other windows of the thread; Update moves it, throttled to every Step-th
// call; the object's end (Destroy, or leaving the scope while an exception
// passes) gives the windows back and closes it.

#include <memory>
#include <string>

#include <vcl/ComCtrls.h>
#include <vcl/StdCtrls.h>

#include "controls/TaskWindows.h"
#include "controls/f_CustomDlgNew.h"

namespace controls {

class Tfrm_Pbar : public Tfrm_CustomDlgNew {
public:
    explicit Tfrm_Pbar(vcl::TComponent* AOwner);
    vcl::TLabel* lbTitle = nullptr;
    vcl::TLabel* lbpromt = nullptr;
    vcl::TGauge* PBar = nullptr;

protected:
    void FormCreate(vcl::TObject* Sender) override;
    void FormKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift) override;
};

// The throttle and step rules of the progress controllers.
// Step for a maximum: Round(Max / 100) (halves to even) when above 1, else 1.
int ProgressStep(int max);
// One Update call: true when this call redraws (and the counter is reset).
bool ProgressThrottle(int& counter, int step);

// Keeps Alt+F4 from closing a progress window.
void SwallowAltF4(uint16_t& Key, vcl::TShiftState Shift);
// The frame the task windows share: on top, no border icons, keys seen by
// the form first, the client size given, no button bar and no close button.
void PrepareTaskWindow(Tfrm_CustomDlgNew& form, int clientWidth, int clientHeight);

class TProcBar {
public:
    TProcBar(const std::string& Title, const std::string& Caption);
    ~TProcBar();
    TProcBar(const TProcBar&) = delete;
    TProcBar& operator=(const TProcBar&) = delete;

    void Start(int Max, int Min = 0);
    void Update(const std::string& Text, int Position, const std::string& Caption = "");

    int Counter = 0;
    int Step = 1;
    Tfrm_Pbar* Form() const { return FForm; }
    // How many updates redrew the window.
    int Redraws() const { return FRedraws; }

private:
    Tfrm_Pbar* FForm = nullptr;
    TTaskWindowsLock FLock;
    int FRedraws = 0;
};

}  // namespace controls
