#include "company/f_frmCompany.h"

#include <rtl/SysUtils.h>
#include <vcl/Clipbrd.h>
#include <win/Paths.h>

#include "company/CompanyDialogs.h"
#include "company/f_frmBatchRealName.h"
#include "company/f_frmCompanyList.h"
#include "company/f_frmCompanyMemo.h"
#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/ServiceLib.h"
#include "frame/f_RdcjHotSpot.h"

namespace company {

std::string CompanyFormState;

namespace {

const controls::TFuncFormRegistration kRegisterCompanyList{kCompanyFuncCode,
                                                           controls::FormClassOf<Tf_frmKSCompany>("Tf_frmKSCompany")};

constexpr const char* kDefaultRealNameNoteUrl = "https://help.kestra-tax.example/realname/faq.html";

std::string InfoUrl() { return frame::KestraServiceUrl("taxCompanyInfo.svr"); }

void Message(const std::string& text) { frame::UIService()->MessageBox(text); }

bool IsMemoColumn(const std::string& name) {
    return name.size() == 3 && rtl::StartsText("bz", name) && name[2] >= '1' && name[2] <= '5';
}

vcl::TMenuItem* MenuItem(vcl::TComponent* owner, vcl::TPopupMenu* menu, const char* name, const char* caption) {
    auto* item = new vcl::TMenuItem(owner);
    item->SetName(name);
    item->SetCaption(caption);
    menu->Items().Add(item);
    return item;
}

}  // namespace

Tf_frmKSCompany::Tf_frmKSCompany(vcl::TComponent* AOwner) : controls::Tf_frmKSBase(AOwner) {
    SetName("f_frmKSCompany");
    SetCaption("客户信息");
    SetBounds(0, 0, 984, 625);
    SetPosition(vcl::TPosition::poScreenCenter);

    pnlClient = new vcl::TPanel(this);
    pnlClient->SetName("pnlClient");
    pnlClient->SetParent(this);
    pnlClient->SetAlign(vcl::TAlign::alClient);
    pnlClient->SetColor(16118770);
    pnlClient->SetBevelOuter(vcl::TBevelCut::bvNone);

    pnlTop = new vcl::TPanel(this);
    pnlTop->SetName("pnlTop");
    pnlTop->SetParent(pnlClient);
    pnlTop->SetAlign(vcl::TAlign::alTop);
    pnlTop->SetHeight(50);
    pnlTop->SetColor(vcl::clWhite);
    pnlTop->SetBevelOuter(vcl::TBevelCut::bvNone);

    pnlCompany = NewControl<vcl::TPanel>(this, pnlTop, "pnlCompany", 16, 0, 333, 50);
    pnlCompany->SetColor(vcl::clWhite);
    pnlCompany->SetBevelOuter(vcl::TBevelCut::bvNone);
    lbl1 = NewControl<vcl::TLabel>(this, pnlCompany, "lbl1", 0, 18, 68, 16);
    lbl1->SetCaption("企业名称：");
    cbxQYMC = NewControl<xphollin::TXPHollinComboBoxEx>(this, pnlCompany, "cbxQYMC", 70, 12, 171, 26);
    cbxQYMC->OnKeyDown = [this](vcl::TObject*, uint16_t& key, vcl::TShiftState) {
        if (key == 13) BtnSearchClick();
    };
    pnlCompanyList = NewControl<vcl::TPanel>(this, pnlCompany, "pnlCompanyList", 69, 10, 172, 33);
    pnlCompanyList->SetBevelOuter(vcl::TBevelCut::bvNone);
    BtnSearch = NewButton(this, pnlCompany, "BtnSearch", "查询", 256, 10, 70, 30);
    BtnSearch->OnClick = [this](vcl::TObject* s) { BtnSearchClick(s); };

    Panel2 = new vcl::TPanel(this);
    Panel2->SetName("Panel2");
    Panel2->SetParent(pnlTop);
    Panel2->SetAlign(vcl::TAlign::alRight);
    Panel2->SetWidth(64);
    Panel2->SetColor(vcl::clWhite);
    Panel2->SetBevelOuter(vcl::TBevelCut::bvNone);
    btnTaxChange = NewButton(this, Panel2, "btnTaxChange", "换证", 0, 10, 56, 30);
    btnTaxChange->OnClick = [this](vcl::TObject* s) { btnTaxChangeClick(s); };

    Panel3 = new vcl::TPanel(this);
    Panel3->SetName("Panel3");
    Panel3->SetParent(pnlTop);
    Panel3->SetAlign(vcl::TAlign::alRight);
    Panel3->SetWidth(387);
    Panel3->SetColor(vcl::clWhite);
    Panel3->SetBevelOuter(vcl::TBevelCut::bvNone);
    btnOuter = NewButton(this, Panel3, "btnOuter", "导出", 0, 10, 56, 30);
    btnOuter->OnClick = [this](vcl::TObject* s) { btnOuterClick(s); };
    BtnAdds = NewButton(this, Panel3, "BtnAdds", "新增", 62, 10, 56, 30);
    BtnDel = NewButton(this, Panel3, "BtnDel", "删除", 124, 10, 56, 30);
    BtnDel->OnClick = [this](vcl::TObject* s) { BtnDelClick(s); };
    BtnMemo = NewButton(this, Panel3, "BtnMemo", "修改备注名", 186, 10, 92, 30);
    BtnMemo->OnClick = [this](vcl::TObject* s) { BtnMemoClick(s); };
    btnBatchRealName = NewButton(this, Panel3, "btnBatchRealName", "批量实名制", 284, 10, 96, 30);
    btnBatchRealName->OnClick = [this](vcl::TObject* s) { btnBatchRealNameClick(s); };

    pnlbody = new vcl::TPanel(this);
    pnlbody->SetName("pnlbody");
    pnlbody->SetParent(pnlClient);
    pnlbody->SetAlign(vcl::TAlign::alClient);
    pnlbody->SetColor(16118770);
    pnlbody->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlbody->SetBorderWidth(16);
    pnlData = NewClientPanel(this, pnlbody, "pnlData");
    pnlList = NewClientPanel(this, pnlData, "pnlList");
    pnlList->Font().SetName("幼圆");
    pnlList->OnResize = [this](vcl::TObject*) {
        if (GridViewer) GridViewer->GridFitSize();
    };

    Panel1 = new vcl::TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(pnlClient);
    Panel1->SetAlign(vcl::TAlign::alBottom);
    Panel1->SetHeight(36);
    Panel1->SetColor(vcl::clWhite);
    Panel1->SetBevelOuter(vcl::TBevelCut::bvNone);
    lbLeft = NewControl<vcl::TLabel>(this, Panel1, "lbLeft", 16, 10, 100, 16);
    lbLeft->SetCaption("企业记录总数：");
    lbCenter = NewControl<vcl::TLabel>(this, Panel1, "lbCenter", 116, 10, 120, 16);
    lbCenter->SetCaption("0");

    ApplicationEvents1 = new vcl::TApplicationEvents(this);
    ApplicationEvents1->SetName("ApplicationEvents1");
    ApplicationEvents1->OnActivate = [this](vcl::TObject*) {
        if (GridViewer) GridViewer->Refresh();
    };
    DigSaveExcel = new vcl::TSaveDialog(this);
    DigSaveExcel->SetName("DigSaveExcel");
    DigSaveExcel->DefaultExt = "xlsx";
    DigSaveExcel->Filter = "Excel|*.xlsx;*.xls";
    DigSaveExcel->Options |= vcl::ofOverwritePrompt;

    pmAdd = new vcl::TPopupMenu(this);
    pmAdd->SetName("pmAdd");
    BtnAdd = MenuItem(this, pmAdd, "BtnAdd", "单户新增");
    BtnAdd->OnClick = [this](vcl::TObject* s) { BtnAddClick(s); };
    BtnBatchAdd = MenuItem(this, pmAdd, "BtnBatchAdd", "批量新增");
    BtnBatchAdd->OnClick = [this](vcl::TObject* s) { BtnBatchAddClick(s); };
    BtnAdds->OnClick = [this](vcl::TObject*) {
        const vcl::TPoint p = BtnAdds->ClientToScreen({0, BtnAdds->Height()});
        pmAdd->Popup(p.X, p.Y);
    };
    pm_Copy = new vcl::TPopupMenu(this);
    pm_Copy->SetName("pm_Copy");
    pm_Copy->OnPopup = [this](vcl::TObject* s) { pm_CopyPopup(s); };
    N1 = MenuItem(this, pm_Copy, "N1", "复制企业税号");
    N1->OnClick = [this](vcl::TObject* s) { N1Click(s); };
    N2 = MenuItem(this, pm_Copy, "N2", "复制企业名称");
    N2->OnClick = [this](vcl::TObject* s) { N2Click(s); };
    pmRealName = new vcl::TPopupMenu(this);
    pmRealName->SetName("pmRealName");
    btnIsRealName = MenuItem(this, pmRealName, "btnIsRealName", "是否实名");
    btnIsRealName->OnClick = [this](vcl::TObject* s) { btnIsRealNameClick(s); };
    btnBatchSmzRegister = MenuItem(this, pmRealName, "btnBatchSmzRegister", "实名办税注册");
    btnBatchSmzRegister->OnClick = [this](vcl::TObject* s) { btnBatchSmzRegisterClick(s); };
    btnBatchSmz = MenuItem(this, pmRealName, "btnBatchSmz", "批量实名绑定");
    btnBatchSmz->OnClick = [this](vcl::TObject* s) { btnBatchSmzClick(s); };
    N3 = MenuItem(this, pmRealName, "N3", "实名常见问题");
    N3->OnClick = [this](vcl::TObject* s) { N3Click(s); };

    OnShow = [this](vcl::TObject* s) { FormShow(s); };
    OnActivate = [this](vcl::TObject*) {
        if (GridViewer) GridViewer->Refresh();
    };
}

std::string Tf_frmKSCompany::WidthFilePath() const { return win::ResolvePath(modulelib::GetAppPath(), kCompanyWidthFile); }

void Tf_frmKSCompany::FormCreate(vcl::TObject* Sender) {
    controls::Tf_frmKSBase::FormCreate(Sender);
    RunHandler("Tf_frmKSCompany.FormCreate", [&] {
        CompanyPicker = CreatePicker(pnlCompanyList);
        GridViewer = new controls::TVSTGridViewer(this, pnlList);
        GridViewer->SetStyle(4);
        GridViewer->SetShowFooter(false);
        GridViewer->SetSortEnabled(true);
        GridViewer->SetShowCheckBox(true);
        GridViewer->SetCheckColumn(1);
        vt::TVirtualStringTree* tree = GridViewer->Tree();
        auto gridMove = tree->OnMouseMove;
        tree->OnMouseMove = [this, gridMove](vcl::TObject* s, vcl::TShiftState shift, int x, int y) {
            if (gridMove) gridMove(s, shift, x, y);
            TreeMouseMove(x, y);
        };
        tree->OnClick = [this](vcl::TObject*) { TreeClick(); };
        tree->OnMouseUp = [this](vcl::TObject*, vcl::TMouseButton button, vcl::TShiftState, int x, int y) {
            if (button == vcl::TMouseButton::mbLeft) TreeMouseUp(x, y);
        };
        tree->OnEdited = [this](vcl::TObject*, vt::TVirtualNode* node, vt::TColumnIndex column) {
            TreeEdited(node, column);
        };
        tree->SetPopupMenu(pm_Copy);
        ShowTableTitle();
        if (frame::ReadSysConfig("individuation", "TaxChangeVisible", "1") == "0") Panel2->SetVisible(false);
        const bool realName = RealNameGSOn();
        if (frame::ReadSysConfig("individuation", "SBSubappCode", "56") != "67" && !realName)
            btnBatchRealName->SetVisible(false);
        if (realName) {
            btnBatchRealName->SetCaption("实名办税");
            btnBatchRealName->SetPopupMenu(pmRealName);
        }
        tmInit->OnTimer = [this](vcl::TObject* s) { tmInitTimer(s); };
    });
    CompanyFormState = "IsFrmCompany";
}

void Tf_frmKSCompany::FormShow(vcl::TObject*) {
    RunHandler("Tf_frmKSCompany.FormShow", [&] {
        FirstLoadDone = false;
        InitComponts();
        tmInit->SetEnabled(true);
    });
}

void Tf_frmKSCompany::tmInitTimer(vcl::TObject*) {
    tmInit->SetEnabled(false);
    BtnSearchClick();
}

void Tf_frmKSCompany::FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action) {
    controls::Tf_frmKSBase::FormClose(Sender, Action);
    CompanyFormState = "IsNoFrmCompany";
    RunHandler("Tf_frmKSCompany.FormClose", [&] { SaveColumnWidths(); });
}

