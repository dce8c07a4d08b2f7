/*
 * Measures and paints one line of text pieces, each in its own font. An item made with a label
 * hands itself to that label, which owns it from then on. SetText on an item runs Layout, which
 * sizes the label to its items; Runs then decides from that size what each piece shows and where,
 * and Paint draws exactly those runs. TRichLabelCtrl relies on the order of the items: the caption
 * is item 0, the count's three pieces are items 1 to 3.
 */
#include "controls/RichLabel.h"

#include <algorithm>

#include <QString>

namespace controls {

namespace {

constexpr char kEllipsis[] = "...";

}  // namespace

// ---- item ----------------------------------------------------------------------

TRichItem::TRichItem(TRichLabel* owner) {
    Font.SetName("宋体");
    Font.SetColor(vcl::clBlack);
    Font.SetSize(9);
    Font.SetStyle(0);
    if (owner) {
        // The font comes before AddItem, which measures the item with it. AddItem also takes
        // ownership, so an item with an owner must be made with new and not deleted by its maker.
        Font = owner->Font();
        owner->AddItem(this);
    }
}

void TRichItem::SetText(const std::string& v) {
    FText = v;
    if (FOwner) FOwner->Layout();
}

int TRichItem::TextWidth() const {
    if (FOwner) return FOwner->MeasureWidth(FText, Font);
    vcl::TCanvas c;
    c.Font = Font;
    return c.TextWidth(FText);
}

int TRichItem::TextHeight() const {
    if (FOwner) return FOwner->MeasureHeight(FText, Font);
    vcl::TCanvas c;
    c.Font = Font;
    return c.TextHeight(FText);
}

// ---- label ---------------------------------------------------------------------

TRichLabel::TRichLabel(vcl::TComponent* AOwner) : vcl::TPaintBox(AOwner) {
    SetBounds(0, 0, 0, 0);
    if (auto* parent = dynamic_cast<vcl::TWinControl*>(AOwner)) SetParent(parent);
}

TRichLabel::~TRichLabel() = default;

int TRichLabel::AddItem(TRichItem* item) {
    // An item already held gives back its index, as a second entry would delete it twice. Only the
    // height grows here; the width waits for Layout.
    if (!item) return -1;
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item) return static_cast<int>(i);
    item->FOwner = this;
    FItems.emplace_back(item);
    const int h = item->TextHeight();
    if (h > Height()) SetHeight(h);
    return static_cast<int>(FItems.size()) - 1;
}

TRichItem* TRichLabel::Item(int index) const {
    if (index < 0 || index >= ItemCount()) return nullptr;
    return FItems[static_cast<std::size_t>(index)].get();
}

void TRichLabel::Clear() {
    // Deletes the items, so pointers got from Item end here. The label keeps its size.
    FItems.clear();
    Invalidate();
}

int TRichLabel::MeasureWidth(const std::string& text, const vcl::TFont& font) const {
    FMeasure.Font = font;
    return FMeasure.TextWidth(text);
}

int TRichLabel::MeasureHeight(const std::string& text, const vcl::TFont& font) const {
    FMeasure.Font = font;
    return FMeasure.TextHeight(text);
}

// Measures the whole prefix again for each added character. If the prefixes measure 8, 15 and 23,
// a room of 20 keeps two characters; a negative room keeps none.
std::string TRichLabel::FittingPrefix(const std::string& text, const vcl::TFont& font, int room) const {
    const QString s = QString::fromStdString(text);
    int end = 0;
    // Whole characters only: a surrogate pair stays together.
    for (int i = 0; i < s.size();) {
        const int next = i + (s[i].isHighSurrogate() && i + 1 < s.size() ? 2 : 1);
        if (MeasureWidth(s.left(next).toStdString(), font) > room) break;
        end = i = next;
    }
    return s.left(end).toStdString();
}

