// The workbook file formats: the kind from the file's first bytes, .xls
// through FreeXL, .xlsx through libarchive and pugixml (XlsxReader.cpp),
// writing through libxlsxwriter (XlsxWriter.cpp). This is its own library,
// loaded by the workbook library with the first workbook read or written
// (Load.cpp); only its two entry points leave it.

#include <cstring>
#include <exception>
#include <fstream>

#include <freexl.h>

#include "Internal.h"

namespace xls {

namespace {

// None also stands for failure: KindOf has then already set the error, so the caller only has to
// return false.
enum class Kind { None, Compound, Zip };

// The first eight bytes decide. A compound document must match all eight, a zip only its first
// four, so a file of three bytes fails both tests and is reported as no Excel file.
Kind KindOf(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "无法打开文件：" + path;
        return Kind::None;
    }
    unsigned char head[8] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const auto got = in.gcount();
    // The fixed signature that opens every compound document. The zip test below looks for a local
    // file header, "PK" 3 4; an archive with no entries starts with "PK" 5 6 and so ends as an
    // error here.
    static const unsigned char cfb[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (got == 8 && std::memcmp(head, cfb, 8) == 0) return Kind::Compound;
    if (got >= 4 && head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4) return Kind::Zip;
    error = "不是Excel文件：" + path;
    return Kind::None;
}

// Closes the handle on each way out of ReadXls, early returns and exceptions included.
struct FreeXl {
    const void* h = nullptr;
    ~FreeXl() {
        if (h) freexl_close(h);
    }
};

// Appends one TSheet for each worksheet, in file order. A sheet that cannot be selected or
// measured ends the whole read, while a missing name or a single unreadable cell does not.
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
        // Must come before the dimensions and cell calls: they take no sheet number and work on
        // the active sheet.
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
                // A cell that cannot be fetched is left empty and the rest of the sheet is still
                // read.
                if (freexl_get_cell_value(x.h, r, c, &v) != FREEXL_OK) continue;
                std::string text;
                switch (v.type) {
                case FREEXL_CELL_INT: text = std::to_string(v.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = NumberText(v.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                // FreeXL hands dates and times over as ready text, so they take the same path as
                // strings and not through NumberText.
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (v.value.text_value) text = v.value.text_value;
                    break;
                default: break;
                }
                // Storing only non-empty texts keeps the rows as small as their content. A single
                // value at row 4, column 2 gives five rows, the first four empty and the last
                // three cells wide.
                if (!text.empty()) detail::PutCell(sheet.Rows, static_cast<int>(r), c, std::move(text));
            }
        detail::TrimRows(sheet.Rows);
        book.Sheets.push_back(std::move(sheet));
    }
    return true;
}

}  // namespace

namespace detail {

// Turns exceptions into an error text, so that none passes through the exported C entry point to
// the library that loaded this one. The book is emptied then, because sheets may already have been
// added.
bool ReadWorkbookFile(const std::string& path, TWorkbook& book, std::string& error) {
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

}  // namespace detail

}  // namespace xls

// Load.cpp finds this function by its plain name, which extern "C" keeps unmangled. The parameters
// have to match ReadProc there: the lookup is by name alone and would not notice a difference.
extern "C" __attribute__((visibility("default"))) bool KsXlsReadWorkbook(const std::string& path, xls::TWorkbook& book,
                                                                          std::string& error) {
    return xls::detail::ReadWorkbookFile(path, book, error);
}

// Bound to WriteProc in Load.cpp in the same way; change name or parameters in both places
// together.
extern "C" __attribute__((visibility("default"))) bool KsXlsWriteXlsx(const std::string& path,
                                                                       const std::vector<xls::TSheetWriter>& sheets,
                                                                       std::string& error) {
    return xls::detail::WriteXlsxFile(path, sheets, error);
}
