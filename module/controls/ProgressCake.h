#pragma once
// The module's floating progress figure: a borderless, always-on-top window
// (500 x 300, centred on the screen) that shows only a green progress ring
// with round start and end marks, the percentage in its middle and a line of
// hint text below with a soft shadow. The figure is drawn into a 32-bit
// image with premultiplied alpha; what it does not paint stays fully
// transparent, and the window shows exactly that image (per-pixel alpha
// needs a compositor; the image is what the window hands to it).
//
// While shown through ShowProgress the other top-level windows of the
// thread take no input; the disabling is the counted one of the other
// progress windows (TTaskWindows), so HideProgress gives back exactly what
// was taken.
//
// One instance serves the whole module (ProgressCake), made on first use and
// freed with its window at unload (FreeProgressCake).

#include <string>

#include <QImage>
#include <QRect>
#include <QRectF>

#include <vcl/Forms.h>
#include <vcl/Graphics.h>

#include "controls/TaskWindows.h"

namespace controls {

class TProgressCake;

class TfrmProgressCake : public vcl::TForm {
public:
    explicit TfrmProgressCake(vcl::TComponent* AOwner);
    TProgressCake* Cake = nullptr;
    // Whether the window was given the per-pixel translucent style.
    bool Layered() const { return FLayered; }
    void SetLayeredImage(const QImage& image);
    const QImage& LayeredImage() const { return FImage; }

protected:
    void DoShow() override;
    void Paint(vcl::TCanvas& canvas) override;
    bool PaintsItself() const override { return true; }

    bool FLayered = false;
    QImage FImage;
};

class TProgressCake : public vcl::TObject {
public:
    TProgressCake();
    ~TProgressCake() override;
    TProgressCake(const TProgressCake&) = delete;
    TProgressCake& operator=(const TProgressCake&) = delete;

    // Disables the other top-level windows and shows the window (not modal).
    void ShowProgress();
    // Position kept within 0..100; each of position and hint redraws only
    // when it changed; then the window is shown, or brought to the front.
    void SetProgress(int Position, const std::string& Hint);
    // Hides the window and enables again what ShowProgress disabled.
    void HideProgress();
    // Draws the figure and hands it to the window.
    void Redraw();

    TfrmProgressCake* Form() const { return FForm; }
    int Position() const { return FPosition; }
    const std::string& Hint() const { return FHint; }
    // The last image drawn, its hint box (empty without a hint) and the
    // number of drawings so far.
    const QImage& Image() const { return FImage; }
    QRect HintBox() const { return FHintBox; }
    int RedrawCount() const { return FRedraws; }

    // The fixed settings of the figure.
    int FigureSize() const { return FFigureSize; }
    int PercentFontSize() const { return FPercentFontSize; }
    const std::string& PercentPrefix() const { return FPercentPrefix; }
    const std::string& PercentSuffix() const { return FPercentSuffix; }
    int HintFontSize() const { return FHintFontSize; }
    vcl::TColor RingStartColor() const { return FRingStartColor; }
    vcl::TColor RingEndColor() const { return FRingEndColor; }
    vcl::TColor FinishedColor() const { return FFinishedColor; }

    // Geometry of the figure for the window's size: the square that holds
    // the ring, the ring's width, and the centres of the start mark and of
    // the end mark at a position.
    QRectF FigureRect() const;
    int RingWidth() const { return FFigureSize / 5; }
    QPointF StartMarkCentre() const;
    QPointF EndMarkCentre(int position) const;

private:
    TfrmProgressCake* FForm = nullptr;
    TTaskWindowsLock FLock;
    int FPosition = 0;
    int FFigureSize = 200;
    int FPercentFontSize = 55;
    std::string FPercentPrefix;
    std::string FPercentSuffix = "%";
    std::string FHint;
    int FHintFontSize = 16;
    vcl::TColor FRingStartColor = vcl::RGB(65, 186, 99);
    vcl::TColor FRingEndColor = vcl::RGB(100, 200, 50);
    vcl::TColor FFinishedColor = vcl::RGB(25, 212, 32);
    QImage FImage;
    QRect FHintBox;
    int FRedraws = 0;
};

// The module-wide figure, made on first use; freed at unload.
TProgressCake& ProgressCake();
void FreeProgressCake();
// Whether the module-wide figure exists (without making it).
bool ProgressCakeMade();

}  // namespace controls
