// Reading workbooks: the kind from the file's first bytes, .xls through
// FreeXL; number texts; the sheet to write.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <freexl.h>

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

namespace {

enum class Kind { None, Compound, Zip };

Kind KindOf(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "无法打开文件：" + path;
        return Kind::None;
    }
    unsigned char head[8] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const auto got = in.gcount();
    static const unsigned char cfb[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (got == 8 && std::memcmp(head, cfb, 8) == 0) return Kind::Compound;
    if (got >= 4 && head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4) return Kind::Zip;
    error = "不是Excel文件：" + path;
    return Kind::None;
}

struct FreeXl {
    const void* h = nullptr;
    ~FreeXl() {
        if (h) freexl_close(h);
    }
};

bool ReadXls(const std::string& path, TWorkbook& book, std::string& error) {
    FreeXl x;
    int rc = freexl_open(path.c_str(), &x.h);
    if (rc != FREEXL_OK) {
        error = "无法读取Excel文件（错误码" + std::to_string(rc) + "）：" + path;
        return false;
    }
    unsigned int count = 0;
    if (freexl_get_info(x.h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        error = "无法读取工作表：" + path;
        return false;
    }
    for (unsigned int s = 0; s < count; ++s) {
        TSheet sheet;
        const char* name = nullptr;
        if (freexl_get_worksheet_name(x.h, static_cast<unsigned short>(s), &name) == FREEXL_OK && name) sheet.Name = name;
        if (freexl_select_active_worksheet(x.h, static_cast<unsigned short>(s)) != FREEXL_OK) {
            error = "无法读取工作表" + std::to_string(s + 1) + "：" + path;
            return false;
        }
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_worksheet_dimensions(x.h, &rows, &cols) != FREEXL_OK) {
            error = "无法读取工作表" + std::to_string(s + 1) + "的范围：" + path;
            return false;
        }
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(x.h, r, c, &v) != FREEXL_OK) continue;
                std::string text;
                switch (v.type) {
                case FREEXL_CELL_INT: text = std::to_string(v.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = NumberText(v.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (v.value.text_value) text = v.value.text_value;
                    break;
                default: break;
                }
                if (!text.empty()) detail::PutCell(sheet.Rows, static_cast<int>(r), c, std::move(text));
            }
        detail::TrimRows(sheet.Rows);
        book.Sheets.push_back(std::move(sheet));
    }
    return true;
}

}  // namespace

std::string TSheet::Cell(int row, int col) const {
    if (row < 0 || col < 0 || row >= RowCount()) return {};
    const auto& r = Rows[row];
    return static_cast<size_t>(col) < r.size() ? r[col] : std::string();
}

bool ReadWorkbook(const std::string& path, TWorkbook& book, std::string& error) {
    book = {};
    error.clear();
    try {
        switch (KindOf(path, error)) {
        case Kind::Compound: return ReadXls(path, book, error);
        case Kind::Zip: return detail::ReadXlsx(path, book, error);
        case Kind::None: return false;
        }
    } catch (const std::exception& e) {
        book = {};
        error = std::string("读取Excel文件出错：") + e.what();
    }
    return false;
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