void Tf_frmKSCompany::FormResize(vcl::TObject* Sender) {
    controls::Tf_frmKSBase::FormResize(Sender);
    if (GridViewer) GridViewer->GridFitSize();
}

void Tf_frmKSCompany::ShowTableTitle() {
    auto memo = frame::Restful()->Get(InfoUrl(), {"memo", "get"});
    TMemoSettings settings = MemoSettingsOf(memo->Succeeded() ? memo->Data().get() : nullptr);
    const bool subscribe = frame::ReadSysConfig("individuation", "Subscribe", "0") == "1";
    const bool realName = RealNameGSOn();
    std::vector<int> widths;
    ReadCompanyWidths(WidthFilePath(), CompanyHeaderColumnCount(), widths);
    vt::TVirtualStringTree* tree = GridViewer->Tree();
    tree->BeginUpdate();
    GridViewer->InitColumnsByJson(CompanyColumnsJson(settings, subscribe, realName, widths));
    ApplyMemoCaptions(settings);
    tree->EndUpdate();
}

void Tf_frmKSCompany::ApplyMemoCaptions(const TMemoSettings& memo) {
    controls::TVSTColumns& cols = GridViewer->Columns();
    for (int k = 0; k < 5; ++k) {
        const int i = cols.IndexOf("bz" + std::to_string(k + 1));
        if (i < 0) continue;
        cols.Items(i)->Display = memo.Titles[k];
        cols.Items(i)->Visible = memo.Visible[k];
    }
    GridViewer->RefreshColumns();
}

