#pragma once
// Modal progress windows that run the work themselves: the caller sets
// OnStart and shows the window modally; 200 ms after showing, OnStart runs
// once inside the modal loop and reports through SetPosition (one gauge) or
// Update (two gauges). A position above the maximum of TfrmProgressBar ends
// the loop with OK. When the work raises, the window closes, the other
// windows are enabled again, and ShowModal passes the exception on.

#include <exception>
#include <functional>
#include <string>

#include <vcl/ComCtrls.h>
#include <vcl/ExtCtrls.h>
#include <vcl/StdCtrls.h>
#include <xphollin/XPHollin.h>

#include "controls/TaskWindows.h"
#include "controls/f_CustomDlgNew.h"

namespace controls {

class TfrmProgressBar : public Tfrm_CustomDlgNew {
public:
    TfrmProgressBar(vcl::TComponent* AOwner, const std::string& Caption, int Max);

    void SetCaption(const std::string& v);
    const std::string& Caption() const { return FCaption; }
    void SetMax(int v);
    int Max() const { return FMax; }
    void SetCanCancel(bool v);
    bool CanCancel() const { return FCanCancel; }
    bool Cancelled = false;
    vcl::TNotifyEvent OnStart;

    void SetPosition(int Position, const std::string& Text);
    void SetPositionEx(int Position, int Max, bool& Cancelled, const std::string& Text);
    vcl::TModalResult ShowModal() override;

    vcl::TLabel* lblTitle = nullptr;
    vcl::TLabel* lbpromt = nullptr;
    vcl::TGauge* PBar = nullptr;
    vcl::TTimer* tmr = nullptr;

protected:
    void FormShow(vcl::TObject* Sender) override;
    void FormDestroy(vcl::TObject* Sender) override;
    void tmrTimer(vcl::TObject* Sender);

    std::string FCaption;
    int FMax = 0;
    bool FCanCancel = false;
    TTaskWindowsLock FLock;
    std::exception_ptr FWorkError;
};

class TfrmProgressBarEx : public Tfrm_CustomDlgNew {
public:
    TfrmProgressBarEx(vcl::TComponent* AOwner, const std::string& Caption, int Max1);
    // The same with the maximum first, as the batch forms create it.
    TfrmProgressBarEx(vcl::TComponent* AOwner, int Max1, const std::string& Caption);

    void SetCaption(const std::string& v);
    const std::string& Caption() const { return FCaption; }
    void SetMax1(int v);
    void SetMax2(int v);
    int Max1() const { return FMax1; }
    int Max2() const { return FMax2; }
    bool Cancelled = false;
    vcl::TNotifyEvent OnStart;

    // Gauge 0 or 1: position, "n%" and the status text, then pending
    // messages are processed. A position of gauge 1 above Max2 changes nothing.
    void Update(int Index, int Position, const std::string& Text);
    vcl::TModalResult ShowModal() override;

    vcl::TLabel* lblLabel1 = nullptr;
    vcl::TLabel* lblLabel2 = nullptr;
    vcl::TGauge* PBar = nullptr;
    vcl::TGauge* ggProgress2 = nullptr;
    vcl::TLabel* lblPercent1 = nullptr;
    vcl::TLabel* lblPercent2 = nullptr;
    xphollin::TXPHollinLabel* lblTitle = nullptr;
    vcl::TLabel* lbpromt = nullptr;
    vcl::TTimer* tmr = nullptr;

protected:
    void Build();
    void FormShow(vcl::TObject* Sender) override;
    void tmrTimer(vcl::TObject* Sender);

    std::string FCaption;
    int FMax1 = 0;
    int FMax2 = 0;
    std::exception_ptr FWorkError;
};

}  // namespace controls
