// The cells of a sheet read or to write, and number texts. Built into the
// workbook library and into its file formats library (Formats.cpp).

#include <cmath>
#include <cstdio>

#include "Internal.h"

namespace xls {

namespace detail {

void PutCell(std::vector<std::vector<std::string>>& rows, int row, int col, std::string text) {
    if (row < 0 || col < 0) return;
    if (static_cast<size_t>(row) >= rows.size()) rows.resize(row + 1);
    auto& r = rows[row];
    if (static_cast<size_t>(col) >= r.size()) r.resize(col + 1);
    r[col] = std::move(text);
}

void TrimRows(std::vector<std::vector<std::string>>& rows) {
    for (auto& r : rows)
        while (!r.empty() && r.back().empty()) r.pop_back();
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
}

}  // namespace detail

std::string TSheet::Cell(int row, int col) const {
    if (row < 0 || col < 0 || row >= RowCount()) return {};
    const auto& r = Rows[row];
    return static_cast<size_t>(col) < r.size() ? r[col] : std::string();
}

std::string NumberText(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "INF" : "-INF");
    if (value == 0) return "0";
    char buf[400];
    // Whole numbers as integers, whatever their size.
    if (std::fabs(value) < 1e300 && std::floor(value) == value) {
        std::snprintf(buf, sizeof buf, "%.0f", value);
        return buf;
    }
    // Fifteen significant digits (a double's precision), written in fixed
    // notation, trailing zeros dropped.
    int exp10 = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    int decimals = std::max(0, 14 - exp10);
    std::snprintf(buf, sizeof buf, "%.*f", std::min(decimals, 340), value);
    std::string s = buf;
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

void TSheetWriter::SetColumnWidths(int first, int last, int width) {
    for (int c = first; c <= last; ++c) ColumnWidths[c] = width;
}

void TSheetWriter::SetRowHeights(int first, int last, int height) {
    for (int r = first; r <= last; ++r) RowHeights[r] = height;
}

void TSheetWriter::SetText(int row, int col, const std::string& text) { detail::PutCell(rows_, row, col, text); }

}  // namespace xls
