#include "controls/f_CustomForm.h"

#include <modulelib/ModuleLib.h>

namespace controls {

namespace {

// The constructor's guard: evaluated before the platform form makes its
// widget, so a form is never half built on a worker thread.
vcl::TComponent* RequireMainThread(vcl::TComponent* owner) {
    if (!win::IsMainThread())
        throw std::logic_error(
            "Tfrm_Custom: a page form is constructed only on the main thread "
            "(use Tfrm_Custom::Create from other threads)");
    return owner;
}

// The argument block of a call run through message 1366.
struct TMainThreadBlock {
    const std::function<void()>* Step = nullptr;
    std::exception_ptr Error;
    bool Ran = false;
};

intptr_t RunMainThreadBlock(void* arg) {
    auto* block = static_cast<TMainThreadBlock*>(arg);
    block->Ran = true;
    try {
        (*block->Step)();
        return 1;
    } catch (...) {
        block->Error = std::current_exception();
        return 0;
    }
}

const modulelib::TMainThreadCall kRunMainThreadBlock = &RunMainThreadBlock;

// The two skinned edit classes (TXPHolinEditEx derives from TXPHolinEdit).
vcl::TWinControl* AsSkinnedEdit(vcl::TComponent* c) {
    if (auto* e = dynamic_cast<xphollin::TXPHolinEditEx*>(c)) return e;
    if (auto* e = dynamic_cast<xphollin::TXPHolinEdit*>(c)) return e;
    return nullptr;
}

}  // namespace

win::HWND HostMainFrame() { return frame::MainFrameWindow(); }

win::LRESULT SendToHostMainFrame(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
    win::HWND frame = HostMainFrame();
    if (!frame) return 0;
    return win::SendMessage(frame, msg, wParam, lParam);
}

bool SendCopyDataToHost(win::ULONG_PTR code, const std::string& text) {
    if (!HostMainFrame()) return false;
    frame::SendMainFrameText(code, text, vcl::Application().Handle());
    return true;
}

void RunOnMainThread(const char* what, const std::function<void()>& step) {
    if (win::IsMainThread()) {
        step();
        return;
    }
    win::HWND frame = HostMainFrame();
    if (!frame)
        throw EMainThreadUnavailable(std::string("Tfrm_Custom.") + what +
                                     ": requested from a worker thread, but there is no host main frame "
                                     "to run it on the main thread");
    TMainThreadBlock block;
    block.Step = &step;
    win::SendMessage(frame, kMsgRunOnMainThread, reinterpret_cast<win::WPARAM>(kRunMainThreadBlock),
                     reinterpret_cast<win::LPARAM>(&block));
    if (!block.Ran)
        throw EMainThreadUnavailable(std::string("Tfrm_Custom.") + what +
                                     ": the host main frame did not run the request on the main thread");
    if (block.Error) std::rethrow_exception(block.Error);
}

// ---------------------------------------------------------------------------

Tfrm_Custom::Tfrm_Custom(vcl::TComponent* AOwner) : vcl::TForm(RequireMainThread(AOwner)) {
    Font().SetName("微软雅黑");
    Font().SetHeight(-12);
    Font().SetCharset(vcl::GB2312_CHARSET);
    KeyPreview = true;
    Scaled = false;
    SetColor(vcl::clBtnFace);

    Shape1 = new vcl::TShape(this);
    Shape1->SetName("Shape1");
    Shape1->SetParent(this);
    Shape1->SetAlign(vcl::TAlign::alTop);
    Shape1->SetBounds(0, 0, Width(), 1);
    vcl::TBrush brush = Shape1->Brush();
    brush.Style = vcl::TBrushStyle::bsClear;
    Shape1->SetBrush(brush);
    vcl::TPen pen = Shape1->Pen();
    pen.Color = 8618883;
    Shape1->SetPen(pen);
    Shape1->SetVisible(false);

    ImageList1 = new vcl::TImageList(this);
    ImageList1->SetName("ImageList1");
    ImageList1->SetWidth(24);
    ImageList1->SetHeight(24);

    ModuleToolbar = new vcl::TToolBar(this);
    ModuleToolbar->SetName("ModuleToolbar");
    ModuleToolbar->SetParent(this);
    ModuleToolbar->SetAlign(vcl::TAlign::alTop);
    ModuleToolbar->SetBounds(0, 1, Width(), 30);
    ModuleToolbar->SetAutoSize(true);
    ModuleToolbar->SetButtonHeight(30);
    ModuleToolbar->SetButtonWidth(85);
    ModuleToolbar->SetColor(14215386);
    ModuleToolbar->Flat = true;
    ModuleToolbar->SetList(true);
    ModuleToolbar->SetShowCaptions(true);
    ModuleToolbar->SetImages(ImageList1);

    OnCreate = [this](vcl::TObject* Sender) { FormCreate(Sender); };
    OnDestroy = [this](vcl::TObject* Sender) { FormDestroy(Sender); };
    OnClose = [this](vcl::TObject* Sender, vcl::TCloseAction& Action) { FormClose(Sender, Action); };
    OnKeyDown = [this](vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift) {
        FormKeyDown(Sender, Key, Shift);
    };
}

Tfrm_Custom::~Tfrm_Custom() = default;

intptr_t Tfrm_Custom::FormIdentity() const {
    return reinterpret_cast<intptr_t>(static_cast<const vcl::TForm*>(this));
}

bool FreeOnMainThread(vcl::TForm& form) {
    try {
        RunOnMainThread("Destroy", [&form] { form.Free(); });
        return true;
    } catch (const EMainThreadUnavailable&) {
        vcl::LogException(form.ClassName(), std::current_exception());
        return false;
    }
}

vcl::TModalResult ShowModalOnMainThread(vcl::TForm& form) {
    vcl::TModalResult result = vcl::mrNone;
    try {
        RunOnMainThread("ShowModal", [&form, &result] { result = form.ShowModal(); });
    } catch (const EMainThreadUnavailable&) {
        vcl::LogException(form.ClassName(), std::current_exception());
        return vcl::mrNone;
    }
    return result;
}

bool Tfrm_Custom::Destroy() { return FreeOnMainThread(*this); }

vcl::TModalResult Tfrm_Custom::ShowModal() {
    return win::IsMainThread() ? vcl::TForm::ShowModal() : ShowModalOnMainThread(*this);
}

void Tfrm_Custom::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
        case kMsgHostCloseForm:
            Close();
            return;
        case kMsgSkinChanged:
            ApplySkin();
            InstallEditImeHook();
            return;
        case kMsgHostNotify:
            HostNotify();
            return;
        case kMsgHostPage:
            HostPage = reinterpret_cast<modulelib::TFuncTabInfo*>(Message.LParam);
            return;
        case win::WM_ACTIVATE:
            vcl::TForm::WndProc(Message);
            WMActivate(Message);
            return;
        default:
            vcl::TForm::WndProc(Message);
    }
}

