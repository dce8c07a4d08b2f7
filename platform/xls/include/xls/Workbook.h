#pragma once
// Workbooks: reading .xls and .xlsx files into texts, writing .xlsx files.
//
// Every cell comes out as text. A number is written the way a person typed
// it: integral values without ".0" and no value ever with an exponent, so a
// 15-digit tax number or an 8-digit password stored as a number reads back
// as its digits. Text is UTF-8 both ways.
//
// The kind of a file is taken from its content, not from its name: a
// compound document is read as .xls, a zip archive as .xlsx. Anything else,
// a damaged file or a missing one, is an error with a reason, never a crash.

#include <map>
#include <string>
#include <vector>

namespace xls {

// One sheet as read: rows from the first (index 0) to the last row that holds
// a value; each row as wide as its last cell with a value.
struct TSheet {
    std::string Name;
    std::vector<std::vector<std::string>> Rows;

    // The text of a cell ("" outside the used range); row and column from 0.
    std::string Cell(int row, int col) const;
    // Number of rows up to the last used one (0 for an empty sheet).
    int RowCount() const { return static_cast<int>(Rows.size()); }
};

struct TWorkbook {
    std::vector<TSheet> Sheets;
};

// Reads every sheet of the file. False with `error` when the file cannot be
// read as a workbook.
bool ReadWorkbook(const std::string& path, TWorkbook& book, std::string& error);

// The text of a numeric cell value: "123456789012345", "12345678", "1.5",
// "-0.25"; never an exponent and never a trailing ".0".
std::string NumberText(double value);

// A sheet to write. Column widths are in 1/256 of a character, row heights
// in twips (1/20 point), the units of the spreadsheet's own format records.
struct TSheetWriter {
    std::string Name;
    std::map<int, int> ColumnWidths;   // column -> width
    std::map<int, int> RowHeights;     // row -> height

    // Widths of the columns first..last; heights of the rows first..last.
    void SetColumnWidths(int first, int last, int width);
    void SetRowHeights(int first, int last, int height);
    // Writes a cell as text (never as a formula or a number).
    void SetText(int row, int col, const std::string& text);
    const std::vector<std::vector<std::string>>& Rows() const { return rows_; }

private:
    std::vector<std::vector<std::string>> rows_;
};

// Writes the sheets as an .xlsx workbook (whatever the file's extension),
// replacing the file. False with `error` when it cannot be written; the file
// is then left as it was.
bool WriteXlsx(const std::string& path, const std::vector<TSheetWriter>& sheets, std::string& error);

}  // namespace xls
