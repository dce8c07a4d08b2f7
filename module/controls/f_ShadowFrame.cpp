/*
 * A separate translucent window that ignores input lies behind a form and carries its shadow.
 * SetForm hooks the form's window procedure; the form's messages and the first timer ticks lead to
 * Follow, which moves the shadow at once but leaves building its image to a delayed Redraw. One
 * timer serves three roles in turn, following, refreshing and watching, so whoever changes its
 * role sets interval and handler together. Rebuild assembles the image from a cached, blurred
 * template, or from the form's region when it has a shape. Nothing is shown until SetActive(true)
 * has been called as well as SetForm.
 */
#include "controls/f_ShadowFrame.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>

#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

namespace controls {

namespace {

// Products a * b / 255 for every pair of bytes, built once.
const std::array<std::array<uint8_t, 256>, 256>& ProductTable() {
    // A function static, so the 65536 products are computed on first use. Division truncates: 128
    // * 128 / 255 gives 64.
    static const auto table = [] {
        std::array<std::array<uint8_t, 256>, 256> t{};
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) t[a][b] = static_cast<uint8_t>(a * b / 255);
        return t;
    }();
    return table;
}

// Alpha := the blurred blue; colour := shadow colour premultiplied.
QRgb ShadowPixel(QRgb blurred, vcl::TColor color) {
    const auto& t = ProductTable();
    // For a blurred value of 128 and a red part of 128, the pixel gets alpha 128 and red 64; no
    // colour part can exceed alpha.
    const int a = qBlue(blurred);
    return qRgba(t[vcl::GetRValue(color)][a], t[vcl::GetGValue(color)][a], t[vcl::GetBValue(color)][a], a);
}

void LogFailure(const char* where) {
    try {
        // Rethrows the exception being handled to learn its type, so this may only be called from
        // within a catch block; elsewhere it would end the program.
        throw;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "TFormShadow.%s: %s\n", where, e.what());
    } catch (...) {
        std::fprintf(stderr, "TFormShadow.%s: unknown exception\n", where);
    }
}

}  // namespace

// Pass k replaces each pixel by the mean of its four diagonal neighbours at distance k, with
// coordinates held at the image edge. It works in place, so rows further down already read results
// of the same pass. Alpha is left as it was.
void BlurShadow(QImage& img, int passes) {
    const int w = img.width(), h = img.height();
    for (int k = 1; k <= passes; ++k)
        for (int y = 0; y < h; ++y) {
            // Fetched before the other two rows: scanLine detaches a shared image, and pointers
            // taken earlier would then refer to the old pixels.
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            const auto* up = reinterpret_cast<const QRgb*>(img.constScanLine(std::max(0, y - k)));
            const auto* down = reinterpret_cast<const QRgb*>(img.constScanLine(std::min(h - 1, y + k)));
            for (int x = 0; x < w; ++x) {
                const int l = std::max(0, x - k), r = std::min(w - 1, x + k);
                const QRgb p[4] = {up[l], up[r], down[l], down[r]};
                int c[3] = {0, 0, 0};
                for (QRgb v : p) {
                    c[0] += qRed(v);
                    c[1] += qGreen(v);
                    c[2] += qBlue(v);
                }
                // The shift divides the sum of four by 4: 255, 255, 0 and 0 give 127.
                line[x] = qRgba(c[0] >> 2, c[1] >> 2, c[2] >> 2, qAlpha(line[x]));
            }
        }
}

TFormShadow::TFormShadow(vcl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {
    QWidget* w = Widget();
    // The window must neither take the focus nor catch clicks meant for what lies beneath it.
    w->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                      Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint);
    w->setAttribute(Qt::WA_TranslucentBackground, true);
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    w->setAutoFillBackground(false);
    w->setFocusPolicy(Qt::NoFocus);
    FVisible = false;
    w->hide();
    SetBounds(-1000, 0, 0, 0);
    FTimer = vcl::Create<vcl::TTimer>(this);
    FTimer->SetEnabled(false);
    FTimer->SetInterval(1000);
}

