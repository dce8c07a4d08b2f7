#include "company/f_frmCompanyBatch.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <stdlib.h>
#include <map>

#include <modulelib/ModuleLib.h>
#include <rtl/Clock.h>
#include <rtl/SysUtils.h>
#include <win/Paths.h>
#include <win/SqliteEngine.h>

#include "company/CompanyDialogs.h"
#include "company/DialogParts.h"
#include "company/CompanyOps.h"
#include "company/f_frmCompany.h"
#include "controls/f_ProgressBar.h"
#include "frame/DBCompany.h"
#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/SqliteBase.h"
#include "frame/ServiceLib.h"
#include "frame/f_AutoImport.h"

namespace fs = std::filesystem;

namespace company {

namespace {

vcl::TLabel* Link(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name, const char* caption, int x, int y) {
    vcl::TLabel* l = NewLabel(owner, parent, name, caption, x, y, 60);
    l->Font().SetColor(static_cast<vcl::TColor>(0xCC6600));
    l->Font().SetStyle(vcl::fsUnderline);
    l->SetCursor(vcl::crHandPoint);
    return l;
}

const char kColumns[] =
    R"({"fields":[{"name":"sh","display":"税号","width":140,"CompareStyle":"vssText","alignment":"taLeftJustify"},)"
    R"({"name":"qymc","display":"企业名称","width":180,"CompareStyle":"vssText","alignment":"taLeftJustify"},)"
    R"({"name":"ywxt","display":"业务子系统","width":100,"visible":"false"},)"
    R"({"name":"txmm","display":"通行密码","width":100,"visible":"false"},)"
    R"({"name":"baseinfo","display":"企业基本信息","width":100,"visible":"false"},)"
    R"({"name":"gsinfo","display":"企业国税信息","width":100,"visible":"false"},)"
    R"({"name":"result","display":"导入结果","width":250}]})";

// The records of a folder as list rows.
void AppendRows(const frame::TDBCompanyList& list, const std::string& folder, std::vector<TLocalRow>& rows) {
    for (const auto& r : list) {
        TLocalRow row{r->QYSBH, r->QYMC, r->ZCXLH, "", "", folder, "", ""};
        frame::CompanyBaseInfoToJson(r->BaseInfo, row.BaseInfo);
        frame::CompanyGsInfoToJson(r->GsInfo, row.GsInfo);
        frame::GetQYIDFromJson(row.BaseInfo, row.OldQyid);
        rows.push_back(std::move(row));
    }
}

// The only files read from a data folder: a portable edition's two
// databases; another installation's, with the configuration that holds their keys.
const std::vector<std::string> kPortableFiles = {"data/QNAccount.db", "data/AppData.db"};
const std::vector<std::string> kInstallationFiles = {"AppComs/DB/MainDB.dbc", "data/QNAccount.db", "data/AppData.db"};

// A private copy of a data folder: only its expected files, only
// regular files (no links), each copy made read-only and, where it is a
// plain database, checked whole before anything reads it. Removed when it goes.
class TStagedSource {
public:
    ~TStagedSource() {
        std::error_code ec;
        if (!root_.empty()) {
            fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
            for (const auto& e : fs::recursive_directory_iterator(root_, ec))
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
            fs::remove_all(root_, ec);
        }
    }
    // The folder to read in place of `folder`; "" with the reason when a file may not be used.
    std::string Stage(const std::string& folder, bool portable, std::string& error) {
        std::string temp = win::ResolvePath(modulelib::GetAppPath(), "Temp") + "/BatchSource-XXXXXX";
        std::error_code ec;
        fs::create_directories(fs::path(temp).parent_path(), ec);
        if (!::mkdtemp(temp.data())) {
            error = "无法建立临时目录。";
            return "";
        }
        root_ = temp;
        const std::string staged = root_ + (portable ? "/Trekmar/" : "/Installation/");
        for (const std::string& rel : portable ? kPortableFiles : kInstallationFiles) {
            const std::string from = win::ResolvePath(folder, rel);
            const auto st = fs::symlink_status(from, ec);
            if (ec || !fs::is_regular_file(st)) {
                error = "数据文件不可用：" + from;
                return "";
            }
            const std::string to = staged + rel;
            fs::create_directories(fs::path(to).parent_path(), ec);
            if (!fs::copy_file(from, to, ec) || ec) {
                error = "复制数据文件失败：" + from;
                return "";
            }
            fs::permissions(to, fs::perms::owner_read, fs::perm_options::replace, ec);
            if (win::HasSqliteHeader(to) && !IntegrityOk(to)) {
                error = "数据文件已损坏：" + from;
                return "";
            }
        }
        return staged;
    }

private:
    static bool IntegrityOk(const std::string& file) {
        auto engine = frame::LoadSqliteEngine(modulelib::GetAppPath());
        win::SqliteConnection db;
        win::SqliteTable t;
        std::string error;
        return engine && db.Open(engine, file, "", true, error) && db.Query("PRAGMA quick_check", t, error) &&
               t.Rows.size() == 1 && !t.Rows[0].empty() && t.Rows[0][0] == "ok";
    }
    std::string root_;
};

// The company records of a data folder, read from its staged copy.
bool ReadFolderCompanies(const std::string& folder, frame::TDBCompanyList& list, std::string& error) {
    const std::string app = modulelib::GetAppPath() + "AppModules/";
    TStagedSource source;
    const std::string staged = source.Stage(folder, folder.find("Trekmar") != std::string::npos, error);
    if (staged.empty()) {
        frame::ErrorLog(error, "TfrmCompanyBatch.LoadFolderCompanies");
        return false;
    }
    return frame::GetCompanyFromDB(staged, app, list, error);
}

// The tax numbers of a company-service list: texts, or objects with "sh".
bool TaxNosOf(const servicelib::TNameValues& pairs, std::vector<std::string>& out) {
    auto r = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), pairs);
    if (!r->Succeeded()) return false;
    out.clear();
    auto details = r->Data() ? r->Data()->A("details") : nullptr;
    for (int i = 0; details && i < details->Length(); ++i) {
        std::string t = details->S(i);
        if (auto o = t.empty() ? details->O(i) : nullptr) t = o->S("sh");
        out.push_back(t);
    }
    return true;
}

