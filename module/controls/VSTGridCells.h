#pragma once
// What the grid view decides about one cell, without pixels: the text shown
// for a row's value, the colours of style 4, the footer summaries and their
// texts, and the key rules of the in-place editor.

#include <cstdint>
#include <functional>
#include <string>

#include <rtl/Rtti.h>
#include <vcl/Graphics.h>

#include "controls/VSTGridColumns.h"

namespace controls {

// The text a data source writes for "no value" (em dash, blank, em dash).
inline constexpr const char* kNoValueText = "\xE2\x80\x94 \xE2\x80\x94";

// The text of a cell from the row's value under the column's name; `index`
// is the node's position (serial-number columns show index + 1).
std::string GridCellText(const TVSTColumn& column, const std::string& value, uint32_t index);

// Status colour carried by a value ("...:red", ":purple", ":gray", ":green",
// ":other?N"); false when the value carries none.
bool MarkColor(const std::string& value, vcl::TColor& color);

// Style 4: row background (zebra rows; the first selected row highlighted)
// and the cell's text colour from the raw value.
inline constexpr vcl::TColor kStyle4OddRow = 0xFAFAFA;
inline constexpr vcl::TColor kStyle4EvenRow = 0xFFFFFF;
inline constexpr vcl::TColor kStyle4Selected = 14677989;
inline constexpr vcl::TColor kStyle4Text = 5592405;
inline constexpr vcl::TColor kStyle4SelectedText = 0x333333;
inline constexpr vcl::TColor kLinkBlue = 11761988;
inline constexpr vcl::TColor kEmptyDisplayGray = 0xC0C0C0;
vcl::TColor Style4Background(uint32_t rowIndex, bool selected);
vcl::TColor Style4TextColor(const TVSTColumn& column, const std::string& rawValue, bool selected);

// ---- footer ----
// The locale's currency settings (symbol, decimals, position 0-3).
struct TCurrencySettings {
    std::string Symbol = "\xC2\xA5";  // ¥
    int Decimals = 2;
    int Format = 0;  // 0 before, 1 after, 2 before with a blank, 3 after with a blank
};
enum class TSummaryValueKind { svOther, svCurrency, svDate };
// The locale's currency pattern for FormatFloat (",0.00" with the symbol placed).
std::string CurrencyPattern(const TCurrencySettings& cs);
// The display format of a footer kind when the footer column has none.
std::string DefaultFooterFormat(uint8_t kind, TSummaryValueKind valueKind, const TCurrencySettings& cs = {});
// Sum, minimum, maximum, count or average of `rows` values; values that are
// not numbers are left out of sums and extremes (they still count as rows).
// Minimum and maximum start from the first value.
rtl::TPropValue Summarise(uint8_t kind, size_t rows, const std::function<rtl::TPropValue(size_t)>& valueAt);
// The footer cell's text for a summary value.
std::string FooterCellText(const TVSTFooterColumn& footer, const rtl::TPropValue& value, const TCurrencySettings& cs = {});

// ---- in-place editing ----
inline constexpr int kEditMaxLength = 1024;
inline constexpr int kTextLengthMax = 40;
// Decimals a percent column accepts (characters after "." of FormatFloat), -1 for any.
int PercentDecimals(const std::string& formatFloat);
struct TEditKeyDecision {
    bool Accept = false;
    int MoveCaretTo = -1;  // when not accepted: where the caret goes (-1: stays)
};
// A key typed into a percent cell at `caret` (characters) of `text`.
TEditKeyDecision PercentKey(const std::string& text, int caret, char32_t key, int decimals);
// Characters a text-length cell refuses.
bool TextLengthRefuses(char32_t key);
// A percent text bounded by the column's MinValue/MaxValue (unchanged when
// it is not a number or lies within).
std::string ClampPercentText(const TVSTColumn& column, const std::string& text);
// The value written into the row when editing ends.
std::string EditedValue(const TVSTColumn& column, const std::string& editText);

}  // namespace controls
