#include "frame/f_TaxBackupInfo.h"

#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>
#include <vcl/Dialogs.h>
#include <vcl/Forms.h>
#include <win/Drives.h>
#include <win/Paths.h>
#include <win/Process.h>
#include <win/Registry.h>

#include "company/f_frmCompanyList.h"
#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/ServiceLib.h"
#include "frame/f_KestraDataSync.h"
#include "frame/f_RdcjHotSpot.h"

namespace frame {

const char* const kTaxBackupColumns =
    "{fields:[{name: \"qysh\", display: \"税号\", width:150, alignment:\"taLeftJustify\"}, "
    "{name: \"qymc\", display: \"企业名称\", width:300, alignment:\"taLeftJustify\"}, "
    "{name: \"scbfsj\", display: \"上次提取时间\", width:140, alignment:\"taLeftJustify\"}]}";

namespace {

const controls::TFuncFormRegistration kRegister{kTaxBackupInfoFuncCode,
                                                controls::FormClassOf<Tfrm_TaxBackupInfo>("Tfrm_TaxBackupInfo")};

constexpr const char* kMenuName = "数据备份与恢复";

std::string ServiceUrl(const char* name) { return KestraServiceUrl(name); }

class TDataProgressCallback final : public rtl::TInterfaced<rtl::Implements<servicelib::IRestfulCallback, servicelib::IID_IRestfulCallback>> {
public:
    rtl::ComPtr<servicelib::ISuperObject> Invoke(servicelib::ISuperObject* param) override {
        try {
            if (!param) return {};
            const std::string hint = param->S("HintMsg");
            if (rtl::SameText(param->S("type"), "question")) {
                auto answer = SO("{}");
                answer->SetS("SelectResult", UIService()->ConfirmBox(hint) ? "true" : "false");
                return answer;
            }
            if (auto view = UIService()->ProgressView()) {
                const int total = int(param->I("Total"));
                if (total > 0 && view->Max() != total) view->SetMax(total);
                view->SetPrompt(hint);
                view->SetPosition(int(param->I("CurIndex")));
            }
        } catch (const std::exception& e) {
            LogException(e, "TDataProgressCallback");
        }
        return {};
    }
};

// The progress view for the length of a call.
class TProgressShown {
public:
    explicit TProgressShown(const std::string& text) : view_(UIService()->ProgressView()) {
        if (view_) view_->ShowText(text);
    }
    ~TProgressShown() {
        if (view_) view_->Hide();
    }

private:
    rtl::ComPtr<servicelib::IProgressView> view_;
};

std::string DesktopFolder() {
    try {
        win::TRegistry reg;
        if (reg.OpenKeyReadOnly("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"))
            return reg.ReadString("Desktop");
    } catch (const std::exception& e) {
        LogException(e, "DesktopFolder");
    }
    return {};
}

bool IsOptionName(const std::string& s) {
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '_') return false;
    return true;
}

}  // namespace

rtl::ComPtr<servicelib::IRestfulCallback> NewDataProgressCallback() {
    return rtl::ComPtr<servicelib::IRestfulCallback>(new TDataProgressCallback());
}

bool SplitToolParams(const std::string& text, std::vector<std::string>& args) {
    args.clear();
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size()) break;
        std::string arg;
        bool quoted = false;
        for (; i < text.size() && (quoted || text[i] != ' '); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == '"') quoted = !quoted;
            else if (c < 0x20 || c == 0x7F) return false;
            else arg += char(c);
        }
        if (quoted) return false;
        // "/Name" or "/Name=value"
        if (arg.size() < 2 || arg[0] != '/') return false;
        const size_t eq = arg.find('=');
        if (!IsOptionName(arg.substr(1, eq == std::string::npos ? std::string::npos : eq - 1))) return false;
        args.push_back(arg);
    }
    return true;
}