// Ends the progress window's modal loop however its work ends.
struct TEndProgress {
    controls::TfrmProgressBar* bar;
    ~TEndProgress() {
        if (bar->ModalResult() == vcl::mrNone) bar->SetModalResult(vcl::mrOk);
    }
};

// Runs work inside a modal progress window titled "批量添加企业".
template <class F>
void RunInProgress(vcl::TComponent* owner, int max, F&& work) {
    vcl::Owned<controls::TfrmProgressBar> bar(
        controls::Tfrm_CustomDlgNew::Create<controls::TfrmProgressBar>(owner, "批量添加企业", max));
    controls::TfrmProgressBar* b = bar.get();
    bar->OnStart = [b, &work](vcl::TObject*) {
        TEndProgress end{b};
        work([b](int position, const std::string& text) {
            b->SetPosition(position, text.empty() ? b->lblTitle->Caption() : text);
        });
    };
    bar->ShowModal();
}

}  // namespace

TfrmCompanyBatch::TfrmCompanyBatch(vcl::TComponent* AOwner, std::unique_ptr<IBatchOps> ops)
    : controls::Tfrm_CustomDlgNew(AOwner), FOps(ops ? std::move(ops) : NewServiceBatchOps()) {
    SetName("frmCompanyBatch");
    SetCaption("批量新增企业");
    SetBounds(0, 0, 640, 440);
    vcl::TWinControl* c = pnl_client;

    pnlSearchTitle = NewControl<vcl::TPanel>(this, c, "pnlSearchTitle", 0, 0, 640, 40);
    pnlSearchTitle->SetAlign(vcl::TAlign::alTop);
    pnlSearchTitle->SetBevelOuter(vcl::TBevelCut::bvNone);
    NewLabel(this, pnlSearchTitle, "lblSH", "税号：", 16, 10, 44);
    edtSH = NewEdit(this, pnlSearchTitle, "edtSH", 60, 6, 170, 26, 40);
    NewLabel(this, pnlSearchTitle, "lblQYMC", "企业名称：", 244, 10, 70);
    edtQYMC = NewEdit(this, pnlSearchTitle, "edtQYMC", 314, 6, 190, 26, 40);
    BtnSearch = NewButton(this, pnlSearchTitle, "BtnSearch", " 查询", 516, 6, 80, 26);
    BtnSearch->OnClick = [this](vcl::TObject* s) { BtnSearchClick(s); };
    pnlSearchTitle->SetVisible(false);

    pnlExcel = NewClientPanel(this, c, "pnlExcel");
    NewLabel(this, pnlExcel, "lblSteps", "批量新增企业步骤：", 24, 16, 300);
    NewLabel(this, pnlExcel, "lblStep1", "第一步，", 24, 44, 56);
    XPHollinLabel3 = Link(this, pnlExcel, "XPHollinLabel3", "下载模板", 80, 44);
    NewLabel(this, pnlExcel, "lblStep1b", "文件。", 140, 44, 60);
    lblStep2 = NewLabel(this, pnlExcel, "lblStep2", "第二步，按模板文件填写企业税号，企业名称和通用密码。", 24, 72, 560);
    NewLabel(this, pnlExcel, "lblStep3", "第三步，选择模板文件。", 24, 100, 300);
    NewLabel(this, pnlExcel, "lblStep4", "第四步，点击下一步执行导入操作。", 24, 128, 300);
    edtImportFile = NewEdit(this, pnlExcel, "edtImportFile", 24, 168, 420);
    lblChooseExcel = Link(this, pnlExcel, "lblChooseExcel", "选择文件", 456, 172);
    XPHollinLabel1 = Link(this, pnlExcel, "XPHollinLabel1", "下载模板", 520, 172);
    Label8 = NewLabel(this, pnlExcel, "Label8", "如在迁移中遇到问题，请", 24, 300, 160);
    Label9 = Link(this, pnlExcel, "Label9", "加入服务群", 184, 300);
    Label10 = NewLabel(this, pnlExcel, "Label10", "联系客服。", 254, 300, 100);
    for (vcl::TLabel* l : {Label8, Label9, Label10}) l->SetVisible(false);
    XPHollinLabel1->OnClick = [this](vcl::TObject* s) { DownloadTemplateClick(s); };
    XPHollinLabel3->OnClick = [this](vcl::TObject* s) { DownloadTemplateClick(s); };
    lblChooseExcel->OnClick = [this](vcl::TObject* s) { lblChooseExcelClick(s); };

    pnlLists = NewClientPanel(this, c, "pnlLists");
    pnlLists->SetVisible(false);

    btnQhdhzc = NewButton(this, pnl_bottom, "btnQhdhzc", "切换成单户新增", 16, 11, 120, 28);
    btnQhdhzc->OnClick = [this](vcl::TObject*) { SetModalResult(kSwitchAddDialog); };
    btnSave = NewButton(this, pnl_bottom, "btnSave", "保存", 312, 11, 96, 28);
    btnSave->OnClick = [this](vcl::TObject* s) { btnSaveClick(s); };
    btnSave->SetVisible(false);
    btnNext = NewButton(this, pnl_bottom, "btnNext", "下一步 >", 420, 11, 96, 28);
    btnNext->OnClick = [this](vcl::TObject* s) { btnNextClick(s); };
    btnCancel = NewButton(this, pnl_bottom, "btnCancel", "取消", 528, 11, 96, 28);
    btnCancel->OnClick = [this](vcl::TObject*) { SetModalResult(vcl::mrCancel); };

    OpenDialog1 = new vcl::TOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    OpenDialog1->Filter = "Excel|*.xls;*.xlsx";
    OpenDialog1->DefaultExt = "*.xls";
    SaveDialog1 = new vcl::TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    SaveDialog1->Filter = "Excel|*.xls;*.xlsx";
    SaveDialog1->DefaultExt = "xlsx";
    SaveDialog1->Options |= vcl::ofOverwritePrompt;
    tmr = new vcl::TTimer(this);
    tmr->SetName("tmr");
    tmr->SetEnabled(false);
    tmr->SetInterval(100);
    tmr->OnTimer = [this](vcl::TObject* s) { tmrTimer(s); };
}

