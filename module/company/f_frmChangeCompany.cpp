#include "company/f_frmChangeCompany.h"

#include <rtl/SysUtils.h>

#include "company/CompanyDialogs.h"
#include "company/f_frmBatchRealName.h"
#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/ServiceLib.h"
#include "frame/f_RdcjHotSpot.h"

namespace company {

namespace {

constexpr vcl::TModalResult kChosen = 1;

}  // namespace

Tfrm_ChangeCompany::Tfrm_ChangeCompany(vcl::TComponent* AOwner) : controls::Tfrm_CustomDlgNew(AOwner) {
    SetName("frm_ChangeCompany");
    SetCaption("切换企业");
    SetBounds(0, 0, 640, 480);
    vcl::TWinControl* c = pnl_client;
    XPHollinLabel1 = NewControl<xphollin::TXPHollinLabel>(this, c, "XPHollinLabel1", 16, 18, 40, 20);
    XPHollinLabel1->SetCaption("税号：");
    edtSH = NewControl<xphollin::TXPHolinEditEx>(this, c, "edtSH", 58, 12, 170, 28);
    edtSH->SetMaxLength(40);
    XPHollinLabel2 = NewControl<xphollin::TXPHollinLabel>(this, c, "XPHollinLabel2", 244, 18, 66, 20);
    XPHollinLabel2->SetCaption("企业名称：");
    edtQYMC = NewControl<xphollin::TXPHolinEditEx>(this, c, "edtQYMC", 312, 12, 200, 28);
    edtQYMC->SetMaxLength(40);
    edtSH->OnKeyDown = [this](vcl::TObject*, uint16_t& key, vcl::TShiftState) {
        if (key == 13) edtQYMC->SetFocus();
    };
    edtQYMC->OnKeyDown = [this](vcl::TObject*, uint16_t& key, vcl::TShiftState) {
        if (key == 13) BtnSearchClick();
    };
    BtnSearch = NewButton(this, c, "BtnSearch", " 查询", 528, 12, 80, 28);
    BtnSearch->OnClick = [this](vcl::TObject* s) { BtnSearchClick(s); };
    pnlData = NewControl<vcl::TPanel>(this, c, "pnlData", 16, 52, 606, 320);
    pnlData->SetAnchors(vcl::akLeft | vcl::akTop | vcl::akRight | vcl::akBottom);
    pnlData->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlList = NewClientPanel(this, pnlData, "pnlList");

    btnAddCompany = NewButton(this, pnl_bottom, "btnAddCompany", "添加企业", 16, 11, 90, 28);
    btnAddCompany->OnClick = [this](vcl::TObject* s) { btnAddCompanyClick(s); };
    btnSearchRealName = NewButton(this, pnl_bottom, "btnSearchRealName", "实名状态查询", 116, 11, 110, 28);
    btnSearchRealName->OnClick = [this](vcl::TObject* s) { btnSearchRealNameClick(s); };
    btnOK = NewButton(this, pnl_bottom, "btnOK", "确定", 430, 11, 90, 28);
    btnOK->OnClick = [this](vcl::TObject* s) { btnOKClick(s); };
    btnCancel = NewButton(this, pnl_bottom, "btnCancel", "取消", 530, 11, 90, 28);
    btnCancel->OnClick = [this](vcl::TObject*) { SetModalResult(vcl::mrCancel); };
}

void Tfrm_ChangeCompany::FormCreate(vcl::TObject* Sender) {
    controls::Tfrm_CustomDlgNew::FormCreate(Sender);
    SetTitle("切换企业");
    RunHandler("Tfrm_ChangeCompany.FormCreate", [&] {
        GridViewer = new controls::TVSTGridViewer(this, pnlList);
        GridViewer->SetStyle(4);
        GridViewer->SetShowFooter(false);
        GridViewer->SetSortEnabled(true);
        GridViewer->SetShowCheckBox(false);
        vt::TVirtualStringTree* tree = GridViewer->Tree();
        tree->SetShowHint(true);
        tree->OnDblClick = [this](vcl::TObject* s) { DoVstDblClick(s); };
        auto gridKey = tree->OnKeyDown;
        tree->OnKeyDown = [this, gridKey](vcl::TObject* s, uint16_t& key, vcl::TShiftState shift) {
            if (gridKey) gridKey(s, key, shift);
            if (key == 13 && GridViewer->Tree()->SelectedCount() > 0) btnOKClick();
        };
        auto gridMove = tree->OnMouseMove;
        tree->OnMouseMove = [this, gridMove](vcl::TObject* s, vcl::TShiftState shift, int x, int y) {
            if (gridMove) gridMove(s, shift, x, y);
            lastMouse_ = {x, y};
            vt::TVirtualStringTree* t = GridViewer->Tree();
            const vt::THitInfo hit = t->GetHitTestInfoAt(x, y);
            controls::TVSTColumn* col = GridViewer->Columns().Items(hit.HitColumn);
            const controls::TVSTRow* row = hit.HitNode ? GridViewer->RowOf(hit.HitNode) : nullptr;
            t->SetHint(col && row && rtl::SameText(col->Name, "smzt") ? GridViewer->RowValue(*row, "bsr") : std::string());
        };
        const bool realName = RealNameGSOn();
        GridViewer->InitColumnsByJson(ChangeCompanyColumnsJson(realName));
        btnSearchRealName->SetVisible(realName);
        GridViewer->GridAdjustScrollBars();
        RealNameData.clear();
        btnCancel->SetVisible(false);
    });
}

bool Tfrm_ChangeCompany::QueryCompany(const std::string& taxNo, const std::string& name,
                                      rtl::ComPtr<servicelib::ISuperObject>& data) {
    try {
        TWaitText wait("正在加载数据,请稍候...");
        auto r = frame::Restful()->Get(
            frame::KestraServiceUrl("taxCompanyInfo.svr"),
            {"type", "sh_qymc", "exclude", frame::PlatformManager()->GetCurCompanyTaxNo(), "sh", taxNo, "qymc", name,
             "zzszt", "1", "smzt", RealNameGSOn() ? "1" : "0"});
        if (!r->Succeeded()) {
            frame::UIService()->MessageBox(" 查询企业数据失败：" + r->ErrorText());
            return false;
        }
        auto rows = r->Data() ? r->Data()->A("details") : nullptr;
        data = frame::SO();
        auto ordered = MarkAndOrderStates(rows.get(), rtl::Trim(frame::ReadSysConfig("SBZT", "COLOR_RED", "")));
        data->SetO("details", ordered->AsObject().get());
        return true;
    } catch (const std::exception& e) {
        frame::ErrorLog(std::string("[Tfrm_ChangeCompany.QueryCompany]") + e.what());
        return false;
    }
}

void Tfrm_ChangeCompany::ShowData(servicelib::ISuperObject* data) {
    Data = rtl::ComPtr<servicelib::ISuperObject>(data);
    auto rows = data ? data->A("details") : nullptr;
    if (rows) GridViewer->LoadDataByJson(rows.get());
}

bool Tfrm_ChangeCompany::DoChangeCompany(const controls::TVSTRow& row) {
    frame::RecordHotSpot("单位切换", "", "单位切换");
    SelectedTaxNo = GridViewer->RowValue(row, "sh");
    return true;
}

void Tfrm_ChangeCompany::BtnSearchClick(vcl::TObject*) {
    RunHandler("Tfrm_ChangeCompany.BtnSearchClick", [&] {
        rtl::ComPtr<servicelib::ISuperObject> data;
        if (!QueryCompany(rtl::Trim(edtSH->Text()), rtl::Trim(edtQYMC->Text()), data)) return;
        auto rows = data->A("details");
        if (!RealNameData.empty()) MergeRealNameStates(rows.get(), frame::SO(RealNameData).get());
        ShowData(data.get());
        if (!rows || rows->Length() == 0) frame::UIService()->MessageBox(" 未查询到结果。");
    });
}

void Tfrm_ChangeCompany::btnOKClick(vcl::TObject*) {
    RunHandler("Tfrm_ChangeCompany.btnOKClick", [&] {
        const controls::TVSTRowList rows = GridViewer->SelectedRows();
        if (rows.empty()) {
            frame::UIService()->MessageBox("请选择要切换的企业。");
            return;
        }
        FocusedNode = GridViewer->Tree()->FocusedNode();
        if (DoChangeCompany(rows.front())) SetModalResult(kChosen);
    });
}

void Tfrm_ChangeCompany::DoVstDblClick(vcl::TObject*) {
    RunHandler("Tfrm_ChangeCompany.DoVstDblClick", [&] {
        const vt::THitInfo hit = GridViewer->Tree()->GetHitTestInfoAt(lastMouse_.X, lastMouse_.Y);
        const controls::TVSTRow* row = hit.HitNode ? GridViewer->RowOf(hit.HitNode) : nullptr;
        if (row && DoChangeCompany(*row)) SetModalResult(kChosen);
    });
}

void Tfrm_ChangeCompany::btnAddCompanyClick(vcl::TObject*) {
    RunHandler("Tfrm_ChangeCompany.btnAddCompanyClick", [&] {
        // The batch addition is opened directly (no hidden company list page).
        if (ShowCompanyAddDialog("") == kSwitchAddDialog) ShowCompanyBatchDialog();
    });
}

void Tfrm_ChangeCompany::btnSearchRealNameClick(vcl::TObject*) {
    RunHandler("Tfrm_ChangeCompany.btnSearchRealNameClick", [&] {
        if (!ReadRealNameStates("正在加载实名数据,请稍候...", "加载实名数据异常。", RealNameData)) return;
        BtnSearchClick();
    });
}

bool ShowChangeCompanyDialog() {
    frame::TFuncTrace trace("ShowChangeCompanyDialog");
    rtl::ComPtr<servicelib::ISuperObject> data;
    if (!Tfrm_ChangeCompany::QueryCompany("", "", data)) return false;
    vcl::Owned<Tfrm_ChangeCompany> dlg(controls::Tfrm_CustomDlgNew::Create<Tfrm_ChangeCompany>(nullptr));
    dlg->ShowData(data.get());
    for (;;) {
        if (dlg->ShowModal() != kChosen) return false;
        auto r = frame::Restful()->Get(frame::KestraServiceUrl("currentCompany.svr"),
                                       {"sh", dlg->SelectedTaxNo, "checkInvoiceInfo", "true", "sfRememberLastChan",
                                        "true", "checkcloud", "true"});
        if (r->ErrorText() == "NoMessage") return false;
        if (r->Succeeded()) return true;
        frame::UIService()->ErrorBox(r->ErrorText());
    }
}

}  // namespace company
