// The grid view's cell decisions without pixels: cell texts, style-4
// colours, footer summaries and formats, and the editor's key rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VSTGridCells.h"

namespace {

using namespace controls;

// Builds a column with just the fields a case needs. An empty fmt means no number pattern, an
// empty empty means no replacement for blank cells.
TVSTColumn Col(TValueType vt, const std::string& fmt = "", const std::string& empty = "") {
    TVSTColumn c;
    c.ValueType = vt;
    c.FormatFloat = fmt;
    c.EmptyDisplay = empty;
    return c;
}

TEST(GridCells, CellTextTable) {
    // The text that stands for "no value". The number and percent columns must hand it through
    // without formatting it or adding a percent sign.
    const std::string dash = kNoValueText;
    struct Case {
        const char* name;
        TVSTColumn column;
        std::string value;
        std::string want;
    };
    // Worked examples: "1234.5" with pattern "0" is first rounded to 1235 and then grouped with
    // two decimals, giving "1,235.00". A colon matters only when the text carries a colour mark:
    // "12:30" stays whole, while "12:30:red" is cut at the first colon, so "30" goes along with
    // the mark.
    const std::vector<Case> cases = {
        {"plain", Col(TValueType::vtText), "abc", "abc"},
        {"empty display", Col(TValueType::vtText, "", "未填写"), "", "未填写"},
        {"bool 否", Col(TValueType::vtBool), "否", "否"},
        {"bool 0", Col(TValueType::vtBool), "0", "否"},
        {"bool TRUE", Col(TValueType::vtBool), "TRUE", "是"},
        {"bool 1", Col(TValueType::vtBool), "1", "是"},
        {"bool 是", Col(TValueType::vtBool), "是", "是"},
        {"green mark", Col(TValueType::vtText), "已申报:green", "已申报"},
        {"other mark", Col(TValueType::vtText), "异常:other?255", "异常"},
        {"cut at the first colon", Col(TValueType::vtText), "12:30:red", "12"},
        {"colon without mark stays", Col(TValueType::vtText), "12:30", "12:30"},
        {"format then thousands", Col(TValueType::vtNumber, "0"), "1234.5", "1,235.00"},
        {"format of a negative", Col(TValueType::vtNumber, "0.00"), "-1234.567", "-1,234.57"},
        {"format leaves no-value", Col(TValueType::vtNumber, "0.00"), dash, dash},
        {"format leaves blanks", Col(TValueType::vtNumber, "0.00"), "  ", "  "},
        {"format leaves non-numbers", Col(TValueType::vtNumber, "0.00"), "abc", "abc"},
        {"percent formatted", Col(TValueType::vtPercent, "0.00"), "12.5", "12.50%"},
        {"percent unformatted", Col(TValueType::vtPercent), "7", "7%"},
        {"percent keeps its sign", Col(TValueType::vtPercent, "0.00"), "12%", "12%"},
        {"percent no-value", Col(TValueType::vtPercent, "0.00"), dash, dash},
        {"percent empty", Col(TValueType::vtPercent, "0.00"), "", ""},
        {"serial number", Col(TValueType::vtSerialNumber), "ignored", "8"},
    };
    // Row 7 counts from zero, so the serial number column shows 8 and ignores its value.
    for (const Case& c : cases) EXPECT_EQ(GridCellText(c.column, c.value, 7), c.want) << c.name;
}

TEST(GridCells, Style4ColourTable) {
    TVSTColumn plain = Col(TValueType::vtText);
    TVSTColumn blue = plain;
    // The column's own colour outranks the wording of the cell: "失败" is red in a plain column and
    // stays link blue here.
    blue.IsBlueColumn = true;
    TVSTColumn link = Col(TValueType::vtOpration);
    TVSTColumn empty = Col(TValueType::vtText, "", "—");
    struct Case {
        const char* name;
        const TVSTColumn* column;
        std::string value;
        bool selected;
        vcl::TColor want;
    };
    // Order of precedence: failure words win over the selection, so a selected "错误" is still red,
    // while a selected "正常" takes the selected colour. "未申报" turns red, but not as part of
    // "未申报提醒". The number after "other?" may be decimal or hex with "$"; a text that is neither
    // gives 0. The green mark's 32768 is 0x008000.
    const std::vector<Case> cases = {
        {"normal", &plain, "正常", false, kStyle4Text},
        {"normal selected", &plain, "正常", true, kStyle4SelectedText},
        {"failure anywhere", &plain, "申报失败了", false, vcl::clRed},
        {"error", &plain, "错误", true, vcl::clRed},
        {"undeclared", &plain, "本月未申报", false, vcl::clRed},
        {"undeclared reminder alone", &plain, "未申报提醒", false, kStyle4Text},
        {"red mark", &plain, "x:red", false, vcl::clRed},
        {"purple mark", &plain, "x:purple", false, 0x800080},
        {"gray mark", &plain, "x:gray", false, 0x808080},
        {"green mark", &plain, "已申报:green", false, 32768},
        {"other 255", &plain, "x:other?255", false, 255},
        {"other hex", &plain, "x:other?$009900", false, 0x009900},
        {"other not a number", &plain, "x:other?abc", false, 0},
        {"blue column", &blue, "失败", false, kLinkBlue},
        {"operation link", &link, "查看", false, kLinkBlue},
        {"empty display", &empty, "", false, kEmptyDisplayGray},
        {"empty display with a value", &empty, "1", false, kStyle4Text},
    };
    for (const Case& c : cases) EXPECT_EQ(Style4TextColor(*c.column, c.value, c.selected), c.want) << c.name;
    // Rows 0 and 1 have different backgrounds, and selection replaces the row's own colour.
    EXPECT_EQ(Style4Background(0, false), 0xFFFFFF);
    EXPECT_EQ(Style4Background(1, false), 0xFAFAFA);
    EXPECT_EQ(Style4Background(1, true), 14677989);
}

// Starting the running value at 0 would give a minimum of 0 for the positives and a maximum of 0
// for the negatives, which the two lists are there to catch.
TEST(GridCells, FooterSummariesStartFromTheFirstValue) {
    // Wraps a list as the index-to-value function that Summarise takes. The list is captured by
    // copy, so a temporary such as over({}) stays valid inside the function.
    auto over = [](std::vector<rtl::TPropValue> values) {
        return [values](size_t i) { return values[i]; };
    };
    // The text "7" counts as a number: 5 + 2.5 + 7 = 14.5, and 14.5 / 3 gives the average 4.83.
    const std::vector<rtl::TPropValue> positives = {rtl::TPropValue(5.0), rtl::TPropValue(2.5), rtl::TPropValue("7")};
    const std::vector<rtl::TPropValue> negatives = {rtl::TPropValue(-5.0), rtl::TPropValue(-2.5), rtl::TPropValue(-7.0)};
    // "abc" and the empty value are left out of the sum, -1.5 + 4 = 2.5, yet the row count is
    // still 4.
    const std::vector<rtl::TPropValue> mixed = {rtl::TPropValue(-1.5), rtl::TPropValue("abc"), rtl::TPropValue(), rtl::TPropValue(4.0)};
    struct Case {
        const char* name;
        const std::vector<rtl::TPropValue>* values;
        uint8_t kind;
        std::string want;  // with the default format
    };
    const std::vector<Case> cases = {
        {"sum", &positives, TVSTFooterColumn::fkSum, "14.50"},
        {"minimum of positives", &positives, TVSTFooterColumn::fkMin, "MIN=2.50"},
        {"maximum of positives", &positives, TVSTFooterColumn::fkMax, "MAX=7.00"},
        {"count", &positives, TVSTFooterColumn::fkCount, "3"},
        {"average", &positives, TVSTFooterColumn::fkAverage, "AVG=4.83"},
        {"sum of negatives", &negatives, TVSTFooterColumn::fkSum, "-14.50"},
        {"minimum of negatives", &negatives, TVSTFooterColumn::fkMin, "MIN=-7.00"},
        {"maximum of negatives", &negatives, TVSTFooterColumn::fkMax, "MAX=-2.50"},
        {"average of negatives", &negatives, TVSTFooterColumn::fkAverage, "AVG=-4.83"},
        {"non-numbers left out of the sum", &mixed, TVSTFooterColumn::fkSum, "2.50"},
        {"non-numbers still count as rows", &mixed, TVSTFooterColumn::fkCount, "4"},
        {"minimum skips non-numbers", &mixed, TVSTFooterColumn::fkMin, "MIN=-1.50"},
    };
    for (const Case& c : cases) {
        TVSTFooterColumn f;
        f.Kind = c.kind;
        EXPECT_EQ(FooterCellText(f, Summarise(c.kind, c.values->size(), over(*c.values))), c.want) << c.name;
    }
    TVSTFooterColumn f;
    f.Kind = TVSTFooterColumn::fkSum;
    // The pattern carries its own caption and one decimal, so 12345.67 is rounded to 12,345.7.
    f.DisplayFormat = "合计:#,##0.0";
    EXPECT_EQ(FooterCellText(f, rtl::TPropValue(12345.67)), "合计:12,345.7");
    // No rows give an empty value, not 0, and an empty value leaves the cell blank without even
    // the caption.
    EXPECT_TRUE(Summarise(TVSTFooterColumn::fkSum, 0, over({})).IsEmpty());
    EXPECT_EQ(FooterCellText(f, rtl::TPropValue()), "");
    // Dates: the format text, then the date (or time) alone.
    std::vector<rtl::TPropValue> dates = {rtl::TPropValue::FromDateTime(45300.0), rtl::TPropValue::FromDateTime(45290.0)};
    f.Kind = TVSTFooterColumn::fkMin;
    // Back to the default format; the caption set above would otherwise carry over.
    f.DisplayFormat.clear();
    EXPECT_EQ(FooterCellText(f, Summarise(f.Kind, 2, over(dates))), "MIN=2023-12-30");
    EXPECT_EQ(FooterCellText(f, rtl::TPropValue::FromDateTime(0.5)), "MIN=12:00:00");
}

TEST(GridCells, DefaultFooterFormatTable) {
    TCurrencySettings yuan;  // ¥, 2 decimals, before
    // The fields are symbol, decimals and position. Position 3 puts the symbol behind the number
    // after a space, position 2 in front of it with a space.
    TCurrencySettings after{"元", 0, 3};
    // The dot in the symbol would be read as a decimal point inside a number pattern, so the
    // expected format quotes it as 'R.'.
    TCurrencySettings dotted{"R.", 1, 2};
    struct Case {
        uint8_t kind;
        TSummaryValueKind vk;
        TCurrencySettings cs;
        std::string want;
    };
    // The part after the semicolon is the pattern for negatives. For dates there is no number
    // pattern: the average is left with its "AVG=" caption alone and the sum with nothing, while a
    // count is a plain number whatever the column holds.
    const std::vector<Case> cases = {
        {TVSTFooterColumn::fkSum, TSummaryValueKind::svOther, yuan, "0.00;-0.00"},
        {TVSTFooterColumn::fkMin, TSummaryValueKind::svOther, yuan, "MIN=0.00;MIN=-0.00"},
        {TVSTFooterColumn::fkCount, TSummaryValueKind::svDate, yuan, "0"},
        {TVSTFooterColumn::fkSum, TSummaryValueKind::svDate, yuan, ""},
        {TVSTFooterColumn::fkAverage, TSummaryValueKind::svDate, yuan, "AVG="},
        {TVSTFooterColumn::fkSum, TSummaryValueKind::svCurrency, yuan, "¥,0.00;-¥,0.00"},
        {TVSTFooterColumn::fkMax, TSummaryValueKind::svCurrency, after, "MAX=,0 元;MAX=-,0 元"},
        {TVSTFooterColumn::fkSum, TSummaryValueKind::svCurrency, dotted, "'R.' ,0.0;-'R.' ,0.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(DefaultFooterFormat(c.kind, c.vk, c.cs), c.want);
}

TEST(GridCells, EditorKeyRules) {
    // caret counts the characters to its left. A moveTo of -1 means the caret stays where it is.
    struct Case {
        std::string text;
        int caret;
        char32_t key;
        int decimals;
        bool accept;
        int moveTo;
    };
    // In "12.5" the point has index 2, so a second point is refused and the caret goes to 3. In
    // "12.50" both decimals are taken: a digit at the end is refused, one at caret 1 is accepted.
    const std::vector<Case> cases = {
        {"12", 2, '3', 2, true, -1},
        {"12", 2, '.', 2, true, -1},
        {"12.5", 1, '.', 2, false, 3},  // a second point moves past the first
        {"12.50", 5, '1', 2, false, -1},  // decimals used up
        {"12.50", 1, '1', 2, true, -1},   // digits before the point still go in
        {"12.5", 4, '1', -1, true, -1},   // no bound without a pattern
        {"12", 2, 'a', 2, false, -1},
        {"12", 2, '-', 2, false, -1},
        {"12", 2, 8, 2, true, -1},  // backspace
    };
    for (const Case& c : cases) {
        const TEditKeyDecision d = PercentKey(c.text, c.caret, c.key, c.decimals);
        EXPECT_EQ(d.Accept, c.accept) << c.text << " " << static_cast<int>(c.key);
        EXPECT_EQ(d.MoveCaretTo, c.moveTo) << c.text << " " << static_cast<int>(c.key);
    }
    EXPECT_EQ(PercentDecimals("0.00"), 2);
    // A pattern without a decimal part gives -1, which PercentKey takes as "no bound" and not as
    // "no decimals".
    EXPECT_EQ(PercentDecimals("0"), -1);
    for (char32_t k : std::u32string(U"\"%&'()/[\\]_")) EXPECT_TRUE(TextLengthRefuses(k)) << static_cast<int>(k);
    for (char32_t k : std::u32string(U"a1-,.中 ")) EXPECT_FALSE(TextLengthRefuses(k)) << static_cast<int>(k);

    TVSTColumn pct = Col(TValueType::vtPercent, "0.00");
    pct.MaxValue = 100;
    EXPECT_EQ(ClampPercentText(pct, "150"), "100");
    EXPECT_EQ(ClampPercentText(pct, "0"), "0") << "the default lower bound is no bound";
    // MinValue counts only together with MinValueSet, which tells a chosen bound from the default.
    pct.MinValue = 5;
    pct.MinValueSet = true;
    EXPECT_EQ(ClampPercentText(pct, "2.5"), "5");
    EXPECT_EQ(ClampPercentText(pct, "50"), "50");
    // An emptied field stays empty; clamping it would put 5 in a cell the user has cleared.
    EXPECT_EQ(ClampPercentText(pct, ""), "");
    // Blanks and the percent sign are removed before the pattern is applied, so the stored value
    // is a bare number. GridCellText adds the sign again for display.
    EXPECT_EQ(EditedValue(pct, " 12.5% "), "12.50");
    EXPECT_EQ(EditedValue(pct, "12.5%"), "12.50");
    EXPECT_EQ(EditedValue(pct, ""), "");
    // In a text column the percent sign is part of the text and stays.
    EXPECT_EQ(EditedValue(Col(TValueType::vtText), "12.5%"), "12.5%");
}

}  // namespace
