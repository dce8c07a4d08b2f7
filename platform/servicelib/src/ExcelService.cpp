// The workbook service: sheets of .xls and .xlsx files as rows of texts,
// over the workbook layer.

#include <rtl/SysUtils.h>
#include <servicelib/PlatformServices.h>
#include <xls/Workbook.h>

#include "Internal.h"

namespace servicelib {
namespace {

// Reads the workbook file anew on each call and hands out one sheet's rows or the sheet names,
// keeping no workbook between calls.
class ExcelService final : public rtl::TInterfaced<rtl::Implements<IExcelService, IID_IExcelService>> {
public:
    bool ReadSheet(const std::string& fileName, int sheet, std::vector<std::vector<std::string>>& rows,
                   std::string& error) override {
        // Cleared before reading, so a failed call leaves no rows of an earlier one.
        rows.clear();
        xls::TWorkbook book;
        if (!xls::ReadWorkbook(fileName, book, error)) return false;
        if (sheet < 0 || sheet >= static_cast<int>(book.Sheets.size())) {
            // Sheets count from 0 in the call but from 1 in the message: index 3 in a three-sheet
            // book is reported as sheet 4.
            error = "工作表" + std::to_string(sheet + 1) + "不存在";
            return false;
        }
        rows = std::move(book.Sheets[sheet].Rows);
        return true;
    }
    std::vector<std::string> SheetNames(const std::string& fileName) override {
        xls::TWorkbook book;
        std::string error;
        std::vector<std::string> names;
        if (!xls::ReadWorkbook(fileName, book, error)) {
            // There is no error output here, so the reason goes to the log and the caller sees an
            // empty list.
            detail::Log("[ExcelService.SheetNames] " + error);
            return names;
        }
        for (const auto& s : book.Sheets) names.push_back(s.Name);
        return names;
    }
};

}  // namespace

namespace detail {
rtl::ComPtr<rtl::IInterface> NewExcelService() {
    return rtl::ComPtr<rtl::IInterface>(static_cast<IExcelService*>(new ExcelService));
}
}  // namespace detail
}  // namespace servicelib