void TfrmCompanyBatch::FormCreate(vcl::TObject* Sender) {
    controls::Tfrm_CustomDlgNew::FormCreate(Sender);
    SetTitle("批量新增企业");
    const std::string sub = frame::ReadSysConfig("individuation", "SBSubappCode", "56");
    FOptions.RealNameGS = frame::ReadSysConfig("individuation", "RealName_GS", "0") == "1";
    FOptions.RealName = sub == "67" || FOptions.RealNameGS;
    FOptions.DefaultPassPassword = frame::ReadSysConfig("individuation", "txmm", "");
    FPortableName = frame::ReadSysConfig("individuation", "vusk_name", "reZo");
    if (!FOptions.DefaultPassPassword.empty())
        lblStep2->SetCaption("第二步，按模板文件填写企业税号，企业名称等信息。");
    grid = new controls::TVSTGridViewer(this, pnlLists);
    grid->SetStyle(4);
    grid->SetShowFooter(false);
    grid->SetSortEnabled(true);
    grid->SetShowCheckBox(true);
    grid->SetCheckColumn(0);
    grid->InitColumnsByJson(kColumns);
    grid->GridAdjustScrollBars();
}

void TfrmCompanyBatch::FormShow(vcl::TObject* Sender) {
    controls::Tfrm_CustomDlgNew::FormShow(Sender);
    tmr->SetEnabled(true);
}

