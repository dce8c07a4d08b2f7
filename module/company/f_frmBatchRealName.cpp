#include "company/f_frmBatchRealName.h"

#include <rtl/SysUtils.h>
#include <win/Paths.h>

#include "company/CompanyDialogs.h"
#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/ServiceLib.h"

namespace company {

namespace {

constexpr vcl::TModalResult kCancelled = 2;

std::string RealNameUrl() { return frame::KestraServiceUrl("TaxRealNameLogin.svr"); }

vcl::TLabel* Label(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name, const std::string& caption, int x,
                   int y, int w) {
    auto* l = NewControl<vcl::TLabel>(owner, parent, name, x, y, w, 20);
    l->SetCaption(caption);
    return l;
}

vcl::TLabel* Link(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name, const char* caption, int x, int y) {
    vcl::TLabel* l = Label(owner, parent, name, caption, x, y, 60);
    l->Font().SetColor(static_cast<vcl::TColor>(0xCC6600));
    l->Font().SetStyle(vcl::fsUnderline);
    l->SetCursor(vcl::crHandPoint);
    return l;
}

}  // namespace

// ---- Tfrm_BatchRealName ------------------------------------------------------------------

Tfrm_BatchRealName::Tfrm_BatchRealName(vcl::TComponent* AOwner) : controls::Tfrm_CustomDlgNew(AOwner) {
    SetName("frm_BatchRealName");
    SetCaption("批量实名制");
    SetBounds(0, 0, 560, 360);
    pnl_Titile->SetVisible(false);
    vcl::TWinControl* c = pnl_client;
    lblHeading = Label(this, c, "lblHeading", "批量实名制", 24, 16, 200);
    lblHeading->Font().SetHeight(-16);
    lblHeading->Font().SetStyle(vcl::fsBold);
    Label(this, c, "lblIntro", "为确保您正常办税，请确保企业已完成电子税务局实名认证。", 24, 48, 500);
    Label(this, c, "lblSteps", "批量实名制步骤：", 24, 72, 300);
    Label(this, c, "lblStep1", "第一步，点击", 24, 100, 84);
    lblLoadExcel1 = Link(this, c, "lblLoadExcel1", "下载名单", 108, 100);
    Label(this, c, "lblStep1b", "导出当前的所有企业信息。", 168, 100, 300);
    Label(this, c, "lblStep2", "第二步，按照名单分别填写电子税局账号和密码，确保账号和密码正确无误。", 24, 126, 510);
    Label(this, c, "lblStep3", "第三步，选择文件，导入名单。", 24, 152, 300);
    Label(this, c, "lblStep4", "第四步，点击下一步执行导入操作。", 24, 178, 300);
    edtImportFile = new xphollin::TXPHolinEditEx(this);
    edtImportFile->SetName("edtImportFile");
    edtImportFile->SetParent(c);
    edtImportFile->SetBounds(24, 212, 380, 28);
    lblLoadExcel = Link(this, c, "lblLoadExcel", "下载名单", 416, 217);
    lblChooseExcel = Link(this, c, "lblChooseExcel", "导入名单", 476, 217);
    lblLoadExcel1->OnClick = [this](vcl::TObject* s) { lblLoadExcelClick(s); };
    lblLoadExcel->OnClick = [this](vcl::TObject* s) { lblLoadExcelClick(s); };
    lblChooseExcel->OnClick = [this](vcl::TObject* s) { lblChooseExcelClick(s); };
    btnNext = NewButton(this, pnl_bottom, "btnNext", "下一步 >", 336, 11, 96, 28);
    btnNext->OnClick = [this](vcl::TObject* s) { btnNextClick(s); };
    btnCancel = NewButton(this, pnl_bottom, "btnCancel", "取消", 444, 11, 96, 28);
    btnCancel->OnClick = [this](vcl::TObject* s) { btnCancelClick(s); };
    SaveDialog1 = new vcl::TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    SaveDialog1->DefaultExt = "xlsx";
    SaveDialog1->Filter = "Excel|*.xlsx;*.xls";
    SaveDialog1->Options |= vcl::ofOverwritePrompt;
    OpenDialog1 = new vcl::TOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    OpenDialog1->DefaultExt = "xlsx";
    OpenDialog1->Filter = "Excel|*.xls;*.xlsx";
}

void Tfrm_BatchRealName::FormCreate(vcl::TObject* Sender) {
    controls::Tfrm_CustomDlgNew::FormCreate(Sender);
    SetTitle("批量实名制");
}

void Tfrm_BatchRealName::lblLoadExcelClick(vcl::TObject*) {
    try {
        auto r = frame::Restful()->Get(RealNameUrl(), {"type", "outer"});
        if (!r->Succeeded()) {
            frame::UIService()->ErrorBox("下载名单失败，原因：加载数据错误。");
            return;
        }
        SaveDialog1->FileName = "名单";
        if (!SaveDialog1->Execute()) return;
        std::string file = SaveDialog1->FileName;
        if (rtl::SameText(win::ExtractFileExt(file), ".xls")) file = win::ChangeFileExt(file, ".xlsx");
        rtl::ComPtr<servicelib::ISuperArray> rows = r->Data() ? r->Data()->A("details") : nullptr;
        if (!rows && r->Data()) rows = r->Data()->AsArray();
        std::string error;
        bool written = false;
        {
            TWaitText wait("正在下载名单,请稍候...");
            written = xls::WriteXlsx(file, {RealNameListSheet(rows.get())}, error);
        }
        if (!written) {
            frame::ErrorLog("[Tfrm_BatchRealName.lblLoadExcelClick]" + error);
            frame::UIService()->ErrorBox("下载名单失败，原因：生成excel失败。");
            return;
        }
        frame::UIService()->MessageBox("下载名单成功。");
    } catch (const std::exception& e) {
        frame::ErrorLog(std::string("[Tfrm_BatchRealName.lblLoadExcelClick]") + e.what());
    }
}

void Tfrm_BatchRealName::lblChooseExcelClick(vcl::TObject*) {
    if (OpenDialog1->Execute()) edtImportFile->SetText(OpenDialog1->FileName);
}

void Tfrm_BatchRealName::btnNextClick(vcl::TObject*) {
    btnNext->SetEnabled(false);
    btnCancel->SetEnabled(false);
    struct TEnable {
        Tfrm_BatchRealName* f;
        ~TEnable() {
            f->btnNext->SetEnabled(true);
            f->btnCancel->SetEnabled(true);
        }
    } enable{this};
    try {
        const std::string file = rtl::Trim(edtImportFile->Text());
        if (file.empty()) {
            frame::UIService()->ErrorBox("请选择Excel文件。");
            return;
        }
        if (!win::FileExists(file)) {
            frame::UIService()->ErrorBox("选择的文件不存在。");
            return;
        }
        ImportFromExcel(file);
    } catch (const std::exception& e) {
        frame::ErrorLog(std::string("[Tfrm_BatchRealName.btnNextClick]") + e.what());
    }
}

void Tfrm_BatchRealName::ImportFromExcel(const std::string& file) {
    frame::TFuncTrace trace("Tfrm_BatchRealName.ImportFromExcel");
    TWaitText wait("正在导入名单,请稍候...");
    xls::TWorkbook book;
    std::string error;
    if (!xls::ReadWorkbook(file, book, error) || book.Sheets.empty()) {
        frame::ErrorLog("[Tfrm_BatchRealName.ImportFromExcel]" + error);
        frame::UIService()->ErrorBox("无法读取文件，可能不是正确的EXCEL文件");
        return;
    }
    const auto& rows = book.Sheets[0].Rows;
    if (rows.empty() || !IsRealNameHeader(rows[0])) {
        frame::UIService()->ErrorBox("不是正确的导入模板。");
        return;
    }
    const std::vector<TRealNameEntry> entries = RealNameEntries(rows);
    if (entries.empty()) {
        frame::UIService()->ErrorBox("当前上传的文件中无任何企业信息，请添加后重新上传。");
        return;
    }
    const std::string kind =
        RealNameGSOn() ? "RealName_GS" : "RealName_GD";
    std::string errors;
    int count = 0;
    for (const auto& e : entries) {
        if (e.Account.empty()) {
            errors += "[" + e.Name + "]:账号为空。\r\n";
            ++count;
        } else if (e.Password.empty()) {
            errors += "[" + e.Name + "]:密码为空。\r\n";
            ++count;
        } else {
            auto r = frame::Restful()->Get(RealNameUrl(),
                                           {"sh", e.TaxNo, "zh", e.Account, "Mm", e.Password, "realname_Type", kind});
            if (!r->Succeeded()) {
                errors += rtl::Format("[%s]: %s%s", {e.Name, r->ErrorText(), std::string("\r\n")});
                ++count;
            }
        }
    }
    if (!errors.empty())
        frame::UIService()->ErrorDialog(rtl::Format("有%d户企业账号校验有误，具体请查看详情。", {static_cast<int64_t>(count)}),
                                        errors);
    else
        frame::UIService()->MessageBox("保存成功。");
}

void Tfrm_BatchRealName::btnCancelClick(vcl::TObject*) { SetModalResult(kCancelled); }

// ---- Tfrm_RealNameType -------------------------------------------------------------------

Tfrm_RealNameType::Tfrm_RealNameType(vcl::TComponent* AOwner) : controls::Tfrm_CustomDlgNew(AOwner) {
    SetName("frm_RealNameType");
    SetCaption("是否实名");
    SetBounds(0, 0, 660, 460);
    btnBatchSmzRegister = NewButton(this, pnl_bottom, "btnBatchSmzRegister", "实名办税注册", 440, 11, 96, 28);
    btnBatchSmzRegister->OnClick = [this](vcl::TObject*) {
        if (OnRegister) OnRegister();
    };
    btnOk = NewButton(this, pnl_bottom, "btnOk", "确定", 548, 11, 96, 28);
    btnOk->OnClick = [this](vcl::TObject*) { SetModalResult(vcl::mrOk); };
    tmInit = new vcl::TTimer(this);
    tmInit->SetName("tmInit");
    tmInit->SetEnabled(false);
    tmInit->SetInterval(10);
    tmInit->OnTimer = [this](vcl::TObject* s) { tmInitTimer(s); };
}

void Tfrm_RealNameType::FormCreate(vcl::TObject* Sender) {
    controls::Tfrm_CustomDlgNew::FormCreate(Sender);
    SetTitle("是否实名");
    GridViewer = new controls::TVSTGridViewer(this, pnl_client);
    GridViewer->SetStyle(4);
    GridViewer->SetShowFooter(false);
    GridViewer->SetSortEnabled(true);
    GridViewer->SetShowCheckBox(false);
    GridViewer->SetCheckColumn(0);
    vt::TVirtualStringTree* tree = GridViewer->Tree();
    tree->SetShowHint(true);
    auto gridMove = tree->OnMouseMove;
    tree->OnMouseMove = [this, gridMove](vcl::TObject* s, vcl::TShiftState shift, int x, int y) {
        if (gridMove) gridMove(s, shift, x, y);
        vt::TVirtualStringTree* t = GridViewer->Tree();
        const vt::THitInfo hit = t->GetHitTestInfoAt(x, y);
        controls::TVSTColumn* col = GridViewer->Columns().Items(hit.HitColumn);
        const controls::TVSTRow* row = hit.HitNode ? GridViewer->RowOf(hit.HitNode) : nullptr;
        t->SetHint(col && row && rtl::SameText(col->Name, "sfsm") ? GridViewer->RowValue(*row, "bsr") : std::string());
    };
    GridViewer->InitColumnsByJson(
        R"({"fields":[{"name":"sh","display":"税号","alignment":"taLeftJustify","width":150},)"
        R"({"name":"qymc","display":"企业名称","alignment":"taLeftJustify","width":350},)"
        R"({"name":"sfsm","display":"实名状态","width":100,"CompareStyle":"vssText","alignment":"taCenter"},)"
        R"({"name":"bsr","display":"办税人","width":100,"CompareStyle":"vssText","alignment":"taCenter","visible":"false"}]})");
    GridViewer->GridAdjustScrollBars();
}

void Tfrm_RealNameType::FormShow(vcl::TObject* Sender) {
    controls::Tfrm_CustomDlgNew::FormShow(Sender);
    tmInit->SetEnabled(true);
}

void Tfrm_RealNameType::tmInitTimer(vcl::TObject*) {
    tmInit->SetEnabled(false);
    try {
        if (!ListText.empty()) GridViewer->LoadDataByJson(ListText);
    } catch (const std::exception& e) {
        frame::ErrorLog(std::string("[Tfrm_RealNameType.tmInitTimer]") + e.what());
    }
}

bool ReadRealNameStates(const std::string& waitText, const std::string& failText, std::string& dataText) {
    rtl::ComPtr<servicelib::IRestfulResponse> r;
    {
        TWaitText wait(waitText);
        r = frame::Restful()->Get(RealNameUrl(), {"type", "GetRealNameType"});
    }
    if (!r->Succeeded()) {
        frame::UIService()->MessageBox(failText);
        return false;
    }
    dataText = r->DataText();
    return true;
}

void ShowBatchRealName() {
    vcl::Owned<Tfrm_BatchRealName> dlg(controls::Tfrm_CustomDlgNew::Create<Tfrm_BatchRealName>(nullptr));
    dlg->ShowModal();
}

void ShowRealNameType(const std::string& listText, std::function<void()> onRegister) {
    vcl::Owned<Tfrm_RealNameType> dlg(controls::Tfrm_CustomDlgNew::Create<Tfrm_RealNameType>(nullptr));
    dlg->ListText = listText;
    dlg->OnRegister = std::move(onRegister);
    dlg->ShowModal();
}

}  // namespace company