void TRichLabel::Layout() {
    int w = 0, h = 0;
    for (const auto& item : FItems) {
        w += item->TextWidth();
        h = std::max(h, item->TextHeight() + 1);
    }
    if (vcl::TWinControl* parent = Parent()) {
        // The parent limits the sum before the 5 pixels are added: texts of 40 and 30 give a width
        // of 75, or 65 in a parent 60 wide.
        w = std::min(w, parent->Width());
        h = std::min(h, parent->Height());
    }
    SetBounds(Left(), Top(), w + 5, h);
    Invalidate();
}

std::vector<TRichLabel::TRun> TRichLabel::Runs() const {
    std::vector<TRun> runs;
    int x = 0;
    const int width = ClientWidth();
    for (const auto& item : FItems) {
        const int tw = MeasureWidth(item->Text(), item->Font);
        const int th = MeasureHeight(item->Text(), item->Font);
        // Values other than 0 and 2 centre the text: a height of 20 and a text of 14 give y 3, or
        // 6 at the bottom.
        const int y = item->VAlign == 0 ? 0 : item->VAlign == 2 ? Height() - th : (Height() - th) / 2;
        if (x + tw > width) {
            // With width 100, x 60 and dots 9 wide, 31 pixels remain for text. When nothing fits,
            // the dots stand alone.
            const int room = width - MeasureWidth(kEllipsis, item->Font) - x;
            runs.push_back({item.get(), FittingPrefix(item->Text(), item->Font, room) + kEllipsis, x, y});
            break;
        }
        runs.push_back({item.get(), item->Text(), x, y});
        x += tw;
    }
    return runs;
}

void TRichLabel::Paint(vcl::TCanvas& canvas) {
    for (const TRun& run : Runs()) {
        canvas.Font = run.Item->Font;
        if (run.Item->Transparent) canvas.Brush.Style = vcl::TBrushStyle::bsClear;
        else {
            canvas.Brush.Style = vcl::TBrushStyle::bsSolid;
            canvas.Brush.Color = Color();
        }
        canvas.TextOut(run.X, run.Y, run.Text);
    }
    // Comes last, so what the inherited Paint draws lies over the text.
    vcl::TPaintBox::Paint(canvas);
}

// ---- caption with a count --------------------------------------------------------

TRichLabelCtrl::TRichLabelCtrl(vcl::TComponent* AOwner) : TRichLabel(AOwner) {}

TRichLabelCtrl::TRichLabelCtrl(vcl::TComponent* AOwner, vcl::TWinControl* Parent) : TRichLabel(AOwner) {
    if (Parent) SetParent(Parent);
}

TRichItem* TRichLabelCtrl::CaptionItem() {
    if (ItemCount() == 0) {
        auto* item = new TRichItem(this);
        // Applies a highlight that was set before the caption existed.
        if (FHighlight) item->Font.SetColor(vcl::clRed);
    }
    return Item(0);
}

void TRichLabelCtrl::TextChanged() { CaptionItem()->SetText(GetText()); }

void TRichLabelCtrl::SetHighlight(bool v) {
    FHighlight = v;
    if (TRichItem* caption = Item(0)) caption->Font.SetColor(v ? vcl::clRed : vcl::clBlack);
    Invalidate();
}

void TRichLabelCtrl::SetCount(int v) {
    // The pieces are not there yet. This is tested before the value, since FCount starts at 0 and
    // a first SetCount(0) must still add them.
    if (ItemCount() <= 1) {
        // Makes sure item 0 is the caption; otherwise "( " would take its place.
        CaptionItem();
        const char* const texts[] = {"( ", "", " )"};
        for (const char* t : texts) {
            auto* item = new TRichItem(this);
            item->Font.SetColor(vcl::clRed);
            item->SetText(t);
        }
        Item(2)->Font.SetStyle(vcl::fsUnderline);
    } else if (v == FCount) {
        return;
    }
    FCount = v;
    Item(2)->SetText(std::to_string(v));
}

}  // namespace controls