void TfrmCompanyBatch::ShowListPage(bool lists) {
    pnlExcel->SetVisible(!lists);
    pnlLists->SetVisible(lists);
}

void TfrmCompanyBatch::lblChooseExcelClick(vcl::TObject*) {
    if (OpenDialog1->Execute()) edtImportFile->SetText(OpenDialog1->FileName);
}

void TfrmCompanyBatch::DownloadTemplateClick(vcl::TObject*) {
    RunHandler("TfrmCompanyBatch.DownloadTemplateClick", [&] {
        const std::string templ = win::ResolvePath(modulelib::GetAppPath(), "configs/批量添加企业模板.xlsx");
        if (!win::FileExists(templ)) {
            frame::UIService()->WarnBox("模板文件丢失。");
            return;
        }
        SaveDialog1->FileName = "批量导入企业模板";
        if (!SaveDialog1->Execute()) return;
        std::error_code ec;
        fs::copy_file(templ, SaveDialog1->FileName, fs::copy_options::overwrite_existing, ec);
        frame::UIService()->InfoBox(ec ? "导出模板文件失败，请重试。" : "导出模板文件成功。");
    });
}

void TfrmCompanyBatch::btnNextClick(vcl::TObject*) {
    btnNext->SetEnabled(false);
    BtnSearch->SetEnabled(false);
    struct TEnable {
        TfrmCompanyBatch* f;
        ~TEnable() {
            f->btnNext->SetEnabled(true);
            f->BtnSearch->SetEnabled(true);
        }
    } enable{this};
    RunHandler("TfrmCompanyBatch.btnNextClick", [&] {
        if (FBatchMode == 1) return StartBatchAdd();
        if (FBatchMode == 2) return SetModalResult(vcl::mrCancel);
        const std::string file = rtl::Trim(edtImportFile->Text());
        if (file.empty()) return frame::UIService()->WarnBox("请选择Excel文件。");
        if (!win::FileExists(file)) return frame::UIService()->WarnBox("选择的文件不存在。");
        ImportFromExcel(file);
    });
}

void TfrmCompanyBatch::ImportFromExcel(const std::string& file) {
    std::vector<TTemplateRow> rows;
    std::string error;
    if (!ReadTemplate(file, FOptions, rows, error)) {
        frame::UIService()->WarnBox(error);
        return;
    }
    btnQhdhzc->SetVisible(false);
    RunHandler("TfrmCompanyBatch.ImportFromExcel", [&] {
        TTemplateRun run;
        RunInProgress(this, static_cast<int>(rows.size()) * 10,
                      [&](const TBatchProgress& progress) { RunTemplateRows(rows, FOptions, *FOps, run, progress); });
        std::string details;
        for (const auto& m : run.Messages) details += m + "\r\n";
        const TBatchSummary summary =
            TemplateSummary(run.Succeeded, static_cast<int>(run.Failed.size()), run.CheckFailures);
        if (!summary.Question) {
            frame::UIService()->InfoDialog(summary.Text, details);
        } else if (frame::UIService()->ConfirmDialogA(summary.Text, details)) {
            SaveDialog1->FileName = "新增企业失败信息";
            if (SaveDialog1->Execute()) {
                std::string file = SaveDialog1->FileName;
                if (rtl::SameText(win::ExtractFileExt(file), ".xls")) file = win::ChangeFileExt(file, ".xlsx");
                std::string writeError;
                bool written = false;
                {
                    TWaitText wait("正在导出失败企业信息，请稍候...");
                    written = xls::WriteXlsx(file, {FailureSheet(run.Failed, FOptions)}, writeError);
                }
                if (!written) {
                    frame::ErrorLog("[TfrmCompanyBatch.ImportFromExcel]" + writeError);
                    frame::UIService()->ErrorBox("导出失败企业信息失败：" + writeError);
                }
            }
        }
    });
    SetModalResult(vcl::mrOk);
}

bool TfrmCompanyBatch::SetSource(const std::string& kind, const std::string& folder) {
    if (kind == "2") {
        pnlSearchTitle->SetVisible(false);
        ShowListPage(false);
        btnNext->SetCaption("下一步 >");
        return true;
    }
    pnlSearchTitle->SetVisible(true);
    ShowListPage(true);
    btnNext->SetCaption("确定");
    btnQhdhzc->SetVisible(false);
    if (kind == "1") {
        SetTitle("从本地电脑导入数据");
        return LoadFolderCompanies(folder);
    }
    SetTitle(rtl::Format("从%s导入数据", {FPortableName}));
    return DetectPortable(true);
}

