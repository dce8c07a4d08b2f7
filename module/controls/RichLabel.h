#pragma once
// TRichLabel: one line of text pieces (TRichItem), each in a font of its
// own, drawn left to right; the first piece that would pass the label's
// right edge is cut to the characters that fit and ends with "...", and
// nothing after it is drawn. Characters are never cut in half: a multi-byte
// character is measured and kept as one.
//
// TRichLabelCtrl: a caption, red while selected, optionally followed by a
// red count in brackets ("( 7 )", the number underlined), as tab captions
// with a number of pending items.

#include <memory>
#include <string>
#include <vector>

#include <vcl/Controls.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Graphics.h>

namespace controls {

class TRichLabel;

class TRichItem {
public:
    // Added to `owner` at once (when given); the font starts as the label's.
    explicit TRichItem(TRichLabel* owner);

    const std::string& Text() const { return FText; }
    // Lays the label out again.
    void SetText(const std::string& v);
    vcl::TFont Font;
    bool Transparent = true;
    // 0 top, 1 centre, 2 bottom.
    uint8_t VAlign = 1;
    TRichLabel* Owner() const { return FOwner; }

    int TextWidth() const;
    int TextHeight() const;

private:
    friend class TRichLabel;
    std::string FText;
    TRichLabel* FOwner = nullptr;
};

class TRichLabel : public vcl::TPaintBox {
public:
    explicit TRichLabel(vcl::TComponent* AOwner);
    ~TRichLabel() override;

    // Takes the item over; returns its index. The label grows to the item's
    // height when that is taller.
    int AddItem(TRichItem* item);
    int ItemCount() const { return static_cast<int>(FItems.size()); }
    // nullptr when out of range.
    TRichItem* Item(int index) const;
    void Clear();

    // Width: the items' text widths summed, height: the tallest text + 1,
    // both kept within the parent's size; then 5 more pixels of width.
    void Layout();
    // Measures with `font` as the label's canvas does.
    int MeasureWidth(const std::string& text, const vcl::TFont& font) const;
    int MeasureHeight(const std::string& text, const vcl::TFont& font) const;
    // The leading characters of `text` that fit into `room` pixels in `font`.
    std::string FittingPrefix(const std::string& text, const vcl::TFont& font, int room) const;

    // What painting draws: each piece's text (cut with "..." where the line
    // ends) and where it starts.
    struct TRun {
        const TRichItem* Item = nullptr;
        std::string Text;
        int X = 0;
        int Y = 0;
    };
    std::vector<TRun> Runs() const;

protected:
    void Paint(vcl::TCanvas& canvas) override;

    std::vector<std::unique_ptr<TRichItem>> FItems;
    mutable vcl::TCanvas FMeasure;
};

class TRichLabelCtrl : public TRichLabel {
public:
    explicit TRichLabelCtrl(vcl::TComponent* AOwner);
    TRichLabelCtrl(vcl::TComponent* AOwner, vcl::TWinControl* Parent);

    bool Highlight() const { return FHighlight; }
    // The caption's font turns red when on, black when off.
    void SetHighlight(bool v);
    bool Selected() const { return FHighlight; }
    void SetSelected(bool v) { SetHighlight(v); }
    int Count() const { return FCount; }
    // The first time adds "( ", the number (underlined) and " )" in red after
    // the caption; later values only change the number.
    void SetCount(int v);

protected:
    // The caption becomes the first item's text (the item is made when the
    // label has none).
    void TextChanged() override;
    TRichItem* CaptionItem();

    bool FHighlight = false;
    int FCount = 0;
};

}  // namespace controls
