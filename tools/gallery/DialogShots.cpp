// The dialog base and the small windows of long operations.

#include "Gallery.h"

#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>
#include <xphollin/XPHollin.h>

#include "controls/f_CustomDlgNew.h"
#include "controls/f_Pbar.h"
#include "controls/f_ProgressBar.h"
#include "controls/f_SaveDlg.h"
#include "controls/f_Showbar.h"
#include "company/f_frmCompanyBatch.h"
#include "frame/f_AutoImport.h"

namespace {

using namespace controls;
using vcl::RGB;

// Shows the dialog base with its title bar, a text and one button. The dialog is made by the
// Create of its own base class, as are its descendants below, and is grabbed without being run
// modally.
gallery::Register dialogBase("dialog-base", [](const std::string& png) {
    vcl::Owned<Tfrm_CustomDlgNew> dlg(Tfrm_CustomDlgNew::Create<Tfrm_CustomDlgNew>(nullptr));
    dlg->SetTitle("修改企业信息");
    dlg->sbtn_Max->SetVisible(true);
    dlg->SetBounds(0, 0, 520, 260);
    auto* text = new vcl::TLabel(dlg.get());
    // Content goes into the client panel and buttons into the bottom panel, so the coordinates are
    // relative to these panels and not to the dialog.
    text->SetParent(dlg->pnl_client);
    gallery::UseFont(*text, -14, RGB(0x33, 0x33, 0x33));
    text->SetCaption("对话框的内容区：标题栏可拖动，双击标题栏最大化，右上角关闭。");
    text->SetBounds(24, 30, 460, 24);
    // No Kind is set, because the button is only looked at and never clicked.
    auto* ok = new xphollin::TModalSpeedButton(dlg.get());
    ok->SetParent(dlg->pnl_bottom);
    ok->SetCaption("确定");
    ok->SetColor(RGB(0x2E, 0x7D, 0xD1));
    gallery::UseFont(*ok, -13, vcl::clWhite);
    ok->SetBounds(410, 10, 90, 30);
    gallery::Grab(*dlg, png);
});

// The restore offer: companies another installation on this computer declared
// for (the offer itself needs such an installation, which the demo has not).
gallery::Register transferWarning("company-transfer-warning", [](const std::string& png) {
    // The list text is built by the same function the import code offers for it, so the picture
    // follows a change in its wording.
    vcl::Owned<company::Tfrm_TransferWarning> dlg(
        Tfrm_CustomDlgNew::Create<company::Tfrm_TransferWarning>(nullptr));
    dlg->mmoQyList->SetText(frame::TransferWarningText(
        {"南宁市致远教育咨询有限公司", "桂林市天成广告股份有限公司", "北海市卓越电子有限公司"}));
    gallery::Grab(*dlg, png);
});

gallery::Register pbar("progress-pbar", [](const std::string& png) {
    TProcBar bar("批量删除代理关系", "正在删除代理关系，请稍候……");
    // Start gives the upper limit before Update reports a position against it, here 40 of 100.
    bar.Start(100);
    bar.Update("北京星河商贸有限公司", 40);
    gallery::Grab(*bar.Form(), png);
});

gallery::Register progressBar("progress-bar", [](const std::string& png) {
    vcl::Owned<TfrmProgressBar> f(Tfrm_CustomDlgNew::Create<TfrmProgressBar>(nullptr, "正在备份企业数据", 50));
    // The text is passed ready made, so the "32/50" in it is kept in step by hand with the
    // position 32 and the limit of 50 given at creation.
    f->SetPosition(32, "正在备份：上海明远科技有限公司（32/50）");
    f->lbpromt->SetCaption("备份完成后将自动关闭本窗口");
    gallery::Grab(*f, png);
});

gallery::Register progressBarEx("progress-bar-ex", [](const std::string& png) {
    vcl::Owned<TfrmProgressBarEx> f(Tfrm_CustomDlgNew::Create<TfrmProgressBarEx>(nullptr, 100, "生成报表"));
    // The first limit goes in at creation and the second is set here, before any progress is
    // reported.
    f->SetMax2(100);
    f->lblLabel1->SetCaption("正在提取财务数据");
    f->lblLabel2->SetCaption("正在生成财务报表");
    // The first argument picks the bar, counted from 0: the first is full at 100 and the second is
    // at 45, as in a job whose second step is running.
    f->Update(0, 100, "");
    f->Update(1, 45, "资产负债表、利润表生成中……");
    gallery::Grab(*f, png);
});

gallery::Register showbar("progress-showbar", [](const std::string& png) {
    TShowBar bar("零申报", "正在批量生成零申报报表");
    // The count of 5 matches the number of names in the list and has to be changed along with it.
    bar.Start(5, std::vector<std::string>{"北京星河商贸有限公司", "上海明远科技有限公司", "广州南粤食品有限公司",
                                          "深圳前海数据服务有限公司", "杭州西湖文化传媒有限公司"});
    // Three of the five companies get an update, with the last argument counting up from 1 to 3:
    // one without a result, one that succeeded and one that failed. The remaining two show how
    // untouched entries look.
    bar.Update("北京星河商贸有限公司", "", "", 1);
    bar.Update("上海明远科技有限公司", "成功", "", 2);
    bar.Update("广州南粤食品有限公司", "失败：未获取到申报期", "", 3);
    gallery::Grab(*bar.Form(), png);
});

gallery::Register saveDlg("dialog-save-result", [](const std::string& png) {
    vcl::Owned<Tfrm_SaveDlg> dlg(Tfrm_CustomDlgNew::Create<Tfrm_SaveDlg>(nullptr));
    dlg->Memo->SetText(
        "批量申报结果：\r\n1. 北京星河商贸有限公司  增值税  申报成功\r\n2. 上海明远科技有限公司  增值税  申报成功\r\n"
        "3. 广州南粤食品有限公司  企业所得税  申报失败：申报期未到\r\n共 3 户，成功 2 户，失败 1 户。");
    // The skin's button colours: the main answer blue, the others pale.
    dlg->btnOk->SetColor(RGB(0x2E, 0x7D, 0xD1));
    gallery::UseFont(*dlg->btnOk, -13, vcl::clWhite);
    // These two keep UseFont's default window-text colour, since white would hardly be readable on
    // the pale ground.
    for (auto* b : {dlg->ModalSpeedButton1, dlg->btnCancel}) {
        b->SetColor(RGB(0xE4, 0xEA, 0xF2));
        gallery::UseFont(*b, -13);
    }
    gallery::Grab(*dlg, png);
});

}  // namespace