bool TfrmCompanyBatch::DetectPortable(bool all) {
    std::string found;
    {
        TWaitText wait("正在检测企业...");
        found = FindPortableFolders(all);
    }
    if (found.empty()) {
        frame::UIService()->WarnBox(rtl::Format("没有找到%s中对应的数据目录。", {FPortableName}));
        return false;
    }
    std::vector<TLocalRow> rows;
    size_t start = 0;
    while (start <= found.size()) {
        const size_t end = std::min(found.find(';', start), found.size());
        const std::string folder = found.substr(start, end - start);
        start = end + 1;
        if (folder.empty()) continue;
        frame::TDBCompanyList list;
        std::string error;
        if (!ReadFolderCompanies(folder, list, error)) continue;
        AppendRows(list, folder, rows);
    }
    if (rows.empty()) {
        frame::UIService()->WarnBox("没有找到企业信息，请确认。");
        return false;
    }
    return LoadRows(std::move(rows));
}

bool TfrmCompanyBatch::LoadFolderCompanies(const std::string& folder) {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) {
        frame::UIService()->WarnBox("文件夹不存在。");
        return false;
    }
    frame::LogInfo("凌岳宝目录：" + folder, "TfrmCompanyBatch.LoadFolderCompanies");
    frame::TDBCompanyList list;
    std::string error = "当前文件夹无法获取企业信息。";
    if (!ReadFolderCompanies(folder, list, error)) {
        frame::UIService()->WarnBox(error.empty() ? "没有找到企业信息，请确认。" : error);
        return false;
    }
    if (list.empty()) {
        frame::UIService()->WarnBox("没有找到可添加的企业。");
        return false;
    }
    std::vector<TLocalRow> rows;
    AppendRows(list, folder, rows);
    return LoadRows(std::move(rows));
}

rtl::ComPtr<servicelib::ISuperArray> TfrmCompanyBatch::RowsArray(const std::vector<TLocalRow>& rows) const {
    auto details = frame::SA();
    for (const auto& r : rows) {
        auto item = frame::SO();
        item->SetS("sh", r.TaxNo);
        item->SetS("qymc", r.Name);
        item->SetS("ywxt", "");
        item->SetS("txmm", FOptions.DefaultPassPassword.empty() ? r.PassPassword : FOptions.DefaultPassPassword);
        item->SetS("baseinfo", r.BaseInfo);
        item->SetS("gsinfo", r.GsInfo);
        item->SetS("result", r.Result);
        item->SetS("vuskpath", r.Folder);
        details->Add(item.get());
    }
    return details;
}

bool TfrmCompanyBatch::LoadRows(std::vector<TLocalRow> rows) {
    FBatchMode = 1;
    FAllRows = std::move(rows);
    grid->LoadDataByJson(RowsArray(FAllRows).get());
    MarkNewCompanies();
    ShowListPage(true);
    return true;
}

void TfrmCompanyBatch::MarkNewCompanies() {
    if (!TaxNosOf({"type", "companylist"}, FAccountTaxNos)) {
        frame::UIService()->WarnBox("获取企业列表失败.");
        return;
    }
    for (const auto& row : grid->Rows()) {
        const std::string sh = grid->RowValue(row, "sh");
        grid->SetCheckState(row, std::find(FAccountTaxNos.begin(), FAccountTaxNos.end(), sh) == FAccountTaxNos.end());
    }
}

bool TfrmCompanyBatch::PrepareRestoreList(const std::string& folder) {
    FRestoreRows.clear();
    frame::TDBCompanyList list;
    std::string error;
    if (!ReadFolderCompanies(folder, list, error) || list.empty())
        return false;
    std::vector<std::string> noData;
    if (!TaxNosOf({"type", "companylist"}, FAccountTaxNos) || !TaxNosOf({"type", "companylist_NoData"}, noData))
        return false;
    std::vector<TLocalRow> rows;
    AppendRows(list, folder, rows);
    for (auto& row : rows) {
        const bool has = std::find(FAccountTaxNos.begin(), FAccountTaxNos.end(), row.TaxNo) != FAccountTaxNos.end();
        std::vector<std::string> confirmed;
        if (has && !(TaxNosOf({"type", "companylist_NoData", "sh_Nodata", row.TaxNo}, confirmed) &&
                     std::find(confirmed.begin(), confirmed.end(), row.TaxNo) != confirmed.end()))
            continue;
        FRestoreRows.push_back(std::move(row));
    }
    return !FRestoreRows.empty();
}