void Tf_frmKSCompany::SaveColumnWidths() {
    if (!GridViewer || !GridViewer->Tree()) return;
    auto& header = GridViewer->Tree()->Header().Columns();
    std::vector<int> widths;
    for (int i = 0; i < header.Count(); ++i) widths.push_back(header.Items(i)->Width());
    const std::string file = WidthFilePath();
    win::ForceDirectories(win::ExtractFilePath(file));
    if (!WriteCompanyWidths(file, widths)) frame::LogWarning("无法保存列宽文件：" + file, "Tf_frmKSCompany.FormClose");
}

void Tf_frmKSCompany::InitComponts() {
    RunHandler("Tf_frmKSCompany.InitComponts", [&] {
        GridViewer->GridAdjustScrollBars();
        auto r = frame::Restful()->Get(InfoUrl(), {"type", "sh_qymc"});
        if (!r->Succeeded()) {
            Message(" 加载企业名称数据失败：" + r->ErrorText() + "。");
            return;
        }
        auto details = r->Data() ? r->Data()->A("details") : nullptr;
        CompanyPicker->LoadCompanies(details.get());
    });
}

void Tf_frmKSCompany::BtnSearchClick(vcl::TObject*) {
    RunHandler("Tf_frmKSCompany.BtnSearchClick", [&] {
        TWaitText wait("正在加载数据,请稍候...");
        const std::string text = CompanyPicker ? CompanyPicker->GetText() : std::string();
        const bool all = text.empty();
        auto r = frame::Restful()->Get(InfoUrl(), SearchPairs(text));
        if (!r->Succeeded()) {
            Message("加载数据失败：" + r->ErrorText() + "。");
            return;
        }
        auto details = r->Data() ? r->Data()->A("details") : nullptr;
        // A reply without rows is not handed to the grid (it would complain).
        if (details) GridViewer->LoadDataByJson(details.get());
        const int count = frame::TaxAgencyAppContext()->CompanyCount();
        if (count >= 0) lbCenter->SetCaption(std::to_string(count));
        if ((!details || (details->Length() == 0 && all)) && !FirstLoadDone) {
            FirstLoadDone = true;
            if (AutoImportFinished()) BtnAddClick();
            return;
        }
        if (details && details->Length() == 0 && !all) Message("未查询到结果。");
    });
}

