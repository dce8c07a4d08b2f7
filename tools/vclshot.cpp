// vclshot <out.png>: renders a sample form of the component layer to a PNG.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "xphollin/XPHollin.h"

#include <QApplication>

#include <cstdlib>
#include <exception>
#include <iostream>

using namespace vcl;

namespace {

// Overwrites face, height, colour and style together, so an argument left out resets that
// attribute to clWindowText or no style instead of keeping the old value. Heights are negative in
// this program: in VCL terms that gives the character height in pixels without internal leading.
void UseFont(TControl& c, int height, TColor color = clWindowText, TFontStyles style = 0) {
    c.Font().SetName("微软雅黑");
    c.Font().SetHeight(height);
    c.Font().SetColor(color);
    c.Font().SetStyle(style);
}

// Owner and parent are separate roles: the owner frees the component, while the parent is the
// window it is drawn in and positioned against. T needs a constructor taking a TComponent*. The
// returned pointer is non-owning, so callers must not delete it.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, const std::string& name) {
    auto* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    return c;
}

// The form becomes the owner even when the label sits on a panel; x and y count from the parent's
// corner, not the form's.
TLabel* AddLabel(TForm* f, TWinControl* parent, const std::string& name, const std::string& caption, int x, int y,
                 int height = -13, TColor color = RGB(0x46, 0x46, 0x46), TFontStyles style = 0) {
    auto* l = Make<TLabel>(f, parent, name);
    UseFont(*l, height, color, style);
    l->SetCaption(caption);
    l->SetLeft(x);
    l->SetTop(y);
    return l;
}

