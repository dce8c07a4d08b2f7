// The ring charts, the floating progress figure and the rich labels.

#include "Gallery.h"

#include <QFont>
#include <QPainter>

#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>

#include "controls/GDIplusCake.h"
#include "controls/ProgressCake.h"
#include "controls/RichLabel.h"

namespace {

using namespace controls;
using vcl::RGB;

// The parent is also the owner, so the label is freed with it and callers may ignore the returned
// pointer.
vcl::TLabel* Caption(vcl::TWinControl* parent, const std::string& text, int x, int y, int w) {
    auto* l = vcl::Create<vcl::TLabel>(parent);
    l->SetParent(parent);
    gallery::UseFont(*l, -13, RGB(0x33, 0x33, 0x33));
    l->SetCaption(text);
    l->SetBounds(x, y, w, 20);
    return l;
}

// Puts three rings with their figures in the upper row and four plain rings below. The upper step
// of 235 gives 20, 255 and 490, and the last texts end at 490 + 110 + 110 = 710, just inside the
// width of 720.
gallery::Register rings("controls-ring-chart", [](const std::string& png) {
    vcl::Owned<vcl::TForm> f(vcl::Create<vcl::TForm>(nullptr));
    f->SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    f->SetColor(vcl::clWhite);
    f->SetBounds(0, 0, 720, 300);
    // The home page's three declaration rings: used share, total in the middle.
    struct Tax {
        const char* title;
        vcl::TColor used;
        int total, position;
    } taxes[] = {{"本月增值税", 8176433, 36, 75}, {"本月财务报表", 4175357, 36, 25}, {"本月企业所得税", 13814855, 12, 0}};
    int x = 20;
    for (const Tax& t : taxes) {
        Caption(f.get(), t.title, x, 12, 200);
        auto* cake = vcl::Create<TGDIplusCakeKestra>(f.get());
        cake->SetParent(f.get());
        cake->SetBounds(x, 40, 98, 98);
        cake->SetRingSize(9);
        cake->SetColorUsed(t.used);
        cake->SetTotal(t.total);
        cake->SetPosition(t.position);
        gallery::UseFont(*cake, -12);
        cake->SetTotalFontSize(26);
        cake->SetPromptFontSize(13);
        cake->SetTotalOffset(8);
        cake->SetPromptOffset(18);
        cake->SetTotalFontColor(RGB(0x33, 0x33, 0x33));
        // Multiplies before dividing, because 75 / 100 alone would be 0 in integers. For 36 at 75
        // this gives 2700 / 100 = 27 declared.
        Caption(f.get(), "已申报  " + std::to_string(t.total * t.position / 100), x + 110, 66, 110);
        // Subtracts the same truncated figure instead of working out the other share, so the two
        // texts add up to the total even when the division is not exact: 36 - 27 = 9.
        Caption(f.get(), "未申报  " + std::to_string(t.total - t.total * t.position / 100), x + 110, 92, 110);
        x += 235;
    }
    // The plain ring at 0, 25, 60 and 100, with the default colours.
    x = 20;
    // Covers both ends of the range, where an arc is empty or closes on itself, and two values
    // between.
    for (int pos : {0, 25, 60, 100}) {
        auto* cake = vcl::Create<TGDIplusCake>(f.get());
        cake->SetParent(f.get());
        cake->SetBounds(x, 170, 100, 100);
        cake->SetPosition(pos);
        Caption(f.get(), "进度 " + std::to_string(pos) + "%", x + 22, 274, 100);
        x += 170;
    }
    gallery::Grab(*f, png);
});

gallery::Register cake("progress-cake", [](const std::string& png) {
    // The object lives on the stack, so its form is gone when the shot returns. The attribute is
    // set before the first progress, to keep that form off a real screen.
    TProgressCake cake;
    cake.Form()->Widget()->setAttribute(Qt::WA_DontShowOnScreen, true);
    cake.SetProgress(42, "正在备份企业数据到云端：北京星河商贸有限公司（3/7）");
    // The figure over a window of the application, as it floats there.
    QImage page(cake.Image().width(), cake.Image().height(), QImage::Format_RGB32);
    page.fill(QColor(0xEE, 0xF2, 0xF7));
    QPainter p(&page);
    p.fillRect(QRect(0, 0, page.width(), 36), QColor(0x2E, 0x7D, 0xD1));
    QFont font(QString::fromStdString(vcl::SubstituteFontName("微软雅黑")));
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(QColor(0xAA, 0xAA, 0xAA));
    // Rows of text go under the figure to show how its transparent parts blend with what lies
    // behind.
    for (int y = 60; y < page.height(); y += 28) p.drawText(20, y, "企业名称  纳税人识别号  申报状态  ……");
    // Drawn last, over the finished page, and before HideProgress is called.
    p.drawImage(0, 0, cake.Image());
    p.end();
    cake.HideProgress();
    vcl::TBitmap bmp;
    bmp.Assign(page);
    gallery::Save(bmp, png);
});

gallery::Register richLabels("controls-rich-label", [](const std::string& png) {
    vcl::Owned<vcl::TForm> f(vcl::Create<vcl::TForm>(nullptr));
    f->SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    f->SetColor(vcl::clWhite);
    f->SetBounds(0, 0, 420, 150);
    auto* tabs = vcl::Create<vcl::TPanel>(f.get());
    tabs->SetParent(f.get());
    tabs->SetBounds(0, 0, 420, 36);
    tabs->SetColor(RGB(0xF2, 0xF5, 0xFA));
    // Three tabs with counts, the first selected.
    int left = 10;
    // The trailing spaces in the captions keep the name apart from the count that follows it.
    const std::pair<const char*, int> names[] = {{"全部  ", 12}, {"已反馈  ", 7}, {"未反馈  ", 5}};
    for (const auto& [name, count] : names) {
        // Takes the form as owner and the tab panel as parent, so the positions below count from
        // the panel's corner.
        auto* tab = vcl::Create<TRichLabelCtrl>(f.get(), tabs);
        gallery::UseFont(*tab, -12, vcl::clBlack);
        tab->SetCaption(name);
        tab->SetCount(count);
        // True for the first tab only: left starts at 10 and grows by at least 10 with each tab.
        tab->SetSelected(left == 10);
        // The label's own width is read after font, caption, count and selection are set, since
        // they decide how much room the text needs. The next tab starts 10 pixels past that width,
        // so longer captions move the later tabs along.
        tab->SetBounds(left, 8, tab->Width(), tab->Height());
        left += tab->Width() + 10;
    }
    // Pieces in fonts of their own, aligned top, centre and bottom.
    auto* mixed = vcl::Create<TRichLabel>(f.get());
    gallery::UseFont(*mixed, -12, vcl::clBlack);
    // Starts with no extent; the size has to come from the pieces added below.
    mixed->SetBounds(10, 50, 0, 0);
    const struct {
        const char* text;
        int height;
        vcl::TColor color;
        vcl::TFontStyles style;
        uint8_t align;
    } pieces[] = {{"申报期限：", -12, vcl::clBlack, 0, 1},
                  {"2027-01-15", -18, RGB(0x2E, 0x7D, 0xD1), vcl::fsBold, 1},
                  {" 剩余", -12, vcl::clGray, 0, 0},
                  {"15", -18, vcl::clRed, vcl::fsBold, 1},
                  {"天", -12, vcl::clGray, 0, 2}};
    for (const auto& piece : pieces) {
        // The item is given its label on construction and is not deleted here. Items are added in
        // reading order, which makes one line out of five pieces.
        auto* item = new TRichItem(mixed);
        // The font is set piece by piece, before the text, so that a large bold figure can stand
        // beside small grey words.
        gallery::UseFont(item->Font, piece.height, piece.color, piece.style);
        item->VAlign = piece.align;
        item->SetText(piece.text);
    }
    // A caption wider than its panel, cut with "..." between characters.
    auto* narrow = vcl::Create<vcl::TPanel>(f.get());
    narrow->SetParent(f.get());
    narrow->SetBounds(10, 100, 220, 30);
    narrow->SetColor(RGB(0xFF, 0xF8, 0xE1));
    auto* cut = vcl::Create<TRichLabelCtrl>(f.get(), narrow);
    gallery::UseFont(*cut, -13, vcl::clBlack);
    cut->SetCaption("北京星河商贸有限公司第三分公司（朝阳区）年度汇算清缴");
    // Only the width is forced, to 200 inside a panel of 220, which is too narrow for the caption
    // at this font. The height is the one the label already has.
    cut->SetBounds(4, 6, 200, cut->Height());
    gallery::Grab(*f, png);
});

}  // namespace