void Tf_frmKSCompany::BtnModifyClick(vcl::TObject*) {
    RunHandler("Tf_frmKSCompany.BtnModifyClick", [&] {
        const controls::TVSTRowList rows = GridViewer->CheckedRows();
        if (rows.size() != 1 || !rows[0].Json) {
            Message("请选择一户企业进行操作。");
            return;
        }
        const std::string sh = rows[0].Json->S("sh");
        if (sh.empty()) return;
        auto base = frame::Restful()->Get(InfoUrl(), {"info", sh});
        if (!base->Succeeded()) {
            Message(" 加载企业信息数据失败：" + base->ErrorText() + "。");
            return;
        }
        std::string gs, ds;
        auto g = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfoGS.svr"), {"gsinfo", sh});
        if (g->Succeeded()) gs = g->DataText();
        else frame::Trace("获取国税信息失败", "Tf_frmKSCompany.BtnModifyClick", frame::kLogDebug);
        auto d = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfoDS.svr"), {"dsinfo", sh});
        if (d->Succeeded()) ds = d->DataText();
        else frame::Trace("获取地税信息失败", "Tf_frmKSCompany.BtnModifyClick", frame::kLogDebug);
        ShowCompanyEditDialog(base->DataText(), gs, ds);
        BtnSearchClick();
    });
}