TFormShadow::~TFormShadow() = default;

void TFormShadow::BeforeDestruction() {
    // Gives the form its own window procedure back while this object still exists; the hook
    // captures this and would otherwise be called after destruction.
    SetForm(nullptr);
    vcl::TCustomControl::BeforeDestruction();
}

int TFormShadow::ConstantAlpha() const { return FForm && FForm->AlphaBlend() ? FForm->AlphaBlendValue() : 255; }

const QImage& TFormShadow::Template() {
    if (!FTemplate.isNull()) return FTemplate;
    const int T = kTemplateSize;
    QImage img(T, T, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 0, 0));
    // A white square inside a black margin. The blur turns its edge into a grey ramp, and
    // ShadowPixel later uses the blue part of that ramp as alpha.
    for (int y = kBorder; y < T - kBorder; ++y)
        for (int x = kBorder; x < T - kBorder; ++x) img.setPixel(x, y, qRgba(255, 255, 255, 0));
    BlurShadow(img, BlurPasses);
    const vcl::TColor color = vcl::ColorToRGB(FShadowColor);
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            // Only the frame is kept, one row deeper at the top; the middle is covered by the form
            // and stays transparent.
            const bool band = x < kBorder || x >= T - kBorder || y < kBorder + 1 || y >= T - kBorder;
            img.setPixel(x, y, band ? ShadowPixel(img.pixel(x, y), color) : qRgba(0, 0, 0, 0));
        }
    FTemplate = img;
    return FTemplate;
}

void TFormShadow::Rebuild() {
    if (!FForm) return;
    const int W = FForm->Width() + 2 * kBorder, H = FForm->Height() + 2 * kBorder;
    QImage img(std::max(1, W), std::max(1, H), QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 0, 0));
    if (!FRegion.isEmpty()) {
        // A shaped form: its region, white inside black, blurred and converted.
        QImage mask(W, H, QImage::Format_RGB32);
        mask.fill(qRgb(0, 0, 0));
        QPainter p(&mask);
        p.setClipRegion(FRegion.translated(kBorder, kBorder));
        p.fillRect(mask.rect(), QColor(255, 255, 255));
        p.end();
            BlurShadow(mask, BlurPasses);
            const vcl::TColor color = vcl::ColorToRGB(FShadowColor);
        // Pixels under the form stay transparent; only those outside its shape receive shadow.
        const QRegion inside = FRegion.translated(kBorder, kBorder);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (!inside.contains(QPoint(x, y))) img.setPixel(x, y, ShadowPixel(mask.pixel(x, y), color));
    } else {
        const QImage& t = Template();
        const int T = kTemplateSize;
        auto copy = [&](int dx, int dy, int sx, int sy, int w, int h) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int tx = dx + x, ty = dy + y;
                    // On a form too small for the full corners, parts of them would fall outside
                    // the image and are dropped.
                    if (tx >= 0 && ty >= 0 && tx < W && ty < H) img.setPixel(tx, ty, t.pixel(sx + x, sy + y));
                }
        };
        // The corners are copied unchanged, since their shading varies in both directions.
        copy(0, 0, 0, 0, 32, 32);
        copy(W - 32, 0, T - 32, 0, 32, 32);
        copy(0, H - 32, 0, T - 32, 32, 32);
        copy(W - 32, H - 32, T - 32, T - 32, 32, 32);
        // Along a straight edge the shading depends only on the distance from it, so one template
        // column is repeated between the corners. At a W of 232 this fills x from 31 to 199, and
        // the right corners begin at 200.
        for (int x = 31; x <= W - 33; ++x) {
            for (int y = 0; y <= 16; ++y) img.setPixel(x, y, t.pixel(65, y));
            for (int y = H - 17; y <= H - 1; ++y) img.setPixel(x, y, t.pixel(65, T - 17 + (y - (H - 17))));
        }
        for (int y = 32; y <= H - 33; ++y) {
            for (int x = 0; x < 16; ++x) img.setPixel(x, y, t.pixel(x, 65));
            for (int x = 0; x < 17; ++x) img.setPixel(W - 17 + x, y, t.pixel(T - 17 + x, 65));
        }
    }
    FShadowBitmap = img;
    FBuiltAlpha = ConstantAlpha();
    FNeedRebuild = false;
    ++FRebuilds;
}

