// Writing .xlsx through libxlsxwriter: into a temporary file beside the
// target, renamed over it only when the whole workbook was written.

#include <filesystem>
#include <random>
#include <string_view>

#include <unistd.h>

#include <xlsxwriter.h>

#include "Internal.h"

namespace fs = std::filesystem;

namespace xls {

namespace {

// The temporary file lies in the target's own directory, so the final rename stays within one file
// system and can replace the target in one step. For "a.xlsx" the name looks like
// ".a.xlsx.12345.tmp".
std::string TempName(const fs::path& target) {
    std::random_device rd;
    return (target.parent_path() / ("." + target.filename().string() + "." + std::to_string(rd()) + ".tmp")).string();
}

// libxlsxwriter's sheet names: at most 31 characters, none of []:*?/\.
std::string SheetName(const std::string& name, size_t index) {
    std::string out;
    for (char ch : name)
        if (std::string_view("[]:*?/\\").find(ch) == std::string_view::npos) out += ch;
    if (out.empty()) out = "Sheet" + std::to_string(index + 1);
    return out;
}

}  // namespace

bool detail::WriteXlsxFile(const std::string& path, const std::vector<TSheetWriter>& sheets, std::string& error) {
    error.clear();
    const fs::path target(path);
    std::error_code ec;
    if (target.filename().empty() || !fs::is_directory(target.parent_path().empty() ? "." : target.parent_path(), ec)) {
        error = "保存位置不存在：" + path;
        return false;
    }
    // The write permission is asked for explicitly because a rename needs only the directory to be
    // writable and would replace a read-only file.
    if (fs::exists(target, ec) && (fs::is_directory(target, ec) || access(path.c_str(), W_OK) != 0)) {
        error = "文件无法写入（可能被占用或只读）：" + path;
        return false;
    }
    const std::string tmp = TempName(target);
    lxw_workbook_options options = {};
    // Rows have to stay in memory: all row heights are set before the first cell, and constant
    // memory mode cannot go back to an earlier row.
    options.constant_memory = LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(tmp.c_str(), &options);
    if (!wb) {
        error = "无法创建Excel文件：" + path;
        return false;
    }
    std::vector<TSheetWriter> list = sheets;
    // A workbook needs at least one sheet, so an empty list yields a blank "Sheet1".
    if (list.empty()) list.emplace_back();
    bool ok = true;
    for (size_t s = 0; s < list.size() && ok; ++s) {
        const TSheetWriter& sh = list[s];
        lxw_worksheet* ws = workbook_add_worksheet(wb, SheetName(sh.Name, s).c_str());
        if (!ws) {
            error = "无法添加工作表：" + sh.Name;
            ok = false;
            break;
        }
        // Converts to the library's units: a width of 2560 is 10 characters, a height of 300 twips
        // is 15 points.
        for (const auto& [col, width] : sh.ColumnWidths)
            worksheet_set_column(ws, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col), width / 256.0, nullptr);
        for (const auto& [row, height] : sh.RowHeights)
            worksheet_set_row(ws, static_cast<lxw_row_t>(row), height / 20.0, nullptr);
        const auto& rows = sh.Rows();
        for (size_t r = 0; r < rows.size() && ok; ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) {
                if (rows[r][c].empty()) continue;
                lxw_error e = worksheet_write_string(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                                     rows[r][c].c_str(), nullptr);
                if (e != LXW_NO_ERROR) {
                    error = std::string("写入单元格失败：") + lxw_strerror(e);
                    ok = false;
                    break;
                }
            }
    }
    // Also called after a failure, since it frees the workbook. Its own error is reported only if
    // no earlier one is.
    lxw_error closed = workbook_close(wb);
    if (ok && closed != LXW_NO_ERROR) {
        error = std::string("无法保存Excel文件：") + lxw_strerror(closed) + "：" + path;
        ok = false;
    }
    if (ok) {
        fs::rename(tmp, target, ec);
        if (ec) {
            error = "无法保存Excel文件：" + ec.message() + "：" + path;
            ok = false;
        }
    }
    if (!ok) fs::remove(tmp, ec);
    return ok;
}

}  // namespace xls
