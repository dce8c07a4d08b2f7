#include "controls/f_CustomFormEx.h"

namespace controls {

namespace {
vcl::TSpeedButton* MakeToolButton(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name,
                                  int left, const char* hint) {
    auto* b = new vcl::TSpeedButton(owner);
    b->SetName(name);
    b->SetParent(parent);
    b->SetBounds(left, 1, 19, 19);
    b->SetFlat(true);
    b->SetHint(hint);
    b->SetShowHint(true);
    return b;
}
}  // namespace

Tfrm_CustomEx::Tfrm_CustomEx(vcl::TComponent* AOwner) : Tfrm_Custom(AOwner) {
    ModuleToolbar->SetTop(0);
    Shape1->SetTop(26);

    pnlToolResize = new vcl::TPanel(this);
    pnlToolResize->SetName("pnlToolResize");
    pnlToolResize->SetParent(this);
    pnlToolResize->SetAlign(vcl::TAlign::alCustom);
    pnlToolResize->SetBounds(Width() - 47, 2, 47, 22);
    pnlToolResize->SetBevelInner(vcl::TBevelCut::bvNone);
    pnlToolResize->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlToolResize->SetCaption("");
    pnlToolResize->SetColor(14999775);
    pnlToolResize->SetVisible(false);

    spToolPageForm = MakeToolButton(this, pnlToolResize, "spToolPageForm", 3, "恢复窗口");
    spToolPageForm->SetVisible(false);
    spToolPageForm->OnClick = [this](vcl::TObject* Sender) { spToolPageFormClick(Sender); };
    spToolPageMax = MakeToolButton(this, pnlToolResize, "spToolPageMax", 3, "最大化窗口");
    spToolPageMax->OnClick = [this](vcl::TObject* Sender) { spToolPageMaxClick(Sender); };
    spToolPageClose = MakeToolButton(this, pnlToolResize, "spToolPageClose", 25, "关闭窗口");
    spToolPageClose->OnClick = [this](vcl::TObject* Sender) { spToolPageCloseClick(Sender); };

    OnResize = [this](vcl::TObject* Sender) { FormResize(Sender); };
}

void Tfrm_CustomEx::ApplySkin() {
    Tfrm_Custom::ApplySkin();
    pnlToolResize->SetColor(ModuleToolbar->Color());
}

void Tfrm_CustomEx::FormCreate(vcl::TObject* Sender) {
    Tfrm_Custom::FormCreate(Sender);
    FPageState = kPageStateNormal;  // the buttons keep their resource visibility
}

void Tfrm_CustomEx::FormResize(vcl::TObject* Sender) {
    if (!ModuleToolbar->Visible()) return;
    pnlToolResize->BringToFront();
    pnlToolResize->SetTop(ModuleToolbar->Top() + 2);
    pnlToolResize->SetLeft(ModuleToolbar->Width() - pnlToolResize->Width());
}

void Tfrm_CustomEx::SetPageState(uint8_t value) {
    FPageState = value;
    if (value == kPageStateNormal) {
        spToolPageMax->SetVisible(true);
        spToolPageForm->SetVisible(false);
    } else if (value == kPageStateMaximized) {
        spToolPageMax->SetVisible(false);
        spToolPageForm->SetVisible(true);
    }
}

void Tfrm_CustomEx::spToolPageMaxClick(vcl::TObject* Sender) {
    SendCopyDataToHost(kCopyDataPageState, "max");
    SetPageState(kPageStateMaximized);
}

void Tfrm_CustomEx::spToolPageFormClick(vcl::TObject* Sender) {
    SendCopyDataToHost(kCopyDataPageState, "reset");
    SetPageState(kPageStateNormal);
}

void Tfrm_CustomEx::spToolPageCloseClick(vcl::TObject* Sender) {
    if (FPageState == kPageStateMaximized) SendCopyDataToHost(kCopyDataPageState, "reset");
    Close();
}

}  // namespace controls
