#include "company/f_frmDataTransfer.h"

#include <rtl/SysUtils.h>
#include <vcl/Dialogs.h>
#include <win/Paths.h>
#include <win/Registry.h>

#include "company/CompanyDialogs.h"
#include "company/DialogParts.h"
#include "company/f_frmCompanyBatch.h"
#include "frame/GlobalSettings.h"
#include "frame/ServiceLib.h"
#include "frame/f_AutoImport.h"
#include "frame/f_RdcjHotSpot.h"

namespace company {

namespace {

constexpr vcl::TColor kChosen = static_cast<vcl::TColor>(12037924);
constexpr vcl::TColor kOther = static_cast<vcl::TColor>(0xCCCCCC);

const controls::TFuncFormRegistration kRegisterDataTransfer{"B1001-06-01",
                                                            controls::FormClassOf<TfrmDataTransfer>("TfrmDataTransfer")};

vcl::TPanel* SourcePanel(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name, int x, int y) {
    auto* p = NewControl<vcl::TPanel>(owner, parent, name, x, y, 520, 34);
    p->SetBevelOuter(vcl::TBevelCut::bvNone);
    p->SetAlignment(vcl::TAlignment::taLeftJustify);
    p->Font().SetColor(vcl::clWhite);
    return p;
}

std::string InstalledPathAt(const std::string& key, const char* value) {
    if (key.empty()) return "";
    win::TRegistry reg(win::HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(key)) return "";
    return reg.ReadString(value);
}

int OpenBatch(const std::string& kind, const std::string& folder) {
    vcl::Owned<TfrmCompanyBatch> dlg(controls::Tfrm_CustomDlgNew::Create<TfrmCompanyBatch>(nullptr));
    if (!dlg->SetSource(kind, folder)) return 0;
    return dlg->ShowModal();
}

}  // namespace

std::string DetectDeclareFolder() {
    std::string path = InstalledPathAt(frame::ReadSysConfig("individuation", "sSBZBTransRegPath", ""), "InstalledPath");
    if (path.empty())
        path = InstalledPathAt(frame::ReadSysConfig("individuation", "sSBZBInstallRegPath", ""), "InstalledPath");
    if (path.empty()) path = InstalledPathAt("Software\\Corvane\\QNPortal_MX3.0", "GS_InstalledPath");
    return path;
}

TfrmDataTransfer::TfrmDataTransfer(vcl::TComponent* AOwner) : controls::Tf_frmKSBase(AOwner) {
    SetName("frmDataTransfer");
    SetCaption("数据迁移");
    SetBounds(0, 0, 984, 625);
    Label1 = NewLabel(this, this, "Label1", "请选择迁移方式 :", 76, 60, 300);
    Label1->Font().SetHeight(-16);
    QlixPanel2 = NewControl<vcl::TPanel>(this, this, "QlixPanel2", 76, 89, 560, 1);
    QlixPanel2->SetBevelOuter(vcl::TBevelCut::bvNone);
    QlixPanel2->SetColor(kOther);
    QlixPanel3 = NewControl<vcl::TPanel>(this, this, "QlixPanel3", 28, 110, 640, 420);
    QlixPanel3->SetBevelOuter(vcl::TBevelCut::bvNone);
    QlixPanel3->SetColor(vcl::clWhite);
    vcl::TWinControl* b = QlixPanel3;
    rbFromLocal = NewControl<vcl::TRadioButton>(this, b, "rbFromLocal", 48, 8, 20, 20);
    pnlLocal = SourcePanel(this, b, "pnlLocal", 72, 0);
    pnlLocal->SetCaption("  从本地电脑导入数据");
    Label2 = NewLabel(this, b, "Label2", "", 72, 44, 520);
    edtSoft = NewControl<xphollin::TXPHolinEditEx>(this, b, "edtSoft", 72, 70, 420, 26);
    lblChooseDir = NewLabel(this, b, "lblChooseDir", "更改目录", 504, 74, 60);
    lblChooseDir->Font().SetColor(static_cast<vcl::TColor>(0xCC6600));
    lblChooseDir->Font().SetStyle(vcl::fsUnderline);
    lblChooseDir->SetCursor(vcl::crHandPoint);
    rbFromVusk = NewControl<vcl::TRadioButton>(this, b, "rbFromVusk", 48, 138, 20, 20);
    pnlVusk = SourcePanel(this, b, "pnlVusk", 72, 130);
    Label3 = NewLabel(this, b, "Label3", "", 72, 174, 540);
    Label4 = NewLabel(this, b, "Label4", "", 72, 200, 540);
    btnNext = NewButton(this, b, "btnNext", "下一步 >", 476, 250, 96, 30);
    rbFromLocal->OnClick = [this](vcl::TObject* s) { rbFromLocalClick(s); };
    rbFromVusk->OnClick = [this](vcl::TObject* s) { rbFromLocalClick(s); };
    lblChooseDir->OnClick = [this](vcl::TObject* s) { lblChooseDirClick(s); };
    btnNext->OnClick = [this](vcl::TObject* s) { btnNextClick(s); };
    OnShow = [this](vcl::TObject* s) { FormShow(s); };
}

void TfrmDataTransfer::FormCreate(vcl::TObject* Sender) {
    controls::Tf_frmKSBase::FormCreate(Sender);
    if (frame::ReadSysConfig("individuation", "ImportDataFromVUSK", "1") == "0") {
        for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{rbFromVusk, pnlVusk, Label3, Label4}) c->SetVisible(false);
        Label1->SetBounds(76, 100, Label1->Width(), Label1->Height());
        QlixPanel2->SetBounds(76, 129, QlixPanel2->Width(), QlixPanel2->Height());
        QlixPanel3->SetBounds(28, 198, QlixPanel3->Width(), QlixPanel3->Height());
        btnNext->SetBounds(btnNext->Left(), 130, btnNext->Width(), btnNext->Height());
    }
    FPortableName = frame::ReadSysConfig("individuation", "vusk_name", "reZo");
    const std::string sb = frame::ReadSysConfig("individuation", "SBCaption", "申报");
    const std::string sbChange = frame::ReadSysConfig("individuation", "SBCaptionChange", "申报");
    pnlVusk->SetCaption(rtl::Format("  从%s导入数据", {FPortableName}));
    Label2->SetCaption(rtl::Format("请选择本机存在的%s软件安装目录", {sb}));
    Label3->SetCaption(rtl::Format("如果该企业通过%s%s，请插入%s，则会自动导入该企业存在于%s的%s数据。",
                                   {FPortableName, sbChange, FPortableName, FPortableName, sb}));
    Label4->SetCaption(rtl::Format("支持插入多个%s。", {FPortableName}));
}

