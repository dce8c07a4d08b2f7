#include "home/f_LoadHDWarn.h"

#include "home/f_HomePage.h"

namespace home {

Tfrm_LoadHDWarn::Tfrm_LoadHDWarn(vcl::TComponent* AOwner) : controls::Tfrm_CustomDlgNew(AOwner) {
    SetName("frm_LoadHDWarn");
    SetBounds(Left(), Top(), 486, 341);
    SetTitle("警告信息");
    pnlHint = new vcl::TPanel(this);
    pnlHint->SetName("pnlHint");
    pnlHint->SetParent(pnl_client);
    pnlHint->SetAlign(vcl::TAlign::alTop);
    pnlHint->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlHint->SetColor(vcl::clWhite);
    pnlHint->SetCaption("");
    img = new vcl::TImage(this);
    img->SetName("img");
    img->SetParent(pnlHint);
    img->SetBounds(24, 24, 32, 32);
    auto label = [this](const char* name, int top) {
        auto* l = new vcl::TLabel(this);
        l->SetName(name);
        l->SetParent(pnlHint);
        l->SetBounds(72, top, 390, 20);
        l->SetWordWrap(true);
        l->Font().SetName("微软雅黑");
        l->Font().SetHeight(-13);
        return l;
    };
    lblHint1 = label("lblHint1", 24);
    lblHint2 = label("lblHint2", 50);
    mmoDetailHints = new vcl::TMemo(this);
    mmoDetailHints->SetName("mmoDetailHints");
    mmoDetailHints->SetParent(pnl_client);
    mmoDetailHints->SetAlign(vcl::TAlign::alClient);
    mmoDetailHints->SetReadOnly(true);
    mmoDetailHints->SetScrollBars(vcl::TScrollStyle::ssVertical);
    auto button = [this](const char* name, const char* caption, int left, int width) {
        auto* b = new xphollin::TModalSpeedButton(this);
        b->SetName(name);
        b->SetParent(pnl_bottom);
        b->SetCaption(caption);
        b->SetBounds(left, 10, width, 30);
        return b;
    };
    btnDetailHints = button("btnDetailHints", "显示详细信息", 16, 110);
    sBtnClose = button("sBtnClose", "确定", 486 - 16 - 88, 88);
    btnDetailHints->OnClick = [this](vcl::TObject* s) { btnDetailHintsClick(s); };
    sBtnClose->OnClick = [this](vcl::TObject* s) { sBtnCloseClick(s); };
}

void Tfrm_LoadHDWarn::FormShow(vcl::TObject* Sender) {
    controls::Tfrm_CustomDlgNew::FormShow(Sender);
    lblHint2->SetTop(lblHint1->Top() + lblHint1->Height() + 6);
    pnlHint->SetHeight(lblHint2->Top() + lblHint2->Height() + 30);
    mmoDetailHints->SetVisible(false);
    SetHeight(pnl_Titile->Height() + pnlHint->Height() + pnl_bottom->Height());
}

void Tfrm_LoadHDWarn::btnDetailHintsClick(vcl::TObject*) {
    if (!mmoDetailHints->Visible()) {
        btnDetailHints->SetCaption("隐藏详细信息");
        mmoDetailHints->SetVisible(true);
        SetHeight(Height() + kMemoHeight);
    } else {
        btnDetailHints->SetCaption("显示详细信息");
        mmoDetailHints->SetVisible(false);
        SetHeight(Height() - kMemoHeight);
    }
}

void Tfrm_LoadHDWarn::sBtnCloseClick(vcl::TObject*) { Close(); }

void ShowLoadHDWarn(const std::string& hint1, const std::string& hint2, const std::string& details) {
    vcl::Owned<Tfrm_LoadHDWarn> dlg(controls::Tfrm_CustomDlgNew::Create<Tfrm_LoadHDWarn>(&vcl::Application()));
    dlg->lblHint1->SetCaption(hint1);
    dlg->lblHint2->SetCaption(hint2);
    dlg->mmoDetailHints->SetText(details);
    dlg->ShowModal();
}

}  // namespace home
