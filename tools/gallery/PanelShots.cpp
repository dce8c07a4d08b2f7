// The in-house panels: frames, gradients, grid, captions, docking, scrolling.

#include "Gallery.h"

#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>

#include "controls/qlixControls.h"
#include "controls/qlixPanel.h"

namespace {

using namespace controls;
using vcl::RGB;

// Gives the panels a common size, white ground and font; callers then change only what their
// sample is about. The form owns the result. At 170 wide and a column step of 180, four fit in the
// form's 740.
TQlixPanel* MakePanel(vcl::TForm* f, int x, int y, const std::string& caption) {
    auto* p = vcl::Create<TQlixPanel>(f);
    p->SetParent(f);
    p->SetBounds(x, y, 170, 90);
    p->SetColor(vcl::clWhite);
    gallery::UseFont(*p, -13, RGB(0x33, 0x33, 0x33));
    p->SetCaption(caption);
    return p;
}

gallery::Register panels("controls-panels", [](const std::string& png) {
    vcl::Owned<vcl::TForm> f(vcl::Create<vcl::TForm>(nullptr));
    f->SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    f->SetBounds(0, 0, 740, 320);
    f->SetColor(RGB(0xEE, 0xF2, 0xF7));

    auto* flat = MakePanel(f.get(), 10, 10, "平面边框 · 居中");
    flat->SetBorderOuter(fsFlat);
    flat->SetFlatColor(RGB(0x1E, 0x78, 0xC8));
    flat->SetFlatColorAdjustment(0);

    auto* rounded = MakePanel(f.get(), 190, 10, "圆角边框 · 左上");
    rounded->SetBorderOuter(fsFlatRounded);
    rounded->SetFlatColor(RGB(0x1E, 0x78, 0xC8));
    rounded->SetFlatColorAdjustment(0);
    rounded->SetAlignment(vcl::TAlignment::taLeftJustify);
    rounded->SetAlignmentVertical(avTop);

    auto* band = MakePanel(f.get(), 370, 10, "凸起 + 边框带 + 凹陷 · 右下");
    // Outer frame, a band of 3 pixels and inner frame are nested in this order, so the band is
    // visible between the raised and the lowered edge.
    band->SetBorderOuter(fsRaised);
    band->SetBorderWidth(3);
    band->SetBorderInner(fsLowered);
    band->SetAlignment(vcl::TAlignment::taRightJustify);
    band->SetAlignmentVertical(avBottom);

    auto* grad = MakePanel(f.get(), 550, 10, "渐变背景");
    // The two colours and the direction matter only with this switched on; the white set by
    // MakePanel is then painted over.
    grad->SetUseGradients(true);
    grad->SetGradientColorStart(vcl::clWhite);
    grad->SetGradientColorStop(RGB(0x2E, 0x7D, 0xD1));
    grad->SetGradientDirection(gdHorizontalCenter);
    grad->SetBorderOuter(fsFlat);

    auto* grid = MakePanel(f.get(), 10, 115, "网格（点）");
    grid->SetShowGrid(true);
    grid->SetGridColor(RGB(0x99, 0x99, 0x99));
    grid->SetBorderOuter(fsGroove);

    auto* lines = MakePanel(f.get(), 190, 115, "网格（实线）");
    lines->SetShowGrid(true);
    lines->SetGridStyle(gsSolidLines);
    lines->SetGridXSize(16);
    lines->SetGridYSize(16);
    lines->SetGridColor(RGB(0xDD, 0xE4, 0xEE));
    lines->SetBorderOuter(fsBump);

    auto* disabled = MakePanel(f.get(), 370, 115, "已禁用（浮雕标题）");
    disabled->SetColor(vcl::clBtnFace);
    disabled->SetBorderOuter(fsStatus);
    // The embossed caption comes from the disabled state alone; no property asks for it.
    disabled->SetEnabled(false);

    auto* transparent = MakePanel(f.get(), 550, 115, "透明面板");
    // The form's pale blue-grey should show through in place of the white from MakePanel.
    transparent->SetTransparent(true);
    transparent->SetBorderOuter(fsFlat);

    // A dock site with two docked clients and their caption bars.
    auto* site = vcl::Create<TQlixPanel>(f.get());
    site->SetParent(f.get());
    site->SetBounds(10, 220, 350, 90);
    site->SetColor(vcl::clWhite);
    // Set before the clients are dropped, since a control accepts docked clients as a dock site.
    site->DockSite = true;
    for (const char* caption : {"企业列表", "申报记录"}) {
        // No parent is set on the clients: docking puts them into the site. The form owns them, so
        // nothing is freed here.
        auto* client = vcl::Create<vcl::TPanel>(f.get());
        client->SetCaption(caption);
        client->SetColor(RGB(0xF7, 0xF9, 0xFC));
        gallery::UseFont(*client, -12);
        // The rectangle is only the drop position asked for; the site arranges both clients within
        // its own 350 x 90.
        site->DockDrop(client, vcl::Bounds(0, 0, 100, 60));
    }

    // A scroll panel whose content is taller than it.
    auto* sp = vcl::Create<TQlixScrollPanel>(f.get());
    sp->SetParent(f.get());
    sp->SetBounds(370, 220, 350, 90);
    sp->SetColor(vcl::clWhite);
    sp->SetBorderOuter(fsFlat);
    // The labels start at 6, 30, 54, 78 and 102, and the last ends at 122, beyond the panel's
    // height of 90. With fewer than four there would be nothing to scroll.
    for (int i = 0; i < 5; ++i) {
        auto* l = vcl::Create<vcl::TLabel>(f.get());
        l->SetParent(sp);
        gallery::UseFont(*l, -13);
        l->SetCaption(std::to_string(i + 1) + ". 北京星河商贸有限公司 · 增值税申报");
        l->SetBounds(8, 6 + i * 24, 300, 20);
    }
    // The scroll range is refreshed with the new labels before a position is set, because a
    // position is held within the range known at that time.
    sp->VertScrollBar().Update();
    // 24 is the distance between two labels, so the list moves up by one row and the second label
    // takes the first one's place.
    sp->VertScrollBar().SetPosition(24);
    gallery::Grab(*f, png);
});

}  // namespace