void TfrmDataTransfer::FormShow(vcl::TObject*) {
    RunHandler("TfrmDataTransfer.FormShow", [&] {
        edtSoft->SetText(DetectDeclareFolder());
        rbFromLocal->SetChecked(true);
        rbFromLocalClick();
    });
}

void TfrmDataTransfer::rbFromLocalClick(vcl::TObject*) {
    const bool local = rbFromLocal->Checked();
    pnlLocal->SetColor(local ? kChosen : kOther);
    pnlVusk->SetColor(local ? kOther : kChosen);
    edtSoft->SetEnabled(local);
    lblChooseDir->SetEnabled(local);
}

void TfrmDataTransfer::lblChooseDirClick(vcl::TObject*) {
    std::string folder;
    if (vcl::SelectDirectory("选择保存路径", "", folder)) edtSoft->SetText(win::IncludeTrailingPathDelimiter(folder));
}

void TfrmDataTransfer::btnNextClick(vcl::TObject*) {
    RunHandler("TfrmDataTransfer.btnNextClick", [&] {
        const bool local = rbFromLocal->Checked();
        const std::string refusal = frame::MigrationRefusal(local, edtSoft->Text());
        if (!refusal.empty()) {
            edtSoft->SetFocus();
            frame::UIService()->MessageBox(refusal);
            return;
        }
        frame::RecordHotSpot("数据迁移", "", local ? "从本地电脑导入数据" : "从reZo导入数据");
        // The portable source opens the batch dialog on the portable product's
        // own search (the folder edit plays no part in it).
        frame::RunMigrationDialogs(local ? "1" : "", local ? rtl::Trim(edtSoft->Text()) : "", OpenBatch,
                                   [] { return ShowCompanyAddDialog(""); });
    });
}

}  // namespace company