void TfrmCompanyBatch::BtnSearchClick(vcl::TObject*) {
    RunHandler("TfrmCompanyBatch.BtnSearchClick", [&] {
        btnSave->SetVisible(false);
        grid->SetShowCheckBox(true);
        const std::string sh = rtl::Trim(edtSH->Text()), name = rtl::Trim(edtQYMC->Text());
        std::vector<TLocalRow> shown;
        for (const auto& r : FAllRows)
            if ((sh.empty() || r.TaxNo.find(sh) != std::string::npos) &&
                (name.empty() || r.Name.find(name) != std::string::npos))
                shown.push_back(r);
        grid->LoadDataByJson(RowsArray(shown).get());
        MarkNewCompanies();
    });
}

void TfrmCompanyBatch::StartBatchAdd() {
    std::vector<TLocalRow> rows;
    for (const auto& row : grid->CheckedRows()) {
        const std::string sh = grid->RowValue(row, "sh");
        for (const auto& r : FAllRows)
            if (r.TaxNo == sh) rows.push_back(r);
    }
    if (rows.empty()) {
        frame::UIService()->InfoBox("请至少选择一个企业进行导入。");
        return;
    }
    pnlLists->SetEnabled(false);
    struct TEnableGrid {
        vcl::TPanel* p;
        ~TEnableGrid() { p->SetEnabled(true); }
    } enable{pnlLists};
    int cameIn = 0;
    RunInProgress(this, static_cast<int>(rows.size()) * 10, [&](const TBatchProgress& progress) {
        cameIn = RunLocalRows(
            rows, FOptions, FRestoreMode,
            [this](const std::string& t) {
                return std::find(FAccountTaxNos.begin(), FAccountTaxNos.end(), t) != FAccountTaxNos.end();
            },
            *FOps, progress, [] { return static_cast<int64_t>(win::GetTickCount64()); });
    });
    // Only an automatic import that brought companies in counts as done.
    if (FAutoImport) frame::SetImportFinishedFlag(cameIn > 0 ? 1 : 2);
    FResults = true;
    FBatchMode = 2;
    grid->LoadDataByJson(RowsArray(rows).get());
    grid->SetShowCheckBox(false);
    btnSave->SetVisible(true);
}

void TfrmCompanyBatch::btnSaveClick(vcl::TObject*) {
    RunHandler("TfrmCompanyBatch.btnSaveClick", [&] {
        const std::string ext = SaveDialog1->DefaultExt, filter = SaveDialog1->Filter;
        SaveDialog1->DefaultExt = ".txt";
        SaveDialog1->Filter = "文本文件(*.txt)|*.txt";
        SaveDialog1->FileName = "添加企业及数据的结果";
        const bool chosen = SaveDialog1->Execute();
        SaveDialog1->DefaultExt = ext;
        SaveDialog1->Filter = filter;
        if (!chosen) return;
        std::vector<std::vector<std::string>> cells;
        for (const auto& row : grid->Rows()) {
            std::vector<std::string> line;
            for (int i = 0; i < grid->Columns().Count(); ++i) {
                controls::TVSTColumn* col = grid->Columns().Items(i);
                if (col && col->Visible) line.push_back(grid->RowValue(row, col->Name));
            }
            cells.push_back(std::move(line));
        }
        std::ofstream out(SaveDialog1->FileName, std::ios::binary | std::ios::trunc);
        out << ResultLogText(cells);
        if (!out.flush()) frame::UIService()->ErrorBox("保存结果失败：" + SaveDialog1->FileName);
    });
}

void TfrmCompanyBatch::tmrTimer(vcl::TObject*) {
    tmr->SetEnabled(false);
    if (FAutoImport) {
        try {
            const frame::TImportState& s = frame::ImportState();
            std::error_code ec;
            if (s.Flag == 0 && fs::is_directory(s.TransferFolder, ec)) {
                if (LoadFolderCompanies(s.TransferFolder)) {
                    StartBatchAdd();
                } else {
                    frame::SetImportFinishedFlag(2);
                    SetModalResult(vcl::mrCancel);
                }
            }
        } catch (const std::exception& e) {
            frame::ErrorLog(std::string("自动导入企业数据失败. ") + e.what());
        }
    }
    if (FRestoreMode) {
        RunHandler("TfrmCompanyBatch.tmrTimer", [&] {
            std::error_code ec;
            if (!fs::is_directory(frame::ImportState().RestoreFolder, ec) || FRestoreRows.empty()) return;
            for (vcl::TLabel* l : {Label8, Label9, Label10}) l->SetVisible(true);
            LoadRows(FRestoreRows);
            StartBatchAdd();
        });
    }
}