void Tfrm_Custom::WMActivate(vcl::TMessage& Message) {
    if ((Message.WParam & 0xFFFF) == win::WA_INACTIVE) return;
    win::HWND frame = modulelib::GetMainFrameHandle();
    if (frame) win::SendMessage(frame, win::WM_NCACTIVATE, 1, 0);
}

void Tfrm_Custom::ApplySkin() {
    Font().SetCharset(static_cast<vcl::TFontCharset>(modulelib::giSysFontCharSet()));
    Font().SetSize(modulelib::giSysFontSize());
    Font().SetColor(modulelib::gclSysFontColor());
    SetColor(modulelib::gclModuleBackColor());
    ModuleToolbar->SetColor(modulelib::gclModuleToolBarColor());
    modulelib::SetSkinSchemeCtrls(this);
}

void InstallEditImeHook(vcl::TForm& form) {
    for (vcl::TComponent* c : form.ComponentList()) {
        vcl::TWinControl* edit = AsSkinnedEdit(c);
        if (!edit) continue;
        form.ImeName.clear();
        if (!edit->OnEnter) edit->OnEnter = [&form](vcl::TObject* Sender) { EditEnterIme(form, Sender); };
    }
}

void EditEnterIme(vcl::TForm& form, vcl::TObject* Sender) {
    if (!AsSkinnedEdit(dynamic_cast<vcl::TComponent*>(Sender))) return;
    switch (form.ImeMode) {
        case vcl::TImeMode::imOpen:
        case vcl::TImeMode::imChinese: {
            std::string ime = modulelib::GetCommonUserConfigParam(kImeSection, kImeKey, kImeUnset);
            if (ime.empty() || ime == kImeUnset) {
                form.ImeMode = vcl::TImeMode::imDontCare;
            } else {
                form.ImeMode = vcl::TImeMode::imOpen;
                form.ImeName = ime;
            }
            break;
        }
        case vcl::TImeMode::imDontCare:
            break;
        default:
            form.ImeMode = vcl::TImeMode::imClose;
            form.ImeName = kImeEnglish;
            break;
    }
}

void Tfrm_Custom::InstallEditImeHook() { controls::InstallEditImeHook(*this); }

void Tfrm_Custom::EditEnterIme(vcl::TObject* Sender) { controls::EditEnterIme(*this, Sender); }

void THostContext::ReadHostContext() {
    AppHandle = modulelib::GetAppHandle();
    MainFrameHandle = modulelib::GetMainFrameHandle();
    AppPath = modulelib::GetAppPath();
    SubAppCode = modulelib::GetCurSubAppCode();
    SubAppPath = SubAppCode.empty() ? std::string() : modulelib::GetSubAppPath(SubAppCode);
    CurFuncCode = modulelib::GetCurFuncCode();
    SubAppInfo = SubAppCode.empty() ? nullptr : modulelib::GetpSubAppInfo(SubAppCode);
    SubAppInfoValue = SubAppInfo ? SubAppInfo->SubAppInfoValue : 0;
    UserInfoVO = modulelib::GetUserInfoVO();
    CompanyInfoVO = modulelib::GetCompanyInfoVO();
}

void Tfrm_Custom::FormCreate(vcl::TObject* Sender) {
    ReadHostContext();
    CurParentForm = modulelib::GetCurParentForm();
    MainFrameParentForm = modulelib::GetgsMainFrameParentForm();
    FuncCode = CurFuncCode;
    ApplySkin();
    InstallEditImeHook();
}

void Tfrm_Custom::FormDestroy(vcl::TObject* Sender) {
    // The host keeps the record alive while its page lives; the flag tells it
    // that the form is gone.
    if (HostPage) HostPage->FormAlive = false;
    SendCopyDataToHost(kCopyDataFormDestroyed, FuncCode + "|" + std::to_string(FormIdentity()));
}

void Tfrm_Custom::FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action) {
    Action = vcl::TCloseAction::caFree;
}

void Tfrm_Custom::FormKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift) {
    if (Key == win::VK_F1) SendToHostMainFrame(kMsgHelpKey, 0, 0);
}

}  // namespace controls