void Tf_frmKSCompany::ReloadAfterChange() {
    if (CompanyPicker) CompanyPicker->SetText("");
    BtnSearchClick();
    if (GridViewer && GridViewer->Frame()) GridViewer->Frame()->SetCheckAllChecked(false);
}

void Tf_frmKSCompany::BtnAddClick(vcl::TObject*) {
    RunHandler("Tf_frmKSCompany.BtnAddClick", [&] {
        if (ShowCompanyAddDialog(PresetTaxNo) == kSwitchAddDialog) {
            BtnBatchAddClick();
            return;
        }
        ReloadAfterChange();
        InitComponts();
    });
}

void Tf_frmKSCompany::BtnBatchAddClick(vcl::TObject*) {
    RunHandler("Tf_frmKSCompany.BtnBatchAddClick", [&] {
        if (ShowCompanyBatchDialog() == kSwitchAddDialog) {
            BtnAddClick();
            return;
        }
        ReloadAfterChange();
        InitComponts();
    });
}

void Tf_frmKSCompany::BtnDelClick(vcl::TObject*) {
    RunHandler("Tf_frmKSCompany.BtnDelClick", [&] {
        // Disabled while the loop runs (it processes messages), enabled again however it ends.
        vcl::TControl* locked[] = {BtnDel, GridViewer->Frame()->CheckAllBox(), GridViewer->Tree()};
        for (auto* c : locked) c->SetEnabled(false);
        struct TEnable {
            vcl::TControl** controls;
            size_t n;
            ~TEnable() {
                for (size_t i = 0; i < n; ++i) controls[i]->SetEnabled(true);
            }
        } enable{locked, std::size(locked)};

        const controls::TVSTRowList rows = GridViewer->CheckedRows();
        if (rows.empty()) {
            Message("请选择一户企业进行操作。");
            return;
        }
        std::vector<std::pair<std::string, std::string>> companies;
        std::string names;
        for (const auto& row : rows) {
            if (!row.Json) continue;
            companies.emplace_back(row.Json->S("sh"), row.Json->S("qymc"));
            names += (names.empty() ? "" : "\r\n") + row.Json->S("qymc");
        }
        const int count = static_cast<int>(companies.size());
        if (!frame::UIService()->ConfirmDialogA(
                rtl::Format("删除企业后，您将不再代理该企业，是否确认删除以下%d户企业？", {static_cast<int64_t>(count)}), names))
            return;
        auto progress = frame::UIService()->ProgressView();
        progress->Show(100000, "删除企业");
        struct THide {
            servicelib::IProgressView* v;
            ~THide() {
                try {
                    v->Hide();
                } catch (...) {
                }
            }
        } hide{progress.get()};
        rtl::ComPtr<servicelib::IRestfulResponse> last;
        bool deleted = false;
        for (int i = 0; i < count; ++i) {
            progress->SetPosition(static_cast<int>(static_cast<int64_t>(i) * 100000 / count));
            progress->SetPrompt(rtl::Format("正在删除企业:%s[%d/%d]...",
                                            {companies[i].second, static_cast<int64_t>(i), static_cast<int64_t>(count)}));
            vcl::Application().ProcessMessages();
            last = frame::Restful()->Delete(InfoUrl(), {"sh", companies[i].first});
            if (!last->Succeeded()) break;
            deleted = true;
        }
        progress->Hide();
        if (last && !last->ErrorText().empty()) Message(last->ErrorText());
        if (deleted) ReloadAfterChange();
    });
}

