/*
 * A modal dialog shows a result text, can write it to a file and returns the user's answer in the
 * string that brought the JSON. The buttons only store ResultText and close; ShowSaveDlg copies it
 * out after the loop. gSaveDlg is set for just that time and also keeps a second dialog from
 * opening.
 */
#include "controls/f_SaveDlg.h"

#include <fstream>

#include "frame/ServiceLib.h"

namespace controls {

namespace {
Tfrm_SaveDlg* gSaveDlg = nullptr;

xphollin::TModalSpeedButton* AddButton(Tfrm_SaveDlg* f, const char* name, const char* caption, int left) {
    auto* b = new xphollin::TModalSpeedButton(f);
    b->SetName(name);
    b->SetParent(f->pnl_bottom);
    b->SetCaption(caption);
    b->SetBounds(left, 10, 88, 30);
    return b;
}
}  // namespace

Tfrm_SaveDlg* CurrentSaveDlg() { return gSaveDlg; }

Tfrm_SaveDlg::Tfrm_SaveDlg(vcl::TComponent* AOwner) : Tfrm_CustomDlgNew(AOwner) {
    SetClientWidth(605);
    SetClientHeight(353);
    SetTitle("提示信息");
    Memo = new vcl::TMemo(this);
    Memo->SetName("Memo");
    Memo->SetParent(pnl_client);
    Memo->SetAlign(vcl::TAlign::alClient);
    Memo->SetReadOnly(true);
    Memo->SetScrollBars(vcl::TScrollStyle::ssVertical);
    Memo->Font().SetName("微软雅黑");
    Memo->Font().SetHeight(-13);
    ModalSpeedButton1 = AddButton(this, "ModalSpeedButton1", "保存", 16);
    // Laid out from the right: Cancel starts at 603 - 16 - 88 = 499, and OK at 399, which leaves a
    // gap of 12.
    btnOk = AddButton(this, "btnOk", "确定", 603 - 16 - 88 - 12 - 88);
    btnCancel = AddButton(this, "btnCancel", "取消", 603 - 16 - 88);
    btnCancel->SetKind(xphollin::TModalButtonKind::mbkCancel);
    SaveDialog1 = new vcl::TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    SaveDialog1->FileName = "Result.txt";
    SaveDialog1->Filter = "*.txt|*.txt";
    ModalSpeedButton1->OnClick = [this](vcl::TObject*) { SaveClick(); };
    btnOk->OnClick = [this](vcl::TObject*) {
        ResultText = "true";
        Close();
    };
    btnCancel->OnClick = [this](vcl::TObject*) {
        ResultText = "false";
        Close();
    };
}

void Tfrm_SaveDlg::SaveClick() {
    if (!SaveDialog1->Execute()) return;
    // Binary because the line ends are written out; text mode on Windows would turn "\r\n" into
    // "\r\r\n".
    std::ofstream out(SaveDialog1->FileName, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < Memo->Lines().Count(); ++i) out << Memo->Lines()[i] << "\r\n";
    // The stream keeps its error state, so this one test also catches a file that could not be
    // opened.
    if (!out) throw std::runtime_error("保存文件失败：" + SaveDialog1->FileName);
}

void ShowSaveDlg(std::string& Data) {
    // The modal loop still handles messages, so a second call can arrive while the dialog is open;
    // it gets an empty answer.
    if (gSaveDlg) {
        gSaveDlg->BringToFront();
        Data.clear();
        return;
    }
    vcl::Owned<Tfrm_SaveDlg> dlg(Tfrm_CustomDlgNew::Create<Tfrm_SaveDlg>(&vcl::Application()));
    gSaveDlg = dlg.get();
    try {
        dlg->Memo->SetText(frame::SO(Data)->S("detial"));
        dlg->ShowModal();
    } catch (...) {
        // Cleared before dlg is destroyed during unwinding, or CurrentSaveDlg would hand out a
        // dangling pointer.
        gSaveDlg = nullptr;
        throw;
    }
    gSaveDlg = nullptr;
    Data = dlg->ResultText;
}

}  // namespace controls