void TFormShadow::Redraw() {
    // Besides the flag, a changed form opacity or an image of the wrong size forces a rebuild.
    // Without a form the expected size is 0 x 0, which a null image matches.
    if (FNeedRebuild || FBuiltAlpha != ConstantAlpha() ||
        FShadowBitmap.size() != QSize(FForm ? FForm->Width() + 32 : 0, FForm ? FForm->Height() + 32 : 0))
        Rebuild();
    if (QWidget* w = Widget()) {
        // The form's opacity is applied to the whole window and not worked into the pixels: a
        // value of 128 gives about 0.5.
        w->setWindowOpacity(ConstantAlpha() / 255.0);
        w->update();
    }
}

void TFormShadow::Paint(vcl::TCanvas& canvas) {
    canvas.WithPainter([&](QPainter& p) {
        // Replaces the pixels including alpha; the default mode would blend the shadow over what
        // is already there.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, FShadowBitmap);
    });
}

bool TFormShadow::FormShowing() const {
    if (!FForm || !FForm->Widget()) return false;
    // A minimised or maximised form gets no shadow.
    return FForm->Showing() && FForm->WindowState() == vcl::TWindowState::wsNormal;
}

void TFormShadow::ShowShadow(bool show) {
    QWidget* w = Widget();
    if (!w) return;
    if (show) {
        // Read before show(), because only a shadow that has just appeared can lie above the form.
        // Raising the form on every call would keep pulling it in front of other windows.
        const bool wasHidden = !w->isVisible();
        FVisible = true;
        w->show();
        // Directly behind the form.
        if (wasHidden && FForm && FForm->Widget() && QGuiApplication::platformName() != "offscreen")
            FForm->Widget()->raise();
    } else {
        FVisible = false;
        w->hide();
    }
}

void TFormShadow::Follow() {
    if (!FForm) return;
    try {
        const vcl::TRect b = FForm->BoundsRect();
        const QRegion region = FForm->Widget() ? FForm->Widget()->mask() : QRegion();
        // Compares with the shadow's own bounds, so it must run before SetBounds below brings them
        // in line.
        const bool sizeChanged =
            FForm->Width() != Width() - 2 * kBorder || FForm->Height() != Height() - 2 * kBorder;
        if (sizeChanged || region != FRegion) {
            FRegion = region;
            FNeedRebuild = true;
        }
        SetBounds(b.Left - kBorder, b.Top - kBorder, b.Width() + 2 * kBorder, b.Height() + 2 * kBorder);
        // A mere move keeps the image. While a rebuild is pending each call restarts the 200 ms,
        // so during a resize the image is built only once the calls pause.
        if (FNeedRebuild) ArmDeferredRefresh();
        ShowShadow(FormShowing());
    } catch (...) {
        LogFailure("Follow");
    }
}

void TFormShadow::ArmDeferredRefresh() {
    // Takes the timer away from the 20 ms following; from here on the form's messages drive
    // Follow.
    FTimer->SetEnabled(false);
    FFollowing = false;
    FTimer->SetInterval(200);
    FTimer->OnTimer = [this](vcl::TObject*) { OnRefreshTimer(); };
    FTimer->SetEnabled(true);
}

void TFormShadow::OnFollowTimer() { Follow(); }

void TFormShadow::OnRefreshTimer() {
    FTimer->SetEnabled(false);
    Redraw();
    // After the refresh the same timer becomes a check every 5 seconds.
    FTimer->SetInterval(5000);
    FTimer->OnTimer = [this](vcl::TObject*) { OnWatchdogTimer(); };
    FTimer->SetEnabled(true);
}

