#pragma once
// TFormShadow: a soft drop shadow around a borderless form. The shadow is
// its own top-level, translucent, non-activating tool window that never
// takes the focus, kept 16 pixels around the form and shown behind it. It
// hooks the form's window procedure to follow moves, sizes and showing; one
// timer follows every 20 ms while active, refreshes 200 ms after a change
// that needs a new image, and then checks every 5 s that the form still
// shows.
//
// The image is composed from a 135 x 135 blurred template: its corners, and
// bands taken from its middle row and column; the inside stays transparent.
// (Per-pixel alpha needs a compositor; the composed image is what the window
// shows where one runs.)

#include <QImage>
#include <QRegion>

#include <vcl/Controls.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>

namespace controls {

class TFormShadow : public vcl::TCustomControl {
public:
    static constexpr int kTemplateSize = 135;
    static constexpr int kBorder = 16;

    explicit TFormShadow(vcl::TComponent* AOwner);
    ~TFormShadow() override;
    void BeforeDestruction() override;

    vcl::TCustomForm* Form() const { return FForm; }
    virtual void SetForm(vcl::TCustomForm* form);
    bool Active() const { return FActive; }
    virtual void SetActive(bool v);
    bool Following() const { return FFollowing; }
    int ShadowStyle() const { return FShadowStyle; }
    virtual void SetShadowStyle(int v);
    vcl::TColor ShadowColor() const { return FShadowColor; }
    virtual void SetShadowColor(vcl::TColor v);
    int BlurPasses = 2;
    bool Hooked() const { return FHooked; }
    bool NeedRebuild() const { return FNeedRebuild; }

    // The blurred template (built on first use) and the composed image.
    const QImage& Template();
    const QImage& ShadowImage() const { return FShadowBitmap; }
    // How many times the composed image was built.
    int RebuildCount() const { return FRebuilds; }
    // The constant alpha the window is drawn with.
    int ConstantAlpha() const;
    vcl::TTimer* Timer() const { return FTimer; }
    // Places the shadow behind the form: rebuilds the image when the form's
    // size or region changed, and shows it only while the form shows (not
    // minimised, not maximised).
    void Follow();
    // The window that shows the shadow.
    QWidget* ShadowWindow() const { return Widget(); }

protected:
    void Paint(vcl::TCanvas& canvas) override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void Hook(vcl::TMessage& m);
    void Unhook();
    void Rebuild();
    void Redraw();
    void ShowShadow(bool show);
    bool FormShowing() const;
    void ArmDeferredRefresh();
    void OnFollowTimer();
    void OnRefreshTimer();
    void OnWatchdogTimer();

    vcl::TCustomForm* FForm = nullptr;
    bool FActive = false;
    bool FFollowing = false;
    vcl::TTimer* FTimer = nullptr;
    int FShadowStyle = 0;
    vcl::TColor FShadowColor = vcl::clBlack;
    vcl::TControl::TWndMethod FOldWindowProc;
    bool FHooked = false;
    QImage FShadowBitmap;
    QImage FTemplate;
    QRegion FRegion;
    bool FNeedRebuild = true;
    int FRebuilds = 0;
    int FBuiltAlpha = -1;
};

// Blurs the blue, green and red of every pixel in place, rows from the top:
// pass k takes the mean of the four pixels at (x +- k, y +- k), clamped.
void BlurShadow(QImage& img, int passes);

}  // namespace controls
