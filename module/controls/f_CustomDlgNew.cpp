#include "controls/f_CustomDlgNew.h"

#include <filesystem>

#include <QPainter>
#include <QPainterPath>

#include <modulelib/ModuleLib.h>
#include <vcl/Testing.h>

namespace controls {

namespace {

vcl::TComponent* RequireMainThread(vcl::TComponent* owner) {
    if (!win::IsMainThread())
        throw std::logic_error(
            "Tfrm_CustomDlgNew: a dialog is constructed only on the main thread "
            "(use Tfrm_CustomDlgNew::Create from other threads)");
    return owner;
}

// The stored pictures of the resource (design assets).
vcl::TPngImage Glyph(int size, const std::function<void(QPainter&, int)>& draw) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, size);
    p.end();
    vcl::TPngImage png;
    png.Assign(img.convertToFormat(QImage::Format_ARGB32));
    return png;
}

vcl::TPngImage TitleGlyph(char kind, bool over) {
    return Glyph(26, [kind, over](QPainter& p, int s) {
        if (over) {
            p.setPen(Qt::NoPen);
            p.setBrush(kind == 'x' ? QColor(0xE8, 0x4B, 0x3C) : QColor(255, 255, 255, 60));
            p.drawRoundedRect(QRectF(1, 1, s - 2, s - 2), 3, 3);
        }
        p.setPen(QPen(Qt::white, 1.4));
        p.setBrush(Qt::NoBrush);
        if (kind == 'x') {
            p.drawLine(QPointF(8, 8), QPointF(18, 18));
            p.drawLine(QPointF(18, 8), QPointF(8, 18));
        } else if (kind == 'm') {
            p.drawRect(QRectF(8, 8, 10, 10));
        } else {
            p.drawRect(QRectF(7.5, 10.5, 8, 8));
            p.drawLine(QPointF(10.5, 7.5), QPointF(18.5, 7.5));
            p.drawLine(QPointF(18.5, 7.5), QPointF(18.5, 15.5));
        }
    });
}

vcl::TPngImage LogoGlyph() {
    return Glyph(16, [](QPainter& p, int s) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(0.5, 0.5, s - 1, s - 1));
        p.setBrush(QColor(0x2E, 0x7D, 0xD1));
        p.drawRect(QRectF(4, 7, 8, 2));
        p.drawRect(QRectF(7, 4, 2, 8));
    });
}

vcl::TPngImage TitleBackground() {
    // Wide enough to cover a title bar when it is drawn unstretched.
    QImage img(2048, 35, QImage::Format_ARGB32);
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(0x2E - y / 5, 0x7D - y / 4, 0xD1 - y / 3));
    vcl::TPngImage png;
    png.Assign(img);
    return png;
}

TPNGImageButtonEx* TitleButton(Tfrm_CustomDlgNew* f, vcl::TWinControl* parent, const char* name, int left, char kind) {
    auto* b = new TPNGImageButtonEx(f);
    b->SetName(name);
    b->SetParent(parent);
    b->SetBounds(left, 5, 26, 26);
    b->SetPngImg(TitleGlyph(kind, false));
    b->SetPngOver(TitleGlyph(kind, true));
    b->SetStretch(true);
    return b;
}

}  // namespace