void TFormShadow::OnWatchdogTimer() {
    // Hides a shadow whose form is gone or no longer showing, should no message have reported it.
    // It never shows one.
    if (!FForm || !FForm->Widget() || !FForm->Showing()) ShowShadow(false);
}

void TFormShadow::SetForm(vcl::TCustomForm* form) {
    if (form == FForm) return;
    if (FForm) {
        // Needs the old FForm, so it runs before the new form is assigned.
        Unhook();
        FTimer->SetEnabled(false);
        FForm->RemoveFreeNotification(this);
    }
    FForm = form;
    if (!form) return;
    // Saved before the hook replaces it: Hook passes messages on to it and Unhook puts it back.
    FOldWindowProc = form->WindowProc;
    form->WindowProc = [this](vcl::TMessage& m) { Hook(m); };
    FHooked = true;
    form->DoubleBuffered = true;
    (void)form->Handle();
    const vcl::TRect b = form->BoundsRect();
    SetBounds(b.Left - kBorder, b.Top - kBorder, b.Width() + 2 * kBorder, b.Height() + 2 * kBorder);
    // Has Notification called when the form is destroyed, so FForm does not dangle.
    form->FreeNotification(this);
    // The bounds already fit the form, so Follow would see no change in size; the flag makes sure
    // the first image is built.
    FNeedRebuild = true;
}

void TFormShadow::Unhook() {
    if (!FHooked || !FForm) return;
    FForm->WindowProc = FOldWindowProc;
    FOldWindowProc = nullptr;
    FHooked = false;
}

void TFormShadow::SetActive(bool v) {
    if (v == FActive) return;
    FActive = v;
    if (v) {
        FTimer->SetInterval(20);
        FTimer->OnTimer = [this](vcl::TObject*) { OnFollowTimer(); };
        FTimer->SetEnabled(true);
        FFollowing = true;
    } else {
        // The hook stays installed while inactive; it passes messages on and then returns.
        FTimer->SetEnabled(false);
        FFollowing = false;
        ShowShadow(false);
    }
}

void TFormShadow::SetShadowColor(vcl::TColor v) {
    if (v == FShadowColor) return;
    FShadowColor = v;
    // The colour is part of the cached template, so that has to be made anew as well.
    FTemplate = QImage();
    FNeedRebuild = true;
    Redraw();
}

void TFormShadow::SetShadowStyle(int v) {
    if (v == FShadowStyle) return;
    FShadowStyle = v;
    FNeedRebuild = true;
    ArmDeferredRefresh();
}

void TFormShadow::Hook(vcl::TMessage& m) {
    if (m.Msg == win::WM_DESTROY && FActive) ShowShadow(false);
    // A copy, because handling the message may detach the shadow and clear the member while the
    // procedure is still running.
    auto old = FOldWindowProc;
    if (old) old(m);
    else if (FForm) FForm->WndProc(m);
    // Tested after the form has handled the message, which may have cleared FForm; the bounds read
    // by Follow are then the new ones too.
    if (!FActive || !FForm) return;
    try {
        switch (m.Msg) {
            case win::WM_WINDOWPOSCHANGING:
            case win::WM_WINDOWPOSCHANGED:
            case win::WM_MOVE:
            case vcl::CM_SHOWINGCHANGED:
            case win::WM_CREATE:
            case win::WM_SETCURSOR:
            case win::WM_SIZE:
                if (FormShowing()) Follow();
                else ShowShadow(false);
                break;
            default: break;
        }
    } catch (...) {
        LogFailure("Hook");
    }
}

void TFormShadow::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    vcl::TCustomControl::Notification(AComponent, Operation);
    if (Operation == vcl::TOperation::opRemove && AComponent == FForm) {
        ShowShadow(false);
        // The form is being destroyed, so its window procedure is not restored; the saved state is
        // only dropped.
        FHooked = false;
        FOldWindowProc = nullptr;
        FTimer->SetEnabled(false);
        FForm = nullptr;
    }
}

}  // namespace controls