bool ShowDataBackupForm(win::HWND hostWindow) {
    TFuncTrace trace("ShowDataBackupForm");
    try {
        const std::string app = modulelib::GetAppPath();
        const std::string tool = app.empty() ? std::string() : win::ResolvePath(app, kDataToolFile);
        if (tool.empty() || !win::FileExists(tool)) {
            UIService()->MessageBox("护数据进程不存在，请与软件供应商联系。");
            return false;
        }
        auto response = Restful()->Get(ServiceUrl("taxCompanyDataBaseInfo.svr"));
        if (!response->Succeeded()) {
            UIService()->MessageBox(response->ErrorText());
            return false;
        }
        const std::string param = response->Value("param");
        std::vector<std::string> args;
        if (!SplitToolParams(param, args)) {
            ErrorLog("数据管理工具的参数格式不正确，未启动：" + param, "ShowDataBackupForm");
            UIService()->MessageBox("数据管理工具的参数格式不正确，请与软件供应商联系。");
            return false;
        }
        args.insert(args.begin(), tool);
        if (hostWindow) Trace("主窗口作为工具的父窗口。", "ShowDataBackupForm");
        if (!win::Process::Start(args)) {
            ErrorLog("启动数据管理工具失败：" + win::GetLastErrorText(), "ShowDataBackupForm");
            UIService()->MessageBox("启动数据管理工具失败。");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        ErrorLog(std::string(e.what()) + "[ShowDataBackupForm]", "ShowDataBackupForm");
        return false;
    }
}

// ---- the form ----

Tfrm_TaxBackupInfo::Tfrm_TaxBackupInfo(vcl::TComponent* AOwner) : controls::Tf_frmKSBase(AOwner) {
    SetCaption("数据备份与恢复");
    SetBounds(Left(), Top(), 980, 560);

    pnlTop = new vcl::TPanel(this);
    pnlTop->SetName("pnlTop");
    pnlTop->SetParent(this);
    pnlTop->SetAlign(vcl::TAlign::alTop);
    pnlTop->SetHeight(44);
    pnlTop->SetCaption("");
    auto button = [this](vcl::TWinControl* parent, const char* name, const std::string& caption, int left, int width) {
        auto* b = new xphollin::TXPHollinButton(this);
        b->SetName(name);
        b->SetParent(parent);
        b->SetCaption(caption);
        b->SetBounds(left, 8, width, 28);
        return b;
    };
    btnExtract = button(pnlTop, "btnExtract", "单户提取数据", 12, 110);
    btnRestore = button(pnlTop, "btnRestore", "单户恢复数据", 130, 110);
    btnSync = button(pnlTop, "btnSync", "与凌岳宝数据同步", 248, 140);
    btnOneStep = button(pnlTop, "btnOneStep", "一键数据备份与恢复", 396, 150);
    btnRestore->SetEnabled(false);

    pnlSearch = new vcl::TPanel(this);
    pnlSearch->SetName("pnlSearch");
    pnlSearch->SetParent(this);
    pnlSearch->SetAlign(vcl::TAlign::alTop);
    pnlSearch->SetTop(44);
    pnlSearch->SetHeight(40);
    pnlSearch->SetCaption("");
    lblCompany = new xphollin::TXPHollinLabel(this);
    lblCompany->SetName("lblCompany");
    lblCompany->SetParent(pnlSearch);
    lblCompany->SetCaption("企业名称：");
    lblCompany->SetBounds(12, 12, 70, 18);
    pnlCompanyBox = new vcl::TPanel(this);
    pnlCompanyBox->SetName("pnlCompanyBox");
    pnlCompanyBox->SetParent(pnlSearch);
    pnlCompanyBox->SetBounds(84, 7, 300, 26);
    pnlCompanyBox->SetCaption("");
    btnQuery = button(pnlSearch, "btnQuery", "查询", 396, 70);
    btnQuery->SetTop(6);

    pnlGrid = new vcl::TPanel(this);
    pnlGrid->SetName("pnlGrid");
    pnlGrid->SetParent(this);
    pnlGrid->SetAlign(vcl::TAlign::alClient);
    pnlGrid->SetCaption("");

    pmSync = new vcl::TPopupMenu(this);
    miVuskToKestra = new vcl::TMenuItem(this);
    miKestraToVusk = new vcl::TMenuItem(this);
    pmSync->Items().Add(miVuskToKestra);
    pmSync->Items().Add(miKestraToVusk);

    tmLoad = new vcl::TTimer(this);
    tmLoad->SetEnabled(false);
    tmLoad->SetInterval(1);

    btnExtract->OnClick = [this](vcl::TObject*) { Extract(); };
    btnRestore->OnClick = [this](vcl::TObject*) { Restore(); };
    btnOneStep->OnClick = [this](vcl::TObject*) { OneStep(); };
    btnQuery->OnClick = [this](vcl::TObject*) { LoadList(); };
    btnSync->OnClick = [this](vcl::TObject*) {
        const vcl::TPoint p = btnSync->ClientToScreen(vcl::TPoint{0, btnSync->Height()});
        pmSync->Popup(p.X, p.Y);
    };
    miVuskToKestra->OnClick = [this](vcl::TObject*) {
        const auto t = CheckedTaxNos();
        SyncWithPortable(kVuskToKestra, t.empty() ? "" : t.front());
        LoadList();
    };
    miKestraToVusk->OnClick = [this](vcl::TObject*) {
        const auto t = CheckedTaxNos();
        SyncWithPortable(kKestraToVusk, t.empty() ? "" : t.front());
        LoadList();
    };
    tmLoad->OnTimer = [this](vcl::TObject*) {
        tmLoad->SetEnabled(false);
        LoadCompanyBox();
        LoadList();
    };
    OnShow = [this](vcl::TObject* s) { FormShow(s); };
}

void Tfrm_TaxBackupInfo::FormCreate(vcl::TObject* Sender) {
    controls::Tf_frmKSBase::FormCreate(Sender);
    Grid = vcl::Create<controls::TVSTGridViewer>(this, pnlGrid);
    Grid->Options().ShowCheckBox = true;
    Grid->Options().ShowFooter = false;
    Grid->Options().CheckColumn = 0;
    Grid->InitColumnsByJson(kTaxBackupColumns);
    Grid->SetShowCheckBox(true);
    Grid->SetShowFooter(false);
    if (vt::TVirtualStringTree* tree = Grid->Tree()) {
        auto inner = tree->OnChecked;
        tree->OnChecked = [this, inner](vcl::TObject* s, vt::TVirtualNode* node) {
            if (inner) inner(s, node);
            RowChecked(node);
        };
    }
    const std::string name = PortableProductName();
    btnSync->SetCaption(rtl::Format("与%s数据同步", {name}));
    miVuskToKestra->SetCaption(rtl::Format("从%s同步到澜图兰申", {name}));
    miKestraToVusk->SetCaption(rtl::Format("从澜图兰申同步到%s", {name}));
    btnSync->SetVisible(SyncOffered());
    CompanyBox = company::CreatePicker(pnlCompanyBox);
}

void Tfrm_TaxBackupInfo::FormShow(vcl::TObject*) { tmLoad->SetEnabled(true); }

bool Tfrm_TaxBackupInfo::SyncOffered() {
    const std::string app = win::ToUnixPath(modulelib::GetAppPath());
    if (app.find("/TKMLocalMirror/{") != std::string::npos) return false;
    return ReadSysConfig("individuation", "ShowSyncVusk", "0") != "1";
}

void Tfrm_TaxBackupInfo::RowChecked(vt::TVirtualNode* node) {
    static thread_local bool busy = false;
    if (!busy && node && node->CheckState == vt::TCheckState::csCheckedNormal) {
        busy = true;
        vt::TVirtualStringTree* tree = Grid->Tree();
        for (vt::TVirtualNode* n : tree->RootNode()->Children)
            if (n != node && n->CheckState == vt::TCheckState::csCheckedNormal)
                tree->SetCheckState(n, vt::TCheckState::csUncheckedNormal);
        busy = false;
    }
    UpdateButtons();
}

void Tfrm_TaxBackupInfo::UpdateButtons() { btnRestore->SetEnabled(!CheckedTaxNos().empty()); }

std::vector<std::string> Tfrm_TaxBackupInfo::CheckedTaxNos() {
    std::vector<std::string> out;
    if (!Grid) return out;
    for (const controls::TVSTRow& r : Grid->CheckedRows()) out.push_back(Grid->RowValue(r, "qysh"));
    return out;
}

std::string Tfrm_TaxBackupInfo::CheckedName() {
    if (!Grid) return {};
    const auto& rows = Grid->CheckedRows();
    return rows.empty() ? std::string() : Grid->RowValue(rows.front(), "qymc");
}

void Tfrm_TaxBackupInfo::LoadCompanyBox() {
    try {
        auto response = Restful()->Get(ServiceUrl("taxCompanyInfo.svr"), {"type", "sh_qymc"});
        if (!response->Succeeded()) throw rtl::Exception(response->ErrorText());
        auto data = response->Data();
        company::LoadCompanies(CompanyBox, data ? data->S("details") : "[]");
    } catch (const std::exception& e) {
        UIService()->MessageBox(std::string(" 加载企业名称数据失败：") + e.what());
    }
}

void Tfrm_TaxBackupInfo::LoadList() {
    TProgressShown progress("正在加载数据,请稍候...");
    auto response = Restful()->Get(ServiceUrl("taxCompanyDataBaseInfo.svr"),
                                   {"qylist", "", "qymc", rtl::Trim(company::PickerText(CompanyBox))});
    if (!response->Succeeded()) {
        UIService()->MessageBox(response->ErrorText());
        return;
    }
    auto data = response->Data();
    auto details = data ? data->A("details") : rtl::ComPtr<servicelib::ISuperArray>();
    Grid->LoadDataByJson(details ? "{\"details\":" + details->AsJSon() + "}" : "{\"details\":[]}");
    UpdateButtons();
    if (!details || details->Length() == 0) UIService()->MessageBox("未查询到结果！");
}

void Tfrm_TaxBackupInfo::Extract() {
    const auto taxNos = CheckedTaxNos();
    if (taxNos.empty()) {
        UIService()->MessageBox("请选择企业。");
        return;
    }
    std::string folder = DesktopFolder();
    if (!UIService()->FolderDialog("请选择保存提取文件的目录", folder) || folder.empty()) return;
    uint64_t freeBytes = 0;
    if (win::DiskFreeSpace(folder, freeBytes) && freeBytes < kBackupFreeSpaceThreshold &&
        !UIService()->ConfirmBox("您选择的磁盘剩余空间小于1G，可能由于磁盘空间不足导致保存失败，是否继续？"))
        return;
    std::string qylist;
    for (const auto& t : taxNos) qylist += (qylist.empty() ? "" : ";") + t;
    {
        TProgressShown progress("开始数据提取...");
        auto callback = NewDataProgressCallback();
        auto response = Restful()->Get(ServiceUrl("taxCompanyDataBaseBackup.svr"), {"qylist", qylist, "target", folder},
                                       callback.get());
        UIService()->MessageBox(response->Succeeded() ? "数据提取成功。" : response->ErrorText());
    }
    LoadList();
    RecordHotSpot(kMenuName, "", "单户提取数据");
}

void Tfrm_TaxBackupInfo::Restore() {
    const auto taxNos = CheckedTaxNos();
    if (taxNos.size() != 1) {
        UIService()->MessageBox("只能恢复单个企业数据！");
        return;
    }
    vcl::Owned<vcl::TOpenDialog> owned(vcl::Create<vcl::TOpenDialog>(nullptr));
    vcl::TOpenDialog& dialog = *owned;
    dialog.Filter = "提取文件(*.zip)|*.zip";
    dialog.Title = "请选择提取的数据文件。";
    if (!dialog.Execute()) return;
    {
        TProgressShown progress(rtl::Format("正在恢复%s的数据...", {CheckedName()}));
        auto callback = NewDataProgressCallback();
        auto response = Restful()->Get(ServiceUrl("taxCompanyDataBaseRestore.svr"),
                                       {"qysh", taxNos.front(), "sourcefile", dialog.FileName}, callback.get());
        UIService()->MessageBox(response->Succeeded() ? "数据恢复成功。" : response->ErrorText());
    }
    RecordHotSpot(kMenuName, "", "单户恢复数据");
}

void Tfrm_TaxBackupInfo::OneStep() {
    ShowDataBackupForm(modulelib::GetAppHandle());
    RecordHotSpot(kMenuName, "", "一键数据备份与恢复");
}

}  // namespace frame