void Tf_frmKSCompany::BtnMemoClick(vcl::TObject*) {
    RunHandler("Tf_frmKSCompany.BtnMemoClick", [&] {
        auto r = frame::Restful()->Get(InfoUrl(), {"memo", "get"});
        if (!r->Succeeded()) {
            frame::UIService()->ErrorBox("读取备注标题失败。");
            return;
        }
        TMemoSettings settings = MemoSettingsOf(r->Data().get());
        if (!ShowCompanyMemo(settings)) return;
        ApplyMemoCaptions(settings);
    });
}

void Tf_frmKSCompany::btnOuterClick(vcl::TObject*) {
    RunHandler("Tf_frmKSCompany.btnOuterClick", [&] {
        const controls::TVSTRowList rows = GridViewer->CheckedRows();
        if (rows.empty()) {
            Message("请选择一户企业进行操作。");
            return;
        }
        DigSaveExcel->FileName = "企业信息批量导出";
        if (!DigSaveExcel->Execute()) return;
        // Workbooks are written as .xlsx: a chosen ".xls" name gets ".xlsx".
        std::string file = DigSaveExcel->FileName;
        if (rtl::SameText(win::ExtractFileExt(file), ".xls")) file = win::ChangeFileExt(file, ".xlsx");
        std::vector<rtl::ComPtr<servicelib::ISuperObject>> objects;
        for (const auto& row : rows) objects.push_back(row.Json);
        std::string error;
        bool written = false;
        {
            TWaitText wait("正在导出企业，请稍候...");
            written = xls::WriteXlsx(file, {CompanyExportSheet(objects)}, error);
        }
        if (!written) {
            frame::ErrorLog("[Tf_frmKSCompany.btnOuterClick]" + error);
            frame::UIService()->ErrorBox("企业信息导出失败：" + error);
            return;
        }
        Message("企业信息导出成功。");
        frame::RecordHotSpot("企业客户信息", "", "导出");
    });
}

void Tf_frmKSCompany::btnTaxChangeClick(vcl::TObject*) {
    RunHandler("Tf_frmKSCompany.btnTaxChangeClick", [&] {
        std::string message;
        if (!StartTaxChangeTool(message)) Message(message);
    });
}

void Tf_frmKSCompany::btnBatchRealNameClick(vcl::TObject*) {
    RunHandler("Tf_frmKSCompany.btnBatchRealNameClick", [&] {
        if (!RealNameGSOn()) {
            ShowBatchRealName();
            return;
        }
        const vcl::TPoint p = btnBatchRealName->ClientToScreen({0, btnBatchRealName->Height()});
        pmRealName->Popup(p.X, p.Y);
    });
}

void Tf_frmKSCompany::btnBatchSmzClick(vcl::TObject*) {
    RunHandler("Tf_frmKSCompany.btnBatchSmzClick", [&] { ShowBatchRealName(); });
}

void Tf_frmKSCompany::btnBatchSmzRegisterClick(vcl::TObject*) {
    RunHandler("Tf_frmKSCompany.btnBatchSmzRegisterClick", [&] { ShowRealNameRegisterPage(); });
}

void Tf_frmKSCompany::btnIsRealNameClick(vcl::TObject*) {
    RunHandler("Tf_frmKSCompany.btnIsRealNameClick", [&] {
        std::string states;
        if (!ReadRealNameStates("正在加载数据,请稍候...", "加载数据异常。", states)) return;
        ShowRealNameType(states, [this] { btnBatchSmzRegisterClick(); });
    });
}

void Tf_frmKSCompany::N3Click(vcl::TObject*) {
    RunHandler("Tf_frmKSCompany.N3Click", [&] {
        OpenWebAddress(frame::ReadSysConfig("WEBHOST", "RealNameNoteUrl", kDefaultRealNameNoteUrl));
    });
}