// ---- Tfrm_TransferWarning ----------------------------------------------------------

Tfrm_TransferWarning::Tfrm_TransferWarning(vcl::TComponent* AOwner) : controls::Tfrm_CustomDlgNew(AOwner) {
    SetName("frm_TransferWarning");
    SetCaption("温馨提醒");
    SetClientWidth(571);
    SetClientHeight(225);
    sbtn_Close->SetVisible(false);
    vcl::TWinControl* c = pnl_client;
    lblCaption = NewLabel(this, c, "lblCaption", "发现此电脑中还有以下企业进行过纳税申报，可以自动添加到兰申软件中。", 20, 12, 530);
    mmoQyList = NewControl<vcl::TMemo>(this, c, "mmoQyList", 20, 40, 530, 80);
    mmoQyList->SetReadOnly(true);
    btnBtnOK = NewButton(this, pnl_bottom, "btnBtnOK", "确定", 340, 11, 96, 28);
    btnBtnOK->OnClick = [this](vcl::TObject*) { SetModalResult(vcl::mrOk); };
    sBtnCancle = NewButton(this, pnl_bottom, "sBtnCancle", "取消", 452, 11, 96, 28);
    sBtnCancle->OnClick = [this](vcl::TObject*) { SetModalResult(vcl::mrCancel); };
}

void Tfrm_TransferWarning::FormCreate(vcl::TObject* Sender) {
    controls::Tfrm_CustomDlgNew::FormCreate(Sender);
    SetTitle("温馨提醒");
}

// ---- the operations over the services ----------------------------------------------

namespace {

// The module data folders and file stems of a company.
const std::pair<const char*, const char*> kModuleData[] = {
    {"AppModules/WXNPLD/Data/", "Data_"},
    {"AppModules/RVMODQ/Data/", "sdsData_"},
    {"AppModules/KPLMrtw/Data/", "Data_"},
};

std::string NewKeepFolder(const std::string& app, const std::string& taxNo) {
    const std::string base = win::ResolvePath(app, "Backup/TransBackup/") + "/" + taxNo + "-" +
                             rtl::FormatDateTime("yyyymmddhhnnsszzz", rtl::Now());
    std::string folder = base;
    std::error_code ec;
    for (int n = 1; fs::exists(folder, ec); ++n) folder = base + "-" + std::to_string(n);
    fs::create_directories(folder, ec);
    return folder + "/";
}

// One database copied onto another through the online backup.
bool BackupFile(const std::string& from, const std::string& to) {
    auto engine = frame::LoadSqliteEngine(modulelib::GetAppPath());
    win::SqliteConnection db;
    std::string error;
    if (!engine || !db.Open(engine, from, "", true, error) || !db.BackupTo(to, "", error)) {
        frame::ErrorLog("复制数据库失败：" + from + " -> " + to + "，" + (engine ? error : "没有数据库引擎"),
                        "TfrmCompanyBatch.KeepModuleData");
        return false;
    }
    return true;
}

class TServiceBatchOps : public IBatchOps {
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> kept_;

public:
    bool AddCompany(const TBatchAdd& a, std::string& error) override {
        TCompanyAdd add;
        add.TaxNo = a.TaxNo;
        add.PassPassword = a.PassPassword;
        add.BaseInfo = a.BaseInfo;
        add.GsInfo = a.GsInfo;
        add.Name = a.Name;
        add.TypeCode = TaxpayerTypeCode(a.TypeText);
        add.Source = a.Source;
        add.Last = a.Last;
        return company::AddCompany(add, error);
    }
    bool CheckRealName(const std::string& taxNo, const std::string& account, const std::string& password,
                       const std::string& kind, std::string& error) override {
        auto r = frame::Restful()->Get(frame::KestraServiceUrl("TaxRealNameLogin.svr"),
                                       {"sh", taxNo, "zh", account, "Mm", password, "realname_Type", kind});
        if (r->Succeeded()) return true;
        error = r->ErrorText();
        return false;
    }
    bool UpdateCompanyInfo(const std::string& baseInfo, const std::string& gsInfo, std::string& error) override {
        return company::UpdateCompanyInfo(baseInfo, gsInfo, error);
    }
    // The company's module databases are copied through the engine's online
    // backup into a folder of their own (Backup/TransBackup/<tax number>-<time>/),
    // so that an open database is read in a consistent state and every run
    // keeps its own generation.
    bool KeepModuleData(const std::string& taxNo) override {
        kept_.erase(taxNo);
        if (!TaxNoHasForm(taxNo)) return false;
        const std::string app = modulelib::GetAppPath();
        std::vector<std::pair<std::string, std::string>> copies;  // target, copy
        std::string folder;
        for (const auto& [rel, stem] : kModuleData) {
            const std::string dir = win::ResolvePath(app, rel);
            const std::string file = win::IncludeTrailingPathDelimiter(dir) + stem + taxNo + ".db";
            std::error_code ec;
            if (!fs::is_regular_file(file, ec) || !win::IsPathInside(file, dir, true)) continue;
            if (folder.empty()) folder = NewKeepFolder(app, taxNo);
            const std::string copy = folder + rtl::StringReplace(rel, "/", "_", rtl::rfReplaceAll) + stem + taxNo + ".db";
            if (!BackupFile(file, copy)) return false;
            copies.emplace_back(file, copy);
        }
        kept_[taxNo] = std::move(copies);
        return true;
    }
    void RollBackModuleData(const std::string& taxNo) override {
        auto it = kept_.find(taxNo);
        if (it == kept_.end()) return;
        for (const auto& [target, copy] : it->second)
            if (!BackupFile(copy, target))
                frame::ErrorLog("恢复前的数据未能放回：" + target + "（副本：" + copy + "）", "TfrmCompanyBatch.RollBack");
        kept_.erase(it);
    }
    bool RestoreData(const std::string& taxNo, const std::string& oldQyid, const std::string& folder, bool silent,
                     bool batch) override {
        return RestoreComanpyData(taxNo, oldQyid, folder, silent, batch);
    }
};

}  // namespace

