#pragma once
// What the reader and writer units of the workbook layer share.

#include <string>

#include <xls/Workbook.h>

namespace xls::detail {

// What the file formats library does for ReadWorkbook and WriteXlsx.
bool ReadWorkbookFile(const std::string& path, TWorkbook& book, std::string& error);
bool WriteXlsxFile(const std::string& path, const std::vector<TSheetWriter>& sheets, std::string& error);

// Reads an .xlsx (zip) file; false with `error`.
bool ReadXlsx(const std::string& path, TWorkbook& book, std::string& error);

// Puts `text` into row/col of `rows`, growing them as needed.
void PutCell(std::vector<std::vector<std::string>>& rows, int row, int col, std::string text);
// Drops trailing empty cells of each row and trailing empty rows.
void TrimRows(std::vector<std::vector<std::string>>& rows);

}  // namespace xls::detail
