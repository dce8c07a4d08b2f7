#pragma once
// The decisions of the company list (Tf_frmKSCompany) that do not need its
// window: the column list with memo titles and switches, the width file, the
// search request, the export sheet, the tool it starts and the addresses it
// opens.

#include <string>
#include <vector>

#include <rtl/Interface.h>
#include <servicelib/Restful.h>
#include <servicelib/SuperObject.h>
#include <xls/Workbook.h>

namespace company {

// The memo setting {memo1..5, memoVisible1..5}: titles trimmed, an empty
// title replaced by "备注一" ... "备注五".
struct TMemoSettings {
    std::string Titles[5];
    bool Visible[5] = {false, false, false, false, false};
};
const char* DefaultMemoTitle(int index);  // 0..4
TMemoSettings MemoSettingsOf(servicelib::ISuperObject* memo);

// Field names of the company list's columns, in display order.
const std::vector<std::string>& CompanyColumnNames();
// Header columns of the list: its columns plus the leading check column.
inline int CompanyHeaderColumnCount() { return static_cast<int>(CompanyColumnNames().size()) + 1; }

// The column list (JSON column-list text). `widths`, when not empty, holds
// one width per header column (index 0 the check column, not used); column
// k of the list takes widths[k + 1], except "dxdy_click", which takes none.
std::string CompanyColumnsJson(const TMemoSettings& memo, bool subscribe, bool realNameGS,
                               const std::vector<int>& widths = {});

// The width file ("configs\CompanyWidth.ini": one decimal width a line, one
// line per header column). False, with `widths` empty, when the file is
// missing, its line count is not `headerColumns`, or any line is not a
// number: such a file is ignored as a whole.
bool ReadCompanyWidths(const std::string& file, int headerColumns, std::vector<int>& widths);
// Replaces the file with the widths, one a line; false when it cannot be written.
bool WriteCompanyWidths(const std::string& file, const std::vector<int>& widths);

// The request of a search: an empty text lists all companies ("type"="all");
// any other text is the value of the search operation's own parameter, never
// the operation's name.
servicelib::TNameValues SearchPairs(const std::string& text);

// "0" -> "增值税一般纳税人", "1" -> "增值税小规模纳税人", anything else unchanged.
std::string TaxpayerTypeText(const std::string& nsrlx);

// The export workbook's sheet: widths A 7000, B 10000, C-F 5000; rows 1 to
// 10001 350 twips high; the header row and one row a company (tax number,
// name, contact, mobile, each trimmed; the taxpayer type's text; no memo).
xls::TSheetWriter CompanyExportSheet(const std::vector<rtl::ComPtr<servicelib::ISuperObject>>& rows);

// The tax-number change tool: the program <application folder>/<folder>/<program>,
// both plain names from the system settings "TaxChangeTool"/"Folder" and
// "Program" (default "TaxNoChange" each). It starts in its own folder with
// the arguments "eppath=" + the application folder with blanks as "%20" and
// "LocalHZChkBoxHide=1" (an argument vector, no shell). `message` gets the
// text to show when it did not start: "未找到文件<path>,请检查。" when the
// file is missing (or the names would leave the application folder),
// "执行<path> 失败:<error number>" when it could not be started.
bool StartTaxChangeTool(std::string& message);

// Opens an address with the desktop's opener when it is an http or https
// address; anything else is refused (false, nothing opened).
bool OpenWebAddress(const std::string& url);

}  // namespace company