// Builds the whole form in its constructor, with no event handlers, so a new instance is ready to
// be rendered.
class TfrmSample : public TForm {
public:
    explicit TfrmSample(TComponent* owner) : TForm(owner) {
        SetCaption("批量申报");
        // Without a border or title bar, the full 720 by 440 is available to the panels.
        SetBorderStyle(TFormBorderStyle::bsNone);
        SetBounds(0, 0, 720, 440);
        SetColor(clWhite);
        UseFont(*this, -12);
        // Holds back alignment while panels are added and sized, so they are laid out together at
        // the matching EnableAlign at the end. The two calls must stay paired.
        DisableAlign();

        auto* pnlTop = Make<TPanel>(this, this, "pnlTop");
        pnlTop->SetBevelOuter(TBevelCut::bvNone);
        // TColor keeps blue in the high byte, so $B37944 is RGB(0x44, 0x79, 0xB3), a blue.
        pnlTop->SetColor(11761988);  // $B37944
        pnlTop->SetHeight(50);
        pnlTop->SetAlign(TAlign::alTop);
        AddLabel(this, pnlTop, "lblTitle", "批量申报 · 税款所属期：2025年12月", 16, 12, -18, clWhite, fsBold);

        auto* pnlLeft = Make<TPanel>(this, this, "pnlLeft");
        pnlLeft->SetBevelOuter(TBevelCut::bvNone);
        pnlLeft->SetColor(0xF2F2F2);
        pnlLeft->SetWidth(150);
        pnlLeft->SetAlign(TAlign::alLeft);
        const char* items[] = {"企业列表", "申报查询", "缴款记录", "报表统计", "发票管理"};
        // The bound must match the number of entries in items. Captions are 36 pixels apart, at y
        // = 20, 56, 92, 128 and 164, and the first is bold in the title bar's colour to look
        // selected.
        for (int i = 0; i < 5; ++i)
            AddLabel(this, pnlLeft, "lblMenu" + std::to_string(i), items[i], 24, 20 + i * 36, -14,
                     i == 0 ? TColor(11761988) : RGB(0x33, 0x33, 0x33), i == 0 ? TFontStyles(fsBold) : TFontStyles(0));

        auto* pnlBottom = Make<TPanel>(this, this, "pnlBottom");
        pnlBottom->SetBevelOuter(TBevelCut::bvNone);
        pnlBottom->SetColor(14677989);
        pnlBottom->SetHeight(48);
        pnlBottom->SetAlign(TAlign::alBottom);
        auto* btnOk = Make<xphollin::TModalSpeedButton>(this, pnlBottom, "btnOk");
        btnOk->SetCaption("确定");
        btnOk->SetColor(11761988);
        UseFont(*btnOk, -13, clWhite);
        btnOk->SetBounds(470, 10, 90, 28);
        auto* btnCancel = Make<TButton>(this, pnlBottom, "btnCancel");
        btnCancel->SetCaption("取消");
        UseFont(*btnCancel, -13);
        // Starts 10 pixels after btnOk, which ends at 470 + 90 = 560.
        btnCancel->SetBounds(470 + 100, 10, 90, 28);

        auto* pnlClient = Make<TPanel>(this, this, "pnlClient");
        pnlClient->SetBevelOuter(TBevelCut::bvNone);
        pnlClient->SetColor(clWhite);
        pnlClient->SetBorderWidth(12);
        // Takes what the other three panels leave: 720 - 150 = 570 wide and 440 - 50 - 48 = 342
        // high.
        pnlClient->SetAlign(TAlign::alClient);

        auto* hint = Make<TPanel>(this, pnlClient, "pnlHint");
        hint->SetBevelOuter(TBevelCut::bvNone);
        hint->SetColor(RGB(0xFF, 0xF4, 0xE0));
        hint->SetHeight(30);
        // Aligned inside the 12 pixel border, the hint spans y = 12 to 42, so the hand-placed rows
        // below it start at 58.
        hint->SetAlign(TAlign::alTop);
        hint->SetCaption("  提示：请核对企业信息后再发送报表。");
        hint->SetAlignment(TAlignment::taLeftJustify);
        UseFont(*hint, -12, RGB(0xB0, 0x60, 0x00));

        AddLabel(this, pnlClient, "lblSH", "税号：", 24, 64);
        auto* edtSH = Make<xphollin::TXPHolinEditEx>(this, pnlClient, "edtSH");
        UseFont(*edtSH, -13);
        edtSH->SetBounds(110, 58, 260, 28);
        // The hint shows only while the edit is empty, so no text is set here; edtQymc below shows
        // the filled state.
        edtSH->SetTextHint("请输入纳税人识别号");

        AddLabel(this, pnlClient, "lblQymc", "企业名称：", 24, 104);
        auto* edtQymc = Make<xphollin::TXPHolinEditEx>(this, pnlClient, "edtQymc");
        UseFont(*edtQymc, -13);
        edtQymc->SetBounds(110, 98, 260, 28);
        edtQymc->SetText("北京示例科技有限公司");

        AddLabel(this, pnlClient, "lblSbzl", "申报种类：", 24, 144);
        auto* cbb = Make<xphollin::TXPHollinComboBoxEx>(this, pnlClient, "cbbSbzl");
        UseFont(*cbb, -13);
        cbb->SetStyle(TComboBoxStyle::csDropDownList);
        cbb->AddItem("增值税及附加税费申报", "10101");
        cbb->AddItem("企业所得税月(季)度申报", "10104");
        // Has to follow the AddItem calls, since index 0 does not exist in an empty list. A
        // csDropDownList box takes no typed text, so this selection supplies what is displayed.
        cbb->SetItemIndex(0);
        cbb->SetBounds(110, 138, 260, 28);

        auto* chk = Make<xphollin::TXPHollinCheckBox>(this, pnlClient, "chkAll");
        chk->SetCaption("全选已申报企业");
        UseFont(*chk, -13);
        chk->SetChecked(true);
        chk->SetBounds(110, 178, 200, 22);

        auto* shape = Make<TShape>(this, pnlClient, "shpLine");
        shape->Pen().Color = RGB(0xD9, 0xDA, 0xD9);
        shape->Brush().Style = TBrushStyle::bsClear;
        shape->SetBounds(24, 214, 500, 1);

        AddLabel(this, pnlClient, "lblProgress", "发送进度：", 24, 232);
        auto* gauge = new TGauge(this);
        gauge->SetName("ggProgress");
        gauge->SetParent(pnlClient);
        gauge->ForeColor = 10459406;
        gauge->BackColor = RGB(0xEE, 0xEE, 0xEE);
        UseFont(*gauge, -12, clWhite);
        gauge->SetBounds(110, 232, 367, 16);
        gauge->SetProgress(62);

        auto* link = AddLabel(this, pnlClient, "lblLink", "查看详细信息", 400, 64, -13, 11761988);
        // Replaces the whole style set, which is harmless here because AddLabel left it empty.
        link->Font().SetStyle(fsUnderline);
        link->SetCursor(crHandPoint);

        EnableAlign();
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vclshot <out.png>\n";
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_FONT_DPI", "96", 0);
    // Qt reads the platform and DPI variables during construction, so they must be set before this
    // line. The final 0 in setenv keeps values the caller has already exported.
    QApplication app(argc, argv);
    try {
        // A null owner means no component will free the form, so Owned does. Its scope lies inside
        // the try block, which destroys the form before app, as Qt widgets require.
        Owned<TfrmSample> form(Create<TfrmSample>(nullptr));
        GrabToPng(*form, argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "vclshot: " << e.what() << "\n";
        // Exit status 1 reports a failure while building or rendering; 2 is kept for wrong usage.
        return 1;
    }
    return 0;
}
