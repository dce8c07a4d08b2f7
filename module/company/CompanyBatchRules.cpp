/*
 * Adds companies in bulk from two sources, an Excel template and a list of local rows, and builds
 * the sheets and texts that go with it. For the template, one field list decides the headers that
 * are written, checked on reading and exported with the failures; the rows read then go one by one
 * through the add and the account check. Local rows are added or, in restore mode, restored, with
 * their old data brought in. The work on a company goes through IBatchOps, and an exception in one
 * row becomes that row's result instead of ending the batch.
 */
#include "company/CompanyBatchRules.h"

#include <exception>

#include <rtl/CodePage.h>
#include <rtl/SysUtils.h>

namespace company {

namespace {

const char kTaxNo[] = "企业税号";
const char kName[] = "企业名称";
const char kType[] = "企业类型";
const char kPass[] = "通行密码";
const char kAccount[] = "电子税务局实名制账号";
const char kPassword[] = "电子税务局密码";

// The fields of a row in the order of the headers.
enum class TField { TaxNo, Name, Type, Pass, Account, Password };

// Gives the order of the fields, not their sheet columns. With a default pass-password and
// real-name mode, Account is at index 3 here but stands in column E (index 4) of the template.
std::vector<TField> Fields(const TBatchOptions& o) {
    std::vector<TField> f = {TField::TaxNo, TField::Name, TField::Type};
    if (o.DefaultPassPassword.empty()) f.push_back(TField::Pass);
    if (o.RealName) {
        f.push_back(TField::Account);
        f.push_back(TField::Password);
    }
    return f;
}

const char* HeaderOf(TField f) {
    switch (f) {
        case TField::TaxNo: return kTaxNo;
        case TField::Name: return kName;
        case TField::Type: return kType;
        case TField::Pass: return kPass;
        case TField::Account: return kAccount;
        case TField::Password: return kPassword;
    }
    return "";
}

// Expects a non-null pointer, since rethrowing a null one is undefined. Anything not derived from
// std::exception ends in the fixed text.
std::string ErrorText(const std::exception_ptr& p) {
    try {
        std::rethrow_exception(p);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "未知错误";
}

}  // namespace

std::vector<std::string> TemplateHeaders(const TBatchOptions& options) {
    std::vector<std::string> h;
    for (TField f : Fields(options)) h.push_back(HeaderOf(f));
    return h;
}

// The headers are in the second sheet row (index 1), below the instruction line. Case and
// surrounding blanks are ignored, and columns beyond the expected ones are not looked at.
bool IsTemplateHeader(const xls::TSheet& sheet, const TBatchOptions& options) {
    const auto headers = TemplateHeaders(options);
    for (size_t c = 0; c < headers.size(); ++c) {
        // Without a default pass-password column D is the pass-password; with
        // one, real-name mode keeps its account columns at E and F.
        int col = static_cast<int>(c);
        if (!options.DefaultPassPassword.empty() && c >= 3) col = static_cast<int>(c) + 1;
        if (!rtl::SameText(rtl::Trim(sheet.Cell(1, col)), headers[c])) return false;
    }
    return true;
}

// Returns true only with at least one row; a correct header with no tax number below it is an
// error too.
bool ReadTemplateSheet(const xls::TSheet& sheet, const TBatchOptions& options, std::vector<TTemplateRow>& rows,
                       std::string& error) {
    rows.clear();
    error.clear();
    if (!IsTemplateHeader(sheet, options)) {
        error = "不是正确的导入模板。";
        return false;
    }
    for (int r = 2; r < sheet.RowCount(); ++r) {
        TTemplateRow row;
        // One-based as a spreadsheet shows it: index 2 is row 3, the first data row.
        row.Line = r + 1;
        row.TaxNo = rtl::Trim(sheet.Cell(r, 0));
        if (row.TaxNo.empty()) continue;
        row.Name = rtl::Trim(sheet.Cell(r, 1));
        row.Type = rtl::Trim(sheet.Cell(r, 2));
        // A default pass-password applies to each row, and column D is then neither read nor
        // checked.
        row.PassPassword =
            options.DefaultPassPassword.empty() ? rtl::Trim(sheet.Cell(r, 3)) : options.DefaultPassPassword;
        if (options.RealName) {
            row.Account = rtl::Trim(sheet.Cell(r, 4));
            row.Password = rtl::Trim(sheet.Cell(r, 5));
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty()) {
        error = "当前上传的文件中无任何企业信息，请添加后重新上传。";
        return false;
    }
    return true;
}

// The reader's own reason in why is dropped for one fixed message. Only the first sheet is read.
bool ReadTemplate(const std::string& file, const TBatchOptions& options, std::vector<TTemplateRow>& rows,
                  std::string& error) {
    rows.clear();
    xls::TWorkbook book;
    std::string why;
    if (!xls::ReadWorkbook(file, book, why) || book.Sheets.empty()) {
        error = "无法读取文件，可能不是正确的EXCEL文件";
        return false;
    }
    return ReadTemplateSheet(book.Sheets[0], options, rows, error);
}

xls::TSheetWriter TemplateSheet(const TBatchOptions& options) {
    xls::TSheetWriter s;
    s.Name = "Sheet1";
    s.SetColumnWidths(0, 5, 7000);
    s.SetRowHeights(0, 2000, 350);
    s.SetText(0, 0, "请从第三行起每行填写一户企业；企业类型填写“一般纳税人”或“小规模纳税人”。");
    const auto headers = TemplateHeaders(options);
    for (size_t c = 0; c < headers.size(); ++c) {
        int col = static_cast<int>(c);
        // Must shift exactly as IsTemplateHeader does, or the written template would be refused on
        // reading: index 3 goes to column 4, leaving column D blank.
        if (!options.DefaultPassPassword.empty() && c >= 3) col = static_cast<int>(c) + 1;
        s.SetText(1, col, headers[c]);
    }
    return s;
}

// Each row ends either in Succeeded or in Failed. CheckFailures counts rows that are also in
// Succeeded, because a failed account check does not undo the add. The run is not cleared here, so
// results add to what the caller passes in.
void RunTemplateRows(const std::vector<TTemplateRow>& rows, const TBatchOptions& options, IBatchOps& ops,
                     TTemplateRun& run, const TBatchProgress& progress) {
    const int n = static_cast<int>(rows.size());
    auto report = [&progress](int pos, const std::string& text) {
        if (progress) progress(pos, text);
    };
    for (int i = 1; i <= n; ++i) {
        const TTemplateRow& row = rows[i - 1];
        // Each row spans ten progress units and the closing report adds ten more: with 3 rows, row
        // 2 reports 11 and 20, and the end is 40.
        report(10 * (i - 1) + 1, rtl::Format("正在添加企业[%d / %d]：%s", {i, n, row.TaxNo}));
        auto fail = [&](const std::string& reason) {
            run.Messages.push_back(rtl::Format("第%d行数据导入失败：【%s】，", {i, row.TaxNo}) + reason);
            run.Failed.push_back({row, reason});
        };
        auto checkFailed = [&](const std::string& reason) {
            run.Messages.push_back(
                rtl::Format("第%d行数据导入成功，【%s】，%s 请您在企业信息中修改。", {i, row.TaxNo, reason}));
            ++run.CheckFailures;
        };
        bool added = false;
        try {
            if (row.TaxNo.empty() || rtl::Trim(row.PassPassword).empty()) {
                run.Messages.push_back(rtl::Format("第%d行数据导入失败：【%s】，税号或通行密码为空", {i, row.TaxNo}));
                run.Failed.push_back({row, "税号或通行密码为空"});
            } else {
                // The last field is true only for the final row of the list.
                const TBatchAdd add{row.TaxNo, rtl::Trim(row.PassPassword), "", "", row.Name, row.Type,
                                    "ImportFromExcel", i == n};
                std::string error;
                if (!ops.AddCompany(add, error)) {
                    fail(error);
                } else {
                    added = true;
                    ++run.Succeeded;
                    std::string checkError;
                    // The order of the conditions matters: the check is called only in real-name
                    // mode and when the account or the password is filled. A row with both empty
                    // counts as a plain success.
                    if (!options.RealName || (row.Account.empty() && row.Password.empty()) ||
                        ops.CheckRealName(row.TaxNo, row.Account, row.Password,
                                          options.RealNameGS ? "RealName_GS" : "RealName_GD", checkError))
                        run.Messages.push_back(rtl::Format("第%d行数据【%s】导入成功", {i, row.TaxNo}));
                    else
                        checkFailed(checkError);
                }
            }
        } catch (...) {
            // A row that raised after it was added stays added and counts once.
            const std::string why = ErrorText(std::current_exception());
            if (added) checkFailed(why);
            else fail(why);
        }
        report(10 * i, "");
    }
    report(10 * (n + 1), "批量操作完成");
}

// The flag is true exactly when rows failed, which is when the text asks about an export. With no
// success there can be no check failure, so that branch need not mention one.
TBatchSummary TemplateSummary(int succeeded, int failed, int checkFailures) {
    if (failed == 0 && checkFailures == 0)
        return {rtl::Format("批量新增%d户企业成功，请点击查看详细信息。", {succeeded}), false};
    if (failed == 0)
        return {rtl::Format("批量新增%d户企业成功，%d户账号校验失败，请点击查看详细信息。", {succeeded, checkFailures}),
                false};
    if (succeeded == 0)
        return {rtl::Format("批量新增%d户企业失败，请点击查看详细信息，是否将失败详细信息导出excel?", {failed}), true};
    if (checkFailures == 0)
        return {rtl::Format("批量新增%d户企业成功，%d户企业失败，请点击查看详细信息，是否将失败详细信息导出excel?",
                            {succeeded, failed}),
                true};
    return {rtl::Format("批量新增%d户企业成功，%d户企业失败，%d户账号校验失败，请点击查看详细信息，是否将失败详细信息导出excel?",
                        {succeeded, failed, checkFailures}),
            true};
}

xls::TSheetWriter FailureSheet(const std::vector<TFailedRow>& failed, const TBatchOptions& options) {
    xls::TSheetWriter s;
    s.Name = "Sheet1";
    s.SetColumnWidths(0, 4, 7000);
    s.SetColumnWidths(5, 5, 13000);
    s.SetRowHeights(0, 2000, 350);
    const auto fields = Fields(options);
    int col = 0;
    for (TField f : fields) s.SetText(1, col++, HeaderOf(f));
    // After the header loop col is one past the last field, so the reason follows directly: four
    // fields put it at index 4.
    s.SetText(1, col, "失败原因");
    for (size_t r = 0; r < failed.size(); ++r) {
        const int row = static_cast<int>(r) + 2;
        const TTemplateRow& v = failed[r].Row;
        col = 0;
        for (TField f : fields) {
            // The secrets stay in the template the agent filled; the export
            // names the company, never its passwords.
            const std::string text = f == TField::TaxNo     ? v.TaxNo
                                     : f == TField::Name    ? v.Name
                                     : f == TField::Type    ? v.Type
                                     : f == TField::Account ? v.Account
                                                            : std::string();
            if (!text.empty()) s.SetText(row, col, text);
            // Advances for blank cells too, so the values stay under their headers although the
            // password columns are left empty.
            ++col;
        }
        s.SetText(row, col, failed[r].Reason);
    }
    return s;
}

// Zero hours or minutes are left out, but seconds always appear: 3725 gives "1小时2分钟5秒", 3605 gives
// "1小时5秒", and a negative value gives "0秒".
std::string FormatDuration(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const int64_t h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
    std::string out;
    if (h > 0) out += std::to_string(h) + "小时";
    if (m > 0) out += std::to_string(m) + "分钟";
    return out + std::to_string(s) + "秒";
}

std::string BatchProgressText(int n, int i, const std::string& name, int64_t previousMs) {
    if (i == 0) {
        if (n == 1) return rtl::Format("共%d家企业，正在添加[%d]：%s。", {n, 1, name});
        return rtl::Format("共%d家企业，正在添加[%d]：%s， 正在估算剩余时间...", {n, 1, name});
    }
    // The estimate takes the previous row's time for each remaining row, the current one included.
    // It is cut to whole seconds first: n 5, i 2 and 3500 ms give 3 * 3 = 9 seconds, and anything
    // under 1000 ms gives 0.
    const int64_t seconds = static_cast<int64_t>(n - i) * (previousMs / 1000);
    return rtl::Format("共%d家企业，正在添加[%d]：%s， 估计剩余时间 %s。", {n, i + 1, name, FormatDuration(seconds)});
}

namespace {

// Restores the company's data with its module databases kept aside first,
// and put back when the restore fails.
bool RestoreKept(IBatchOps& ops, const TLocalRow& row, bool silent, bool batch) {
    // When nothing could be kept aside, the restore is not tried and there is nothing to roll
    // back.
    if (!ops.KeepModuleData(row.TaxNo)) return false;
    bool ok = false;
    try {
        ok = ops.RestoreData(row.TaxNo, row.OldQyid, row.Folder, silent, batch);
    } catch (...) {
        ops.RollBackModuleData(row.TaxNo);
        throw;
    }
    if (!ok) ops.RollBackModuleData(row.TaxNo);
    return ok;
}

// The result of one row and whether the company came in.
bool RunLocalRow(TLocalRow& row, const TBatchOptions& options, bool restoreMode, bool existing, IBatchOps& ops,
                 const TBatchProgress& report, int i) {
    // An existing company is not added again. If its data cannot be restored, updating its
    // information still counts as having come in; an exception here goes up to RunLocalRows.
    if (restoreMode && existing) {
        if (RestoreKept(ops, row, false, false)) {
            row.Result = "恢复数据成功。";
            return true;
        }
        std::string error;
        if (ops.UpdateCompanyInfo(row.BaseInfo, row.GsInfo, error)) {
            row.Result = "更新企业信息成功，恢复数据失败。";
            return true;
        }
        row.Result = "恢复数据失败，" + error + ":red";
        return false;
    }
    if (!row.TaxNo.empty() && !row.PassPassword.empty()) {
        std::string error;
        if (!ops.AddCompany({row.TaxNo, row.PassPassword, row.BaseInfo, row.GsInfo, row.Name, "", "ImportFromDB", false},
                            error)) {
            row.Result = error + ":red";
            return false;
        }
        // Set before the restore, since RunLocalRows recognises an added company by this text.
        // From here on the company counts as added, so a restore that fails or throws only extends
        // the note.
        row.Result = "添加企业成功。";
        report(10 * i + 5, "");
        bool restored = false;
        try {
            restored = RestoreKept(ops, row, true, true);
        } catch (...) {
        }
        if (!restored) row.Result += "恢复数据失败";
        return true;
    }
    // RunLocalRows has already filled in the default pass-password, so when there is one, only the
    // tax number can be missing.
    row.Result = options.DefaultPassPassword.empty() ? "迁移数据失败，税号或通行密码为空:red" : "迁移数据失败，税号为空:red";
    return false;
}

}  // namespace

// Returns how many companies came in and leaves each outcome in the row's Result. The existing and
// progress functions may be empty; msNow is called unchecked and must be set.
int RunLocalRows(std::vector<TLocalRow>& rows, const TBatchOptions& options, bool restoreMode,
                 const std::function<bool(const std::string&)>& existing, IBatchOps& ops,
                 const TBatchProgress& progress, const std::function<int64_t()>& msNow) {
    auto report = [&progress](int pos, const std::string& text) {
        if (progress) progress(pos, text);
    };
    const int n = static_cast<int>(rows.size());
    int cameIn = 0;
    int64_t previousMs = 0;
    for (int i = 0; i < n; ++i) {
        TLocalRow& row = rows[i];
        const int64_t start = msNow();
        report(10 * i + 1, BatchProgressText(n, i, row.Name, previousMs));
        // Changes the caller's row, which keeps the default afterwards.
        if (row.PassPassword.empty()) row.PassPassword = options.DefaultPassPassword;
        try {
            if (RunLocalRow(row, options, restoreMode, existing && existing(row.TaxNo), ops, report, i)) ++cameIn;
        } catch (...) {
            // Added already: it stays added; the note says the data did not come.
            if (row.Result.empty()) row.Result = "迁移数据失败，" + ErrorText(std::current_exception()) + ":red";
            else row.Result += "恢复数据失败";
            // Covers an exception after the add, such as one from the progress report: Result
            // already starts with the success text, so the row is counted here because RunLocalRow
            // never returned true.
            if (rtl::StartsText("添加企业成功。", row.Result)) ++cameIn;
        }
        report(10 * (i + 1), "");
        previousMs = msNow() - start;
    }
    report(10 * (n + 1), "批量操作完成");
    return cameIn;
}

// Each cell is followed by a tab, the last one too, and each row by CR LF: cells "a" and "b" give
// a, tab, b, tab, CR LF. The result is GBK bytes, no longer UTF-8.
std::string ResultLogText(const std::vector<std::vector<std::string>>& visibleCells) {
    std::string text;
    for (const auto& row : visibleCells) {
        for (const auto& cell : row) text += cell + "\t";
        text += "\r\n";
    }
    return rtl::Utf8ToGbk(text);
}

}  // namespace company