std::unique_ptr<IBatchOps> NewServiceBatchOps() { return std::make_unique<TServiceBatchOps>(); }

}  // namespace company

namespace company {

vcl::TModalResult ShowCompanyBatchDialog() {
    vcl::TModalResult result = vcl::mrCancel;
    RunHandler("ShowCompanyBatchDialog", [&] {
        vcl::Owned<TfrmCompanyBatch> dlg(controls::Tfrm_CustomDlgNew::Create<TfrmCompanyBatch>(nullptr));
        result = dlg->ShowModal();
    });
    return result;
}

bool ReloadOpenCompanyList() {
    if (CompanyFormState != "IsFrmCompany") return false;
    std::string params;
    frame::PlatformManager()->NavigateFunc("B1", kCompanyFuncCode, params);
    return true;
}

namespace {

int AgencyCompanyCount() {
    auto r = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), {"type", "companylist"});
    if (!r->Succeeded() || !r->Data()) return -1;
    auto details = r->Data()->A("details");
    return details ? details->Length() : -1;
}

void RunAutoImportDialog() {
    vcl::Owned<TfrmCompanyBatch> dlg(controls::Tfrm_CustomDlgNew::Create<TfrmCompanyBatch>(nullptr));
    dlg->SetAutoImport(true);
    dlg->btnQhdhzc->SetVisible(false);
    dlg->pnlSearchTitle->SetVisible(false);
    dlg->ShowModal();
}

void RunRestoreOffer(const std::string& folder) {
    vcl::Owned<TfrmCompanyBatch> dlg(controls::Tfrm_CustomDlgNew::Create<TfrmCompanyBatch>(nullptr));
    if (!dlg->PrepareRestoreList(folder)) return;
    std::vector<std::string> names;
    for (const auto& r : dlg->RestoreRows()) names.push_back(r.Name);
    {
        vcl::Owned<Tfrm_TransferWarning> warning(controls::Tfrm_CustomDlgNew::Create<Tfrm_TransferWarning>(nullptr));
        warning->mmoQyList->SetText(frame::TransferWarningText(names));
        if (warning->ShowModal() != vcl::mrOk) return;
    }
    dlg->SetRestoreMode(true);
    dlg->btnQhdhzc->SetVisible(false);
    dlg->pnlSearchTitle->SetVisible(false);
    dlg->ShowModal();
    ReloadOpenCompanyList();
}

// The start-up import and the restore offer open the batch dialog through the frame.
const bool kAutoImportHooked =
    (frame::SetAutoImportHooks({AgencyCompanyCount, RunAutoImportDialog, RunRestoreOffer}), true);

}  // namespace

}  // namespace company
