/*
 * Two modal windows run the caller's work on the same thread as their own modal loop. FormShow
 * enables a timer, whose tick stops itself and calls OnStart; the work then reports back through
 * SetPosition or Update, which pump messages so that the window repaints and clicks are handled. A
 * failure of the work travels in FWorkError from the tick to ShowModal, which rethrows it once the
 * loop has ended. OnStart has to be set before that tick, and the one-gauge window also holds
 * FLock from showing until it fails or is destroyed.
 */
#include "controls/f_ProgressBar.h"

namespace controls {

namespace {

// The form owns the label and frees it, while the coordinates are relative to pnl_client. The
// label keeps its own width and height; only the position is set.
vcl::TLabel* AddLabel(Tfrm_CustomDlgNew* f, const char* name, int l, int t, const std::string& caption = "") {
    auto* lbl = new vcl::TLabel(f);
    lbl->SetName(name);
    lbl->SetParent(f->pnl_client);
    lbl->SetBounds(l, t, lbl->Width(), lbl->Height());
    lbl->SetCaption(caption);
    return lbl;
}

vcl::TGauge* AddGauge(Tfrm_CustomDlgNew* f, const char* name, int l, int t, int w, int h, vcl::TColor fore) {
    auto* g = new vcl::TGauge(f);
    g->SetName(name);
    g->SetParent(f->pnl_client);
    g->SetBounds(l, t, w, h);
    g->ForeColor = fore;
    g->Font().SetName("宋体");
    g->Font().SetHeight(-12);
    return g;
}

vcl::TTimer* AddTimer(Tfrm_CustomDlgNew* f) {
    auto* t = new vcl::TTimer(f);
    t->SetName("tmr");
    // Stays off until FormShow, so the 200 ms count from showing and not from construction.
    t->SetEnabled(false);
    t->SetInterval(200);
    return t;
}

// Runs the work; a failure ends the modal loop and is kept for ShowModal.
void RunWork(Tfrm_CustomDlgNew* f, const vcl::TNotifyEvent& work, std::exception_ptr& error) {
    // Without work nothing here closes the window; it stays open until something else ends the
    // loop.
    if (!work) return;
    try {
        work(f);
    } catch (...) {
        // Stored instead of leaving the timer event, so the exception reaches the caller of
        // ShowModal and not the message loop.
        error = std::current_exception();
        f->SetModalResult(vcl::mrAbort);
        f->Close();
    }
}

}  // namespace

// ---- one gauge -----------------------------------------------------------------

TfrmProgressBar::TfrmProgressBar(vcl::TComponent* AOwner, const std::string& Caption, int Max)
    : Tfrm_CustomDlgNew(AOwner) {
    SetClientWidth(569);
    SetClientHeight(138);
    sbtn_Close->SetVisible(false);
    lblTitle = AddLabel(this, "lblTitle", 0, 12);
    // With AutoSize on, the label would shrink to its text and centring within 567 pixels would
    // have no effect.
    lblTitle->SetAutoSize(false);
    lblTitle->SetBounds(0, 12, 567, 18);
    lblTitle->SetAlignment(vcl::TAlignment::taCenter);
    lbpromt = AddLabel(this, "lbpromt", 16, 58);
    PBar = AddGauge(this, "PBar", 16, 34, 537, 23, 14458233);
    pnl_bottom->SetHeight(0);
    pnl_bottom->SetVisible(false);
    tmr = AddTimer(this);
    tmr->OnTimer = [this](vcl::TObject* Sender) { tmrTimer(Sender); };
    // The click only sets the flag and leaves the window open; the work has to poll it, for
    // example through SetPositionEx.
    sbtn_Close->OnClick = [this](vcl::TObject*) { Cancelled = true; };
    // Both setters write to lblTitle or PBar, so they come after the controls are created.
    SetCaption(Caption);
    SetMax(Max);
}

void TfrmProgressBar::SetCaption(const std::string& v) {
    FCaption = v;
    lblTitle->SetCaption(v);
    SetTitle(v);
}

void TfrmProgressBar::SetMax(int v) {
    FMax = v;
    PBar->SetMaxValue(v);
}

void TfrmProgressBar::SetCanCancel(bool v) {
    FCanCancel = v;
    sbtn_Close->SetVisible(v);
}

void TfrmProgressBar::FormShow(vcl::TObject*) {
    // No shadow here: the window disables the others and starts its work.
    FLock.Lock(Widget());
    tmr->SetEnabled(true);
}

void TfrmProgressBar::tmrTimer(vcl::TObject*) {
    // Stopped before the work starts: the work pumps messages, and a running timer would tick
    // again and start it a second time inside the first.
    tmr->SetEnabled(false);
    RunWork(this, OnStart, FWorkError);
    if (FWorkError) FLock.Unlock();
}

void TfrmProgressBar::SetPosition(int Position, const std::string& Text) {
    // With a maximum of 100, position 100 still draws a full gauge and 101 ends the loop. The work
    // itself is not interrupted; it runs on until it returns.
    if (Position > FMax) {
        SetModalResult(vcl::mrOk);
        return;
    }
    PBar->SetProgress(Position);
    // Replaces the caption on the label only; FCaption and the window title keep theirs.
    lblTitle->SetCaption(Text);
    vcl::Application().ProcessMessages();
}

void TfrmProgressBar::SetPositionEx(int Position, int Max, bool& cancelled, const std::string& Text) {
    SetMax(Max);
    SetPosition(Position, Text);
    // Read after SetPosition has pumped messages, so a click handled during this very call is
    // already seen. Past the maximum the caller's variable is left as it was.
    if (Position <= FMax) cancelled = Cancelled;
}

vcl::TModalResult TfrmProgressBar::ShowModal() {
    FWorkError = nullptr;
    vcl::TModalResult r = vcl::mrNone;
    try {
        r = Tfrm_CustomDlgNew::ShowModal();
    } catch (...) {
        // Covers exceptions from the loop itself; those of the work arrive in FWorkError.
        FLock.Unlock();
        throw;
    }
    // If the window closed within the first 200 ms the tick is still pending, and the work would
    // otherwise start after the loop.
    tmr->SetEnabled(false);
    if (FWorkError) {
        FLock.Unlock();
        std::rethrow_exception(std::exchange(FWorkError, nullptr));
    }
    return r;
}

void TfrmProgressBar::FormDestroy(vcl::TObject* Sender) {
    Tfrm_CustomDlgNew::FormDestroy(Sender);
    FLock.Unlock();
}

// ---- two gauges ----------------------------------------------------------------

TfrmProgressBarEx::TfrmProgressBarEx(vcl::TComponent* AOwner, const std::string& Caption, int Max1)
    : Tfrm_CustomDlgNew(AOwner) {
    // Creates the gauges and labels that SetMax1 writes to.
    Build();
    SetCaption(Caption);
    SetMax1(Max1);
}

TfrmProgressBarEx::TfrmProgressBarEx(vcl::TComponent* AOwner, int Max1, const std::string& Caption)
    : TfrmProgressBarEx(AOwner, Caption, Max1) {}

void TfrmProgressBarEx::Build() {
    SetClientWidth(548);
    SetClientHeight(212);
    Font().SetName("宋体");
    Font().SetHeight(-13);
    lblTitle = new xphollin::TXPHollinLabel(this);
    lblTitle->SetName("lblTitle");
    lblTitle->SetParent(pnl_client);
    lblTitle->SetBounds(20, 14, 500, 18);
    lbpromt = AddLabel(this, "lbpromt", 20, 36);
    lblLabel1 = AddLabel(this, "lblLabel1", 20, 66, "正在执行第一过程");
    PBar = AddGauge(this, "PBar", 140, 68, 367, 13, 10459406);
    PBar->ShowText = false;
    lblPercent1 = AddLabel(this, "lblPercent1", 514, 66, "0%");
    lblLabel2 = AddLabel(this, "lblLabel2", 20, 96, "正在执行第一过程");
    ggProgress2 = AddGauge(this, "ggProgress2", 140, 98, 367, 13, 10459406);
    ggProgress2->ShowText = false;
    lblPercent2 = AddLabel(this, "lblPercent2", 514, 96, "0%");
    tmr = AddTimer(this);
    tmr->OnTimer = [this](vcl::TObject* Sender) { tmrTimer(Sender); };
    // Unlike the one-gauge window, this one closes at once. The click arrives while the work is
    // inside Update, so the work still runs on until it checks Cancelled.
    sbtn_Close->OnClick = [this](vcl::TObject*) {
        Cancelled = true;
        Close();
    };
}

void TfrmProgressBarEx::SetCaption(const std::string& v) {
    FCaption = v;
    SetTitle(v);
}

void TfrmProgressBarEx::SetMax1(int v) {
    FMax1 = v;
    PBar->SetMaxValue(v);
}

void TfrmProgressBarEx::SetMax2(int v) {
    FMax2 = v;
    ggProgress2->SetMaxValue(v);
}

void TfrmProgressBarEx::FormShow(vcl::TObject* Sender) {
    Tfrm_CustomDlgNew::FormShow(Sender);
    tmr->SetEnabled(true);
}

void TfrmProgressBarEx::tmrTimer(vcl::TObject*) {
    tmr->SetEnabled(false);
    RunWork(this, OnStart, FWorkError);
}

void TfrmProgressBarEx::Update(int Index, int Position, const std::string& Text) {
    // FMax2 starts at 0, so SetMax2 must come before the first report: until then Update(1, 1,
    // ...) returns here, without changing the text or pumping messages.
    if (Index == 1 && Position > FMax2) return;
    if (Index == 0) {
        PBar->SetProgress(Position);
        lblPercent1->SetCaption(std::to_string(Position) + "%");
    } else if (Index == 1) {
        ggProgress2->SetProgress(Position);
        lblPercent2->SetCaption(std::to_string(Position) + "%");
    }
    lblTitle->SetCaption(Text);
    vcl::Application().ProcessMessages();
}

vcl::TModalResult TfrmProgressBarEx::ShowModal() {
    FWorkError = nullptr;
    const vcl::TModalResult r = Tfrm_CustomDlgNew::ShowModal();
    tmr->SetEnabled(false);
    // The exchange empties the member, so the window does not keep the exception object alive
    // after it is passed on.
    if (FWorkError) std::rethrow_exception(std::exchange(FWorkError, nullptr));
    return r;
}

}  // namespace controls
