// The dialog base and the small windows of long operations.

#include "Gallery.h"

#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>
#include <xphollin/XPHollin.h>

#include "controls/f_CustomDlgNew.h"

namespace {

using namespace controls;
using vcl::RGB;

gallery::Register dialogBase("dialog-base", [](const std::string& png) {
    vcl::Owned<Tfrm_CustomDlgNew> dlg(Tfrm_CustomDlgNew::Create<Tfrm_CustomDlgNew>(nullptr));
    dlg->SetTitle("修改企业信息");
    dlg->sbtn_Max->SetVisible(true);
    dlg->SetBounds(0, 0, 520, 260);
    auto* text = new vcl::TLabel(dlg.get());
    text->SetParent(dlg->pnl_client);
    gallery::UseFont(*text, -14, RGB(0x33, 0x33, 0x33));
    text->SetCaption("对话框的内容区：标题栏可拖动，双击标题栏最大化，右上角关闭。");
    text->SetBounds(24, 30, 460, 24);
    auto* ok = new xphollin::TModalSpeedButton(dlg.get());
    ok->SetParent(dlg->pnl_bottom);
    ok->SetCaption("确定");
    ok->SetColor(RGB(0x2E, 0x7D, 0xD1));
    gallery::UseFont(*ok, -13, vcl::clWhite);
    ok->SetBounds(410, 10, 90, 30);
    gallery::Grab(*dlg, png);
});

}  // namespace
