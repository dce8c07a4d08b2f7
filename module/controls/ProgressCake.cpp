/*
 * Draws a progress figure into an image and shows it in a window of its own. Redraw builds the
 * whole picture anew from the current position and hint and hands it to the form, whose Paint only
 * copies it out. The figure creates and frees the form, and the form calls back to Redraw through
 * Cake when shown. ShowProgress also locks the other windows until HideProgress or the destructor;
 * SetProgress shows the window without taking that lock.
 */
#include "controls/ProgressCake.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "controls/GDIplusCake.h"

namespace controls {

namespace {

constexpr int kWidth = 500;
constexpr int kHeight = 300;
// The figure square sits this much above the window's middle.
constexpr int kFigureLift = 40;

QColor Opaque(vcl::TColor c) { return vcl::ToQColor(c); }

// A circle of diameter d about c.
QRectF Circle(QPointF c, qreal d) { return QRectF(c.x() - d / 2, c.y() - d / 2, d, d); }

std::unique_ptr<TProgressCake>& Shared() {
    static std::unique_ptr<TProgressCake> cake;
    return cake;
}

}  // namespace

// ---- the window ----------------------------------------------------------------

TfrmProgressCake::TfrmProgressCake(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetCaption("进度饼");
    SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    SetPosition(vcl::TPosition::poScreenCenter);
    if (QWidget* w = Widget()) {
        // Per-pixel alpha: set before the window exists, as the platform needs.
        w->setAttribute(Qt::WA_TranslucentBackground, true);
        w->setAutoFillBackground(false);
    }
    SetBounds(0, 0, kWidth, kHeight);
}

void TfrmProgressCake::SetLayeredImage(const QImage& image) {
    FImage = image;
    FLayered = Widget() && Widget()->testAttribute(Qt::WA_TranslucentBackground);
    Invalidate();
}

void TfrmProgressCake::DoShow() {
    vcl::TForm::DoShow();
    // Gives the window an image even when SetProgress changed nothing, as with position 0 and no
    // hint on a new figure.
    if (Cake) Cake->Redraw();
}

void TfrmProgressCake::Paint(vcl::TCanvas& canvas) {
    // Only the handed image shows: it replaces whatever lay there.
    canvas.WithPainter([&](QPainter& p) {
        // Source mode writes the transparent pixels themselves; blended in the default mode they
        // would change nothing and the old image would stay.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(0, 0, Width(), Height()), Qt::transparent);
        if (!FImage.isNull()) p.drawImage(0, 0, FImage);
    });
}

// ---- the figure ----------------------------------------------------------------

TProgressCake::TProgressCake() {
    FForm = vcl::Create<TfrmProgressCake>(nullptr);
    FForm->Cake = this;
}

TProgressCake::~TProgressCake() {
    // Gives the other windows back even without a HideProgress. Cake is cleared before the form
    // goes, so the form cannot call into a half-destroyed figure.
    FLock.Unlock();
    if (FForm) {
        FForm->Cake = nullptr;
        vcl::FreeAndNil(FForm);
    }
}

void TProgressCake::ShowProgress() {
    FLock.Lock(FForm->Widget());
    FForm->Show();
}

void TProgressCake::SetProgress(int Position, const std::string& Hint) {
    // Clamped before the comparison, so 130 after 100 draws nothing new. When position and hint
    // both change, the figure is drawn twice, first with the old hint.
    Position = std::clamp(Position, 0, 100);
    if (Position != FPosition) {
        FPosition = Position;
        Redraw();
    }
    if (Hint != FHint) {
        FHint = Hint;
        Redraw();
    }
    if (!FForm->Showing()) FForm->Show();
    else FForm->BringToFront();
}

void TProgressCake::HideProgress() {
    FForm->Hide();
    FLock.Unlock();
}

QRectF TProgressCake::FigureRect() const {
    // A 500 x 300 window and a figure of 200 give x 150 to 350 and y 10 to 210.
    const int W = FForm->Width(), H = FForm->Height(), D = FFigureSize;
    return QRectF((W - D) / 2, (H - D) / 2 - kFigureLift, D, D);
}

QPointF TProgressCake::StartMarkCentre() const {
    const QRectF s = FigureRect();
    return QPointF(s.left() + s.width() / 2, s.top() + RingWidth() / 2);
}

// Turns the start mark about the square's centre by 3.6 degrees per percent. As y grows downwards,
// a positive angle runs clockwise: at 25 the offset (0, -80) becomes (80, 0).
QPointF TProgressCake::EndMarkCentre(int position) const {
    const QRectF s = FigureRect();
    const QPointF c = s.center(), p = StartMarkCentre();
    const double a = position * 3.6 * std::numbers::pi / 180.0;
    const double dx = p.x() - c.x(), dy = p.y() - c.y();
    return QPointF(c.x() + std::cos(a) * dx - std::sin(a) * dy, c.y() + std::sin(a) * dx + std::cos(a) * dy);
}

void TProgressCake::Redraw() {
    const int W = FForm->Width(), H = FForm->Height();
    QImage img(std::max(1, W), std::max(1, H), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The inner block ends the painter before img is copied.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        const QRectF s = FigureRect();
        const qreal k = RingWidth();
        // One vertical gradient over the figure square, repeating beyond it.
        QLinearGradient gradient(0, s.top(), 0, s.bottom());
        gradient.setSpread(QGradient::RepeatSpread);
        // Only the colours change between calls, not the gradient's place. The hint lies below the
        // square, where the colours repeat: y 230 is at 220 / 200 = 1.1 and is coloured as 0.1.
        auto fillGradient = [&](const QPainterPath& path, QColor top, QColor bottom) {
            gradient.setStops({{0.0, top}, {1.0, bottom}});
            p.fillPath(path, gradient);
        };

        // The empty ring, the filled arc from the top clockwise, the inner disc.
        p.setBrush(QColor(233, 233, 233));
        p.drawEllipse(s);
        if (FPosition > 0) {
            QPainterPath arc;
            arc.moveTo(s.center());
            // Qt counts angles anticlockwise from three o'clock: 90 is the top, and a negative
            // sweep runs clockwise, -90 degrees for 25. The slice reaches the centre; the disc
            // drawn next leaves its outer 40 pixels.
            arc.arcTo(s, 90, -FPosition * 3.6);
            arc.closeSubpath();
            fillGradient(arc, Opaque(FRingStartColor), Opaque(FRingEndColor));
        }
        QPainterPath disc;
        disc.addEllipse(s.adjusted(k, k, -k, -k));
        fillGradient(disc, QColor(255, 255, 255), QColor(252, 252, 252));

        // Start mark, then end mark (white-ringed until the work is done).
        const qreal d = k / 2;
        p.setBrush(Qt::white);
        p.drawEllipse(Circle(StartMarkCentre(), d));
        p.setBrush(Opaque(FRingStartColor));
        p.drawEllipse(Circle(StartMarkCentre(), d - 4));
        const QPointF end = EndMarkCentre(FPosition);
        // Drawn after the start mark, so it covers that one at 0 and 100, where both meet.
        // Diameters of 20 and 16 leave a rim of 2 pixels.
        p.setBrush(FPosition < 100 ? QColor(Qt::white) : Opaque(FFinishedColor));
        p.drawEllipse(Circle(end, d));
        p.setBrush(Opaque(FFinishedColor));
        p.drawEllipse(Circle(end, d - 4));

        const QString family = QString::fromStdString(vcl::SubstituteFontName("微软雅黑"));
        QFont font(family);
        font.setPixelSize(FPercentFontSize);
        const QString percent = QString::fromStdString(FPercentPrefix) + QString::number(FPosition) +
                                QString::fromStdString(FPercentSuffix);
        p.fillPath(CenteredTextPath(percent, font, s.translated(0, 6)), QColor(104, 104, 104));

        FHintBox = QRect();
        if (!FHint.empty()) {
            const QString hint = QString::fromStdString(FHint);
            font.setPixelSize(FHintFontSize);
            const int bandTop = static_cast<int>(s.bottom()) + 10;
            const QPainterPath shadow = CenteredTextPath(hint, font, QRectF(0, bandTop, W, 60));
            fillGradient(shadow, QColor(150, 150, 250), QColor(150, 150, 150));
            const QRectF b = shadow.boundingRect();
            // Pads the outline by 20 pixels at the sides and 10 above and below: x 200, width 100
            // becomes left 180, width 140. With top at 220, the limit of 80 ends at the window's
            // bottom, 300.
            const int left = static_cast<int>(std::max(0.0, b.left() - 20));
            const int top = static_cast<int>(std::max<qreal>(bandTop, b.top() - 10));
            const int width = static_cast<int>(std::min<qreal>(W, b.width() + 40));
            const int height = static_cast<int>(std::min<qreal>(80, b.height() + 20));
            FHintBox = QRect(left, top, width, height);
            const QRectF moved = QRectF(FHintBox).translated(-1, -1);
            p.fillPath(CenteredTextPath(hint, font, moved), Qt::black);
        }
    }
    FImage = img;
    ++FRedraws;
    FForm->SetLayeredImage(FImage);
}

TProgressCake& ProgressCake() {
    if (!Shared()) Shared() = std::make_unique<TProgressCake>();
    return *Shared();
}

// References from ProgressCake end here; a later call there makes a new figure.
void FreeProgressCake() { Shared().reset(); }

bool ProgressCakeMade() { return Shared() != nullptr; }

}  // namespace controls