void Tf_frmKSCompany::pm_CopyPopup(vcl::TObject*) {
    const bool rows = GridViewer && !GridViewer->Rows().empty();
    N1->SetEnabled(rows);
    N2->SetEnabled(rows);
}

void Tf_frmKSCompany::N1Click(vcl::TObject*) {
    if (const controls::TVSTRow* row = GridViewer->FocusedRow(); row && row->Json) vcl::Clipboard().SetAsText(row->Json->S("sh"));
}

void Tf_frmKSCompany::N2Click(vcl::TObject*) {
    if (const controls::TVSTRow* row = GridViewer->FocusedRow(); row && row->Json) vcl::Clipboard().SetAsText(row->Json->S("qymc"));
}

void Tf_frmKSCompany::TreeMouseMove(int x, int y) {
    vt::TVirtualStringTree* tree = GridViewer->Tree();
    const vt::THitInfo hit = tree->GetHitTestInfoAt(x, y);
    controls::TVSTColumn* col = GridViewer->Columns().Items(hit.HitColumn);
    const bool onText = hit.HitNode && (hit.HitPositions & (vt::hiOnItemLabel | vt::hiOnItem)) && col;
    const std::string name = onText ? rtl::LowerCase(col->Name) : std::string();
    if (name == "sh" || name == "qymc") CellAction = 1;
    else if (name == "dxdy") CellAction = 4;
    else CellAction = 0;
    tree->SetCursor(CellAction ? vcl::crHandPoint : vcl::crDefault);
}

void Tf_frmKSCompany::TreeClick() {
    if (CellAction == 1) {
        BtnModifyClick();
    } else if (CellAction == 4) {
        RunHandler("Tf_frmKSCompany.SubscribeClick", [&] {
            const controls::TVSTRowList rows = GridViewer->CheckedRows();
            if (rows.empty() || !rows[0].Json) return;
            const std::string sh = rows[0].Json->S("sh");
            if (sh.empty() || rows[0].Json->S("dxdy_click") != "1") return;
            ShowSubscribeDialog(sh, rows[0].Json->S("qymc"));
            BtnSearchClick();
        });
    }
}

void Tf_frmKSCompany::TreeMouseUp(int x, int y) {
    vt::TVirtualStringTree* tree = GridViewer->Tree();
    const vt::THitInfo hit = tree->GetHitTestInfoAt(x, y);
    controls::TVSTColumn* col = GridViewer->Columns().Items(hit.HitColumn);
    const controls::TVSTRow* row = hit.HitNode ? GridViewer->RowOf(hit.HitNode) : nullptr;
    if (!col || !row || !IsMemoColumn(rtl::LowerCase(col->Name))) {
        MemoEditState = 100;
        return;
    }
    MemoEditState = 3;
    EditColumn = rtl::LowerCase(col->Name);
    EditNode = hit.HitNode;
    EditTaxNo = GridViewer->RowValue(*row, "sh");
    EditOldValue = GridViewer->RowValue(*row, EditColumn);
    tree->EditNode(hit.HitNode, hit.HitColumn);
}

void Tf_frmKSCompany::TreeEdited(vt::TVirtualNode* node, vt::TColumnIndex) {
    RunHandler("Tf_frmKSCompany.TreeEdited", [&] {
        if (MemoEditState != 3) return;
        MemoEditState = 100;
        const controls::TVSTRow* row = GridViewer->RowOf(node);
        if (!row || !row->Json) return;
        const std::string value = GridViewer->RowValue(*row, EditColumn);
        if (value == EditOldValue) return;
        auto body = frame::SO();
        body->SetS("sh", EditTaxNo);
        for (int k = 1; k <= 5; ++k)
            body->SetS("memo" + std::to_string(k), rtl::Trim(GridViewer->RowValue(*row, "bz" + std::to_string(k))));
        auto r = frame::Restful()->Post(InfoUrl(), body.get(), nullptr, {"type", "memoEdit"});
        if (!r->Succeeded()) {
            frame::UIService()->ErrorBox("修改备注信息失败。");
            BtnSearchClick();
            return;
        }
        for (const auto& other : GridViewer->Rows())
            if (other.Json && rtl::SameText(other.Json->S("sh"), EditTaxNo)) other.Json->SetS(EditColumn, value);
        GridViewer->Refresh();
    });
}

}  // namespace company
