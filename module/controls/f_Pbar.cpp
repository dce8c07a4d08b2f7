#include "controls/f_Pbar.h"

#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>

namespace controls {

int ProgressStep(int max) {
    const int step = static_cast<int>(rtl::Round(max / 100.0));
    return step > 1 ? step : 1;
}

bool ProgressThrottle(int& counter, int step) {
    ++counter;
    if (counter >= 2 && counter < step) return false;
    counter = 1;
    return true;
}

void SwallowAltF4(uint16_t& Key, vcl::TShiftState Shift) {
    const vcl::TShiftState keys = Shift & (vcl::ssShift | vcl::ssAlt | vcl::ssCtrl);
    if (keys == vcl::ssAlt && Key == win::VK_F4) Key = 0;
}

void PrepareTaskWindow(Tfrm_CustomDlgNew& form, int clientWidth, int clientHeight) {
    form.SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    form.SetBorderIcons(0);
    form.KeyPreview = true;
    form.SetClientWidth(clientWidth);
    form.SetClientHeight(clientHeight);
    form.pnl_bottom->SetHeight(0);
    form.pnl_bottom->SetVisible(false);
    form.sbtn_Close->SetVisible(false);
}

Tfrm_Pbar::Tfrm_Pbar(vcl::TComponent* AOwner) : Tfrm_CustomDlgNew(AOwner) {
    PrepareTaskWindow(*this, 425, 137);

    lbTitle = new vcl::TLabel(this);
    lbTitle->SetName("lbTitle");
    lbTitle->SetParent(pnl_client);
    lbTitle->SetAutoSize(false);
    lbTitle->SetBounds(0, 7, 425, 18);
    lbTitle->SetAlignment(vcl::TAlignment::taCenter);
    lbpromt = new vcl::TLabel(this);
    lbpromt->SetName("lbpromt");
    lbpromt->SetParent(pnl_client);
    lbpromt->SetBounds(16, 26, 391, 18);
    PBar = new vcl::TGauge(this);
    PBar->SetName("PBar");
    PBar->SetParent(pnl_client);
    PBar->SetBounds(16, 52, 391, 23);
    PBar->SetColor(vcl::clBtnFace);
    PBar->ForeColor = vcl::clMoneyGreen;
    PBar->Font().SetName("宋体");
    PBar->Font().SetHeight(-12);
}

void Tfrm_Pbar::FormCreate(vcl::TObject* Sender) {
    Tfrm_CustomDlgNew::FormCreate(Sender);
    if (const int32_t c = modulelib::gclTopBarColor(); c != 0) PBar->ForeColor = c;
}

void Tfrm_Pbar::FormKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift) {
    Tfrm_CustomDlgNew::FormKeyDown(Sender, Key, Shift);
    SwallowAltF4(Key, Shift);
}

TProcBar::TProcBar(const std::string& Title, const std::string& Caption) {
    FForm = Tfrm_CustomDlgNew::Create<Tfrm_Pbar>(&vcl::Application());
    FForm->SetTitle(Title);
    FForm->lbTitle->SetCaption(Caption);
    FForm->OnClick = [](vcl::TObject*) { vcl::Application().ProcessMessages(); };
}

TProcBar::~TProcBar() {
    FLock.Unlock();
    if (FForm) {
        FForm->Close();
        FForm->Free();
        FForm = nullptr;
    }
}

void TProcBar::Start(int Max, int Min) {
    Counter = 0;
    Step = ProgressStep(Max);
    FForm->PBar->SetMaxValue(Max);
    FForm->PBar->SetMinValue(Min);
    FForm->Show();
    vcl::Application().ProcessMessages();
    FLock.Lock(FForm->Widget());
}

void TProcBar::Update(const std::string& Text, int Position, const std::string& Caption) {
    if (!ProgressThrottle(Counter, Step)) return;
    ++FRedraws;
    if (Position < 2) FForm->lbTitle->Repaint();
    if (!Caption.empty() && Caption != FForm->lbTitle->Caption()) FForm->lbTitle->SetCaption(Caption);
    FForm->lbpromt->SetCaption(Text);
    FForm->PBar->SetProgress(Position);
    FForm->lbTitle->Repaint();
    FForm->lbpromt->Repaint();
}

}  // namespace controls