Tfrm_CustomDlgNew::Tfrm_CustomDlgNew(vcl::TComponent* AOwner) : vcl::TForm(RequireMainThread(AOwner)) {
    SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    SetBorderIcons(vcl::biSystemMenu);
    SetPosition(vcl::TPosition::poScreenCenter);
    Font().SetName("微软雅黑");
    Font().SetHeight(-12);
    Font().SetCharset(vcl::GB2312_CHARSET);
    Scaled = false;
    // The help key reaches the dialog whichever of its controls has the focus.
    KeyPreview = true;
    SetBounds(0, 0, 631, 375);
    DisableAlign();

    pnlBody = new TQlixPanel(this);
    pnlBody->SetName("pnlBody");
    pnlBody->SetParent(this);
    pnlBody->SetAlign(vcl::TAlign::alClient);
    pnlBody->SetColor(vcl::clWhite);
    pnlBody->SetBorderWidth(1);

    pnl_Titile = new TQlixPanel(this);
    pnl_Titile->SetName("pnl_Titile");
    pnl_Titile->SetParent(pnlBody);
    pnl_Titile->SetAlign(vcl::TAlign::alTop);
    pnl_Titile->SetHeight(35);
    {
        const vcl::TPngImage bg = TitleBackground();
        vcl::TPicture pic;
        pic.Assign(&bg);
        pnl_Titile->SetBackgroundPicture(pic);
    }
    pnl_Titile->SetBackgroundOptions(poStretch);

    btn_SysTitile = new TPNGImageButtonEx(this);
    btn_SysTitile->SetName("btn_SysTitile");
    btn_SysTitile->SetParent(pnl_Titile);
    btn_SysTitile->SetBounds(14, 9, 16, 16);
    btn_SysTitile->SetPngImg(LogoGlyph());

    lblSysTitle = new vcl::TLabel(this);
    lblSysTitle->SetName("lblSysTitle");
    lblSysTitle->SetParent(pnl_Titile);
    lblSysTitle->SetLeft(38);
    lblSysTitle->SetTop(7);
    lblSysTitle->Font().SetName("微软雅黑");
    lblSysTitle->Font().SetHeight(-15);
    lblSysTitle->Font().SetStyle(vcl::fsBold);
    lblSysTitle->Font().SetColor(vcl::clWhite);
    lblSysTitle->SetTransparent(true);
    lblSysTitle->SetCaption("标题");

    qlixPnlTopRight = new TQlixPanel(this);
    qlixPnlTopRight->SetName("qlixPnlTopRight");
    qlixPnlTopRight->SetParent(pnl_Titile);
    qlixPnlTopRight->SetAlign(vcl::TAlign::alRight);
    qlixPnlTopRight->SetWidth(100);
    qlixPnlTopRight->SetTransparent(true);

    sbtn_Max = TitleButton(this, qlixPnlTopRight, "sbtn_Max", 42, 'm');
    sbtn_Max->SetHint("最大化");
    sbtn_Max->SetShowHint(true);
    sbtn_Max->SetVisible(false);
    sbtn_restore = TitleButton(this, qlixPnlTopRight, "sbtn_restore", 42, 'r');
    sbtn_restore->SetHint("还原");
    sbtn_restore->SetShowHint(true);
    sbtn_restore->SetVisible(false);
    sbtn_Close = TitleButton(this, qlixPnlTopRight, "sbtn_Close", 71, 'x');

    pnl_bottom = new TQlixPanel(this);
    pnl_bottom->SetName("pnl_bottom");
    pnl_bottom->SetParent(pnlBody);
    pnl_bottom->SetAlign(vcl::TAlign::alBottom);
    pnl_bottom->SetHeight(50);
    pnl_bottom->SetColor(16249840);

    pnl_client = new TQlixPanel(this);
    pnl_client->SetName("pnl_client");
    pnl_client->SetParent(pnlBody);
    pnl_client->SetAlign(vcl::TAlign::alClient);
    pnl_client->SetColor(vcl::clWhite);
    pnl_client->SetTransparent(true);

    ImageList1 = new vcl::TImageList(this);
    ImageList1->SetName("ImageList1");
    ImageList1->SetWidth(26);
    ImageList1->SetHeight(26);
    EnableAlign();

    auto maxClick = [this](vcl::TObject* Sender) { sbtn_MaxClick(Sender); };
    auto down = [this](vcl::TObject* Sender, vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
        pnl_TitileMouseDown(Sender, b, s, x, y);
    };
    for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{pnl_Titile, btn_SysTitile, lblSysTitle, qlixPnlTopRight}) {
        c->OnDblClick = maxClick;
        c->OnMouseDown = down;
    }
    sbtn_Max->OnClick = maxClick;
    sbtn_restore->OnClick = maxClick;
    sbtn_Close->OnClick = [this](vcl::TObject* Sender) { sbtn_CloseClick(Sender); };

    OnCreate = [this](vcl::TObject* Sender) { FormCreate(Sender); };
    OnShow = [this](vcl::TObject* Sender) { FormShow(Sender); };
    OnDestroy = [this](vcl::TObject* Sender) { FormDestroy(Sender); };
    OnKeyDown = [this](vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };
}

Tfrm_CustomDlgNew::~Tfrm_CustomDlgNew() = default;

bool Tfrm_CustomDlgNew::Destroy() { return FreeOnMainThread(*this); }

