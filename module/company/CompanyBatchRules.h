#pragma once
// The decisions of the batch company addition, apart from its dialog: the
// template's header and rows, each row's outcome and message, the summary,
// the failure workbook, the progress texts with their time estimate, each
// local-data row's result and the result log.
//
// Rows are records: a "|" or any other character in a name, a password or
// an account is just part of that field. Secret values (pass-passwords and
// e-tax passwords) never leave a row: the failure workbook and the messages
// carry none.
//
// The company operations go through IBatchOps, so that the loops run the
// same over the company service, a counting stand-in in the benchmark or a
// failing one in a fault test.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <xls/Workbook.h>

namespace company {

// Settings read once when the dialog is made.
struct TBatchOptions {
    std::string DefaultPassPassword;  // individuation txmm ("" none)
    bool RealName = false;            // SBSubappCode "67" or RealName_GS "1"
    bool RealNameGS = false;          // RealName_GS "1": the login kind "RealName_GS", else "RealName_GD"
};

// One row of a filled template, every value trimmed.
struct TTemplateRow {
    int Line = 0;  // row number in the sheet, from 1
    std::string TaxNo, Name, Type, PassPassword, Account, Password;
};

// One failed row, with its reason.
struct TFailedRow {
    TTemplateRow Row;
    std::string Reason;
};

// The header texts the second row of the template holds, left to right.
std::vector<std::string> TemplateHeaders(const TBatchOptions& options);
// Whether row index 1 of the sheet carries them (cells trimmed, case ignored).
bool IsTemplateHeader(const xls::TSheet& sheet, const TBatchOptions& options);
// The rows of a template sheet. False with the text to show when the header
// is wrong or no row has a tax number.
bool ReadTemplateSheet(const xls::TSheet& sheet, const TBatchOptions& options, std::vector<TTemplateRow>& rows,
                       std::string& error);
// The same from a file (its first sheet); an unreadable file has its own text.
bool ReadTemplate(const std::string& file, const TBatchOptions& options, std::vector<TTemplateRow>& rows,
                  std::string& error);
// The template that "下载模板" saves: the header row (index 1) and its widths.
xls::TSheetWriter TemplateSheet(const TBatchOptions& options);

// One company to add.
struct TBatchAdd {
    std::string TaxNo, PassPassword, BaseInfo, GsInfo, Name, TypeText, Source;
    bool Last = false;
};

// The company operations a batch uses. Each answers false with the reason;
// any of them may also raise, which the loops record as that row's failure.
class IBatchOps {
public:
    virtual ~IBatchOps() = default;
    virtual bool AddCompany(const TBatchAdd& add, std::string& error) = 0;
    // The real-name login check of a company's e-tax account.
    virtual bool CheckRealName(const std::string& taxNo, const std::string& account, const std::string& password,
                               const std::string& kind, std::string& error) = 0;
    virtual bool UpdateCompanyInfo(const std::string& baseInfo, const std::string& gsInfo, std::string& error) = 0;
    // Keeps the company's module databases aside so that RollBack can put
    // them back; false when they could not be kept (nothing is restored then).
    virtual bool KeepModuleData(const std::string& taxNo) = 0;
    virtual void RollBackModuleData(const std::string& taxNo) = 0;
    virtual bool RestoreData(const std::string& taxNo, const std::string& oldQyid, const std::string& folder,
                             bool silent, bool batch) = 0;
};

// Position and text of the progress window.
using TBatchProgress = std::function<void(int position, const std::string& text)>;

// What a template batch did.
struct TTemplateRun {
    std::vector<std::string> Messages;  // one per row, in row order
    std::vector<TFailedRow> Failed;
    int Succeeded = 0;
    int CheckFailures = 0;  // added, but the real-name check failed
};

// Adds the rows in order. A row without tax number or pass-password is not
// sent; a failed or raising row is recorded and the batch goes on. Progress
// 10·(i-1)+1 before row i, 10·i after it, 10·(n+1) "批量操作完成" at the end.
void RunTemplateRows(const std::vector<TTemplateRow>& rows, const TBatchOptions& options, IBatchOps& ops,
                     TTemplateRun& run, const TBatchProgress& progress);

// The summary after a template batch; Question: it asks whether to export
// the failures.
struct TBatchSummary {
    std::string Text;
    bool Question = false;
};
TBatchSummary TemplateSummary(int succeeded, int failed, int checkFailures);

// The failure workbook: headers in row 1, one failed row from row 2, the
// reason last. The pass-password and e-tax password columns stay empty.
xls::TSheetWriter FailureSheet(const std::vector<TFailedRow>& failed, const TBatchOptions& options);

// "%d小时" when there are hours, "%d分钟" when there are minutes, always "%d秒".
std::string FormatDuration(int64_t seconds);
// The progress text of row i (from 0) of n; previousMs is the time the row
// before took (unused for the first).
std::string BatchProgressText(int n, int i, const std::string& name, int64_t previousMs);

// One company of the local-data list.
struct TLocalRow {
    std::string TaxNo, Name, PassPassword, BaseInfo, GsInfo, Folder, OldQyid;
    std::string Result;  // filled by RunLocalRows; ending in ":red" draws it red
};

// Adds (or, in restore mode, restores) the rows in order and fills each
// Result. `existing` says whether the agent already has a tax number.
// Progress as in RunTemplateRows with the texts of BatchProgressText; msNow
// is the clock the estimate reads. The number of companies that came in
// (added, updated or restored) is returned.
int RunLocalRows(std::vector<TLocalRow>& rows, const TBatchOptions& options, bool restoreMode,
                 const std::function<bool(const std::string&)>& existing, IBatchOps& ops,
                 const TBatchProgress& progress, const std::function<int64_t()>& msNow);

// The result log: per row the text of each visible column followed by a tab,
// lines ending in CR LF, in the system code page (GBK).
std::string ResultLogText(const std::vector<std::vector<std::string>>& visibleCells);

}  // namespace company
