/*
 * Turns column settings and raw row values into what a grid shows and stores: cell text, style 4
 * colours, footer summaries and the input accepted by the in-place editor. These are free
 * functions that keep no changing state between calls. For a footer, Summarise reduces the rows to
 * one value and FooterCellText formats it, with DefaultFooterFormat filling in when the footer has
 * no format. For a percent edit, PercentDecimals yields the limit PercentKey needs,
 * ClampPercentText bounds the text as it changes and EditedValue prepares the result for the row.
 */
#include "controls/VSTGridCells.h"

#include <cmath>

#include <rtl/SysUtils.h>

namespace controls {

namespace {

bool Contains(const std::string& s, const char* sub) { return s.find(sub) != std::string::npos; }

bool IsBlank(const std::string& s) { return rtl::Trim(s).empty(); }

// FormatFloat of a text that holds a number; false leaves `text` unchanged.
bool FormatNumberText(const std::string& format, std::string& text) {
    double v = 0;
    if (!rtl::TryStrToFloat(text, v)) return false;
    text = rtl::FormatFloat(format, v);
    return true;
}

}  // namespace

std::string GridCellText(const TVSTColumn& c, const std::string& value, uint32_t index) {
    // Widened to 64 bits before adding, so the highest index gives 4294967296 instead of wrapping
    // to 0.
    if (c.ValueType == TValueType::vtSerialNumber) return std::to_string(static_cast<uint64_t>(index) + 1);
    std::string text = value;
    // The substitute goes in first, so the steps below treat it like a real value: it is
    // formatted, cut or mapped to yes/no as well.
    if (text.empty() && !c.EmptyDisplay.empty()) text = c.EmptyDisplay;
    if (c.ValueType == TValueType::vtBool)
        text = (text == "1" || rtl::SameText(text, "true") || text == "\xE6\x98\xAF") ? "\xE6\x98\xAF" : "\xE5\x90\xA6";
    // The mark must go before the number steps, or "12.5:red" would not parse. The cut is made at
    // the first colon of the text, which gives "12.5".
    for (const char* mark : {":red", ":purple", ":gray", ":green", ":other"}) {
        if (Contains(text, mark)) {
            text = text.substr(0, text.find(':'));
            break;
        }
    }
    // The second pass reads the output of the first, so the column's format decides the precision:
    // with "0.0", "2.34" becomes "2.3" and then "2.30". A text that is not a number passes through
    // unchanged.
    if (!c.FormatFloat.empty() && c.ValueType != TValueType::vtPercent && !IsBlank(text) && text != kNoValueText) {
        // The number in the column's format, then that again with thousands and two decimals.
        if (FormatNumberText(c.FormatFloat, text)) FormatNumberText("#,##0.00", text);
    }
    if (c.ValueType == TValueType::vtPercent && text != kNoValueText) {
        if (!IsBlank(text) && !c.FormatFloat.empty()) {
            // A trimmed copy is formatted, so a text that is not a number keeps its own blanks.
            // With "0.00", " 12.5 " becomes "12.50" and then "12.50%"; the value is not scaled by
            // 100.
            std::string t = rtl::Trim(text);
            if (FormatNumberText(c.FormatFloat, t)) text = t;
        }
        if (!IsBlank(text) && !Contains(text, "%")) text += "%";
    }
    return text;
}

// Writes `color` only when a mark is found, so a caller can fill in a default beforehand. With
// several marks in one value, the first in this chain wins.
bool MarkColor(const std::string& v, vcl::TColor& color) {
    if (Contains(v, ":red")) color = vcl::clRed;
    else if (Contains(v, ":purple")) color = 0x800080;
    else if (Contains(v, ":gray")) color = 0x808080;
    else if (Contains(v, ":green")) color = 32768;
    else if (Contains(v, ":other")) {
        // ":other?255" gives colour 255. A missing "?" or an unreadable number gives 0.
        const size_t q = v.find('?');
        color = q == std::string::npos ? 0 : rtl::StrToIntDef(v.substr(q + 1), 0);
    } else
        return false;
    return true;
}

vcl::TColor Style4Background(uint32_t rowIndex, bool selected) {
    if (selected) return kStyle4Selected;
    return (rowIndex % 2) ? kStyle4OddRow : kStyle4EvenRow;
}

// Later steps override earlier ones: a link column hides a red state, and an empty value with a
// substitute text is gray even in a link column.
vcl::TColor Style4TextColor(const TVSTColumn& c, const std::string& v, bool selected) {
    vcl::TColor color = selected ? kStyle4SelectedText : kStyle4Text;
    static const std::string kUndeclared = "\xE6\x9C\xAA\xE7\x94\xB3\xE6\x8A\xA5";               // 未申报
    static const std::string kUndeclaredReminder = "\xE6\x9C\xAA\xE7\x94\xB3\xE6\x8A\xA5\xE6\x8F\x90\xE9\x86\x92";  // 未申报提醒
    if (Contains(v, "\xE5\xA4\xB1\xE8\xB4\xA5") || Contains(v, "\xE9\x94\x99\xE8\xAF\xAF") ||  // 失败 错误
        (Contains(v, kUndeclared.c_str()) && v != kUndeclaredReminder))
        color = vcl::clRed;
    else
        MarkColor(v, color);
    if (c.IsBlueColumn || c.ValueType == TValueType::vtOpration) color = kLinkBlue;
    if (!c.EmptyDisplay.empty() && v.empty()) color = kEmptyDisplayGray;
    return color;
}

// ---- footer ------------------------------------------------------------------

std::string CurrencyPattern(const TCurrencySettings& cs) {
    std::string number = cs.Decimals > 0 ? ",0." + std::string(static_cast<size_t>(cs.Decimals), '0') : ",0";
    std::string sym = cs.Symbol;
    // FormatFloat reads a bare comma or point as a separator, so a symbol such as "Fr." is quoted
    // to stay literal.
    if (sym.find_first_of(",.") != std::string::npos) sym = "'" + sym + "'";
    // With "$" and two decimals the formats 0 to 3 give "$,0.00", ",0.00$", "$ ,0.00" and ",0.00
    // $". Other numbers behave like 0.
    switch (cs.Format) {
        case 1: return number + sym;
        case 2: return sym + " " + number;
        case 3: return number + " " + sym;
        default: return sym + number;
    }
}

std::string DefaultFooterFormat(uint8_t kind, TSummaryValueKind vk, const TCurrencySettings& cs) {
    if (kind == TVSTFooterColumn::fkCount) return "0";
    // For dates the result is a prefix and not a number pattern: FooterCellText puts the formatted
    // date behind it.
    if (vk == TSummaryValueKind::svDate) {
        switch (kind) {
            case TVSTFooterColumn::fkMin: return "MIN=";
            case TVSTFooterColumn::fkMax: return "MAX=";
            case TVSTFooterColumn::fkAverage: return "AVG=";
            default: return "";
        }
    }
    if (vk == TSummaryValueKind::svCurrency) {
        const std::string p = CurrencyPattern(cs);
        switch (kind) {
            // The section after ";" serves negative numbers and must write the sign itself: -5
            // with "$" shows as "-$5.00".
            case TVSTFooterColumn::fkSum: return p + ";-" + p;
            case TVSTFooterColumn::fkMin: return "MIN=" + p + ";MIN=-" + p;
            case TVSTFooterColumn::fkMax: return "MAX=" + p + ";MAX=-" + p;
            case TVSTFooterColumn::fkAverage: return "AVG=" + p + ";AVG=-" + p;
            default: return "";
        }
    }
    switch (kind) {
        case TVSTFooterColumn::fkSum: return "0.00;-0.00";
        case TVSTFooterColumn::fkMin: return "MIN=0.00;MIN=-0.00";
        case TVSTFooterColumn::fkMax: return "MAX=0.00;MAX=-0.00";
        case TVSTFooterColumn::fkAverage: return "AVG=0.00;AVG=-0.00";
        default: return "";
    }
}

// One pass gathers the sum, the extreme and whether all used values are dates; the kind then picks
// the result. A count returns early and never calls `valueAt`.
rtl::TPropValue Summarise(uint8_t kind, size_t rows, const std::function<rtl::TPropValue(size_t)>& valueAt) {
    if (kind == TVSTFooterColumn::fkNone) return {};
    if (kind == TVSTFooterColumn::fkCount) return rtl::TPropValue(static_cast<long long>(rows));
    double sum = 0, best = 0;
    bool any = false, dates = true;
    for (size_t i = 0; i < rows; ++i) {
        const rtl::TPropValue v = valueAt(i);
        if (v.IsEmpty()) continue;
        double d = 0;
        try {
            d = v.AsFloat();
        } catch (const rtl::EConvertError&) {
            continue;
        }
        // A single NaN or infinity would spoil the sum and every later comparison.
        if (!std::isfinite(d)) continue;
        dates = dates && v.type() == rtl::TPropValue::Type::DateTime;
        sum += d;
        // The first usable value seeds `best`, so the initial 0 cannot win: the minimum of 5 and 8
        // is 5.
        if (!any || (kind == TVSTFooterColumn::fkMin && d < best) || (kind == TVSTFooterColumn::fkMax && d > best)) best = d;
        any = true;
    }
    if (!rows) return {};
    double r = 0;
    switch (kind) {
        case TVSTFooterColumn::fkSum: r = sum; break;
        // Divides by all rows, including those skipped above: 10, an empty value and 20 give 30 /
        // 3 = 10.
        case TVSTFooterColumn::fkAverage: r = sum / static_cast<double>(rows); break;
        case TVSTFooterColumn::fkMin:
        case TVSTFooterColumn::fkMax:
            if (!any) return {};
            r = best;
            break;
        default: return {};
    }
    // One plain number among the dates turns the result into a number. A sum of dates is not a
    // date, so it stays a number too.
    if (any && dates && kind != TVSTFooterColumn::fkSum) return rtl::TPropValue::FromDateTime(r);
    return rtl::TPropValue(r);
}

std::string FooterCellText(const TVSTFooterColumn& f, const rtl::TPropValue& v, const TCurrencySettings& cs) {
    if (v.IsEmpty()) return "";
    if (f.Kind == TVSTFooterColumn::fkNone) return v.AsString();
    if (v.type() == rtl::TPropValue::Type::DateTime && f.Kind != TVSTFooterColumn::fkCount) {
        const std::string prefix = f.DisplayFormat.empty() ? DefaultFooterFormat(f.Kind, TSummaryValueKind::svDate, cs) : f.DisplayFormat;
        const rtl::TDateTime dt = v.AsDateTime();
        // The whole part counts days and the fraction is the time: 45000.5 shows date and time,
        // 45000 the date alone, 0.25 only "06:00:00".
        const double days = std::floor(dt);
        const bool hasTime = dt - days != 0, hasDate = days != 0;
        const char* fmt = !hasTime ? "yyyy-mm-dd" : !hasDate ? "hh:nn:ss" : "yyyy-mm-dd hh:nn:ss";
        return prefix + rtl::FormatDateTime(fmt, dt);
    }
    double d = 0;
    try {
        d = v.AsFloat();
    } catch (const rtl::EConvertError&) {
        // A summary supplied as plain text is shown as it stands.
        return v.AsString();
    }
    const std::string fmt = f.DisplayFormat.empty() ? DefaultFooterFormat(f.Kind, TSummaryValueKind::svOther, cs) : f.DisplayFormat;
    return rtl::FormatFloat(fmt, d);
}

// ---- in-place editing ----------------------------------------------------------

int PercentDecimals(const std::string& format) {
    // Counts every character behind the point: "0.00" gives 4 - 1 - 1 = 2, "0." gives 0.
    const size_t dot = format.find('.');
    if (dot == std::string::npos) return -1;
    return static_cast<int>(format.size() - dot - 1);
}

TEditKeyDecision PercentKey(const std::string& text, int caret, char32_t key, int decimals) {
    // Backspace is let through before the other tests, so it works when the decimals are full.
    if (key == 8) return {true, -1};
    const size_t dot = text.find('.');
    if (key == '.') {
        if (dot == std::string::npos) return {true, -1};
        // A second point is refused, but the caret steps behind the existing one: in "12.5" it
        // moves to 3.
        return {false, static_cast<int>(dot) + 1};
    }
    if (key < '0' || key > '9') return {false, -1};
    // The limit counts only behind the point: with two decimals and "12.50", a digit is accepted
    // at caret 2 and refused at caret 3.
    if (decimals >= 0 && dot != std::string::npos && caret > static_cast<int>(dot) &&
        static_cast<int>(text.size() - dot - 1) >= decimals)
        return {false, -1};
    return {true, -1};
}

bool TextLengthRefuses(char32_t key) {
    switch (key) {
        case '"': case '%': case '&': case '\'': case '(': case ')': case '/': case '[': case '\\': case ']': case '_':
            return true;
        default: return false;
    }
}

std::string ClampPercentText(const TVSTColumn& c, const std::string& text) {
    double v = 0;
    if (!rtl::TryStrToFloat(text, v)) return text;
    const long double lv = v;
    if (lv > c.MaxValue) return rtl::FloatToStr(static_cast<double>(c.MaxValue));
    // The default lower bound is the smallest positive value, not a bound
    // a user means: only a MinValue the column list gives applies.
    if (c.MinValueSet && lv < c.MinValue) return rtl::FloatToStr(static_cast<double>(c.MinValue));
    return text;
}

std::string EditedValue(const TVSTColumn& c, const std::string& editText) {
    std::string text = rtl::CopyChars(editText, 1, kEditMaxLength);
    if (c.ValueType != TValueType::vtPercent) return text;
    text = rtl::Trim(text);
    // Removes the sign GridCellText added for display. The second trim takes the blank before it,
    // so "12.5 %" is stored as "12.50" with the format "0.00".
    if (!text.empty() && text.back() == '%') text.pop_back();
    text = rtl::Trim(text);
    double v = 0;
    if (!text.empty() && !c.FormatFloat.empty() && rtl::TryStrToFloat(text, v)) text = rtl::FormatFloat(c.FormatFloat, v);
    return text;
}

}  // namespace controls