vcl::TModalResult Tfrm_CustomDlgNew::ShowModal() {
    return win::IsMainThread() ? vcl::TForm::ShowModal() : ShowModalOnMainThread(*this);
}

void Tfrm_CustomDlgNew::WndProc(vcl::TMessage& Message) {
    if (Message.Msg == kMsgSkinChanged) {
        ApplySkin();
        InstallEditImeHook(*this);
        return;
    }
    vcl::TForm::WndProc(Message);
}

void Tfrm_CustomDlgNew::SetTitle(const std::string& text) { lblSysTitle->SetCaption(text); }
std::string Tfrm_CustomDlgNew::Title() const { return lblSysTitle->Caption(); }

std::string Tfrm_CustomDlgNew::SkinPicturePath(const std::string& value) const {
    if (value.empty()) return {};
    std::error_code ec;
    if (std::filesystem::is_regular_file(value, ec)) return value;
    const std::string below = AppPath + value;
    if (std::filesystem::is_regular_file(below, ec)) return below;
    return {};
}

void Tfrm_CustomDlgNew::ApplySkin() {
    Font().SetCharset(static_cast<vcl::TFontCharset>(modulelib::giSysFontCharSet()));
    Font().SetSize(modulelib::giSysFontSize());
    Font().SetColor(modulelib::gclSysFontColor());
    SetColor(modulelib::gclModuleBackColor());
    if (modulelib::gclFormTitleBarBackImgStretch())
        pnl_Titile->SetBackgroundOptions(pnl_Titile->BackgroundOptions() | poStretch);
    else
        pnl_Titile->SetBackgroundOptions(pnl_Titile->BackgroundOptions() & ~poStretch);
    try {
        if (const std::string bg = SkinPicturePath(modulelib::gclFormTitleBarBackImg()); !bg.empty())
            pnl_Titile->LoadBackgroundPicture(bg);
        if (const std::string logo = SkinPicturePath(modulelib::gclFormTitleBarLogImg()); !logo.empty())
            btn_SysTitile->SetPngImg(TPNGImageButton::LoadPng(logo));
    } catch (...) {
        // An unreadable or invalid picture leaves the stored ones.
    }
    lblSysTitle->Font().SetColor(modulelib::gclFormTitleFontColor());
    pnl_bottom->SetColor(modulelib::gclFormBottomBarColor());
    modulelib::SetSkinSchemeCtrls(this);
}

void Tfrm_CustomDlgNew::FormCreate(vcl::TObject*) {
    Scaled = false;
    Shadow = new TFormShadow(this);
    Shadow->SetForm(this);
    ReadHostContext();
    SkinScheme = modulelib::gsSysSkinScheme();
    FuncCode = CurFuncCode;
    ApplySkin();
    InstallEditImeHook(*this);
    MaxAtCreate = sbtn_Max->Visible();
}

void Tfrm_CustomDlgNew::FormShow(vcl::TObject*) {
    if (Shadow) Shadow->SetActive(true);
}

void Tfrm_CustomDlgNew::FormDestroy(vcl::TObject*) {
    if (Shadow) {
        Shadow->Free();
        Shadow = nullptr;
    }
}

void Tfrm_CustomDlgNew::FormKeyDown(vcl::TObject*, uint16_t& Key, vcl::TShiftState) {
    if (Key == win::VK_F1) SendToHostMainFrame(kMsgHelpKey, 0, 0);
}

void Tfrm_CustomDlgNew::sbtn_CloseClick(vcl::TObject*) { Close(); }

void Tfrm_CustomDlgNew::sbtn_MaxClick(vcl::TObject*) {
    if (!sbtn_Max->Visible() && !sbtn_restore->Visible()) return;
    if (WindowState() == vcl::TWindowState::wsNormal) {
        SetWindowState(vcl::TWindowState::wsMaximized);
        SetBoundsRect(vcl::Screen().WorkAreaRect());
        sbtn_Max->SetVisible(false);
        sbtn_restore->SetVisible(true);
    } else {
        SetWindowState(vcl::TWindowState::wsNormal);
        sbtn_Max->SetVisible(true);
        sbtn_restore->SetVisible(false);
    }
}

void Tfrm_CustomDlgNew::pnl_TitileMouseDown(vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
    if (WindowState() != vcl::TWindowState::wsNormal) return;
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    Perform(win::WM_SYSCOMMAND, 0xF017, 0);
}

}  // namespace controls
