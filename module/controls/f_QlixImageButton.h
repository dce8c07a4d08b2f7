#pragma once
// The module's own graphic buttons: windowless controls that draw one of
// several PNG pictures (with their alpha) by mouse state, plainly, stretched
// by the nine-part rule or tiled, with an optional icon and a popup arrow;
// the extended button adds a caption and buttons that stay down, one per
// group among the buttons of the same parent.
//
// When both Stretch and Tile are set, Stretch wins.

#include <string>

#include <vcl/Controls.h>
#include <vcl/Graphics.h>
#include <vcl/Menus.h>
#include <vcl/StdCtrls.h>

namespace controls {

class TPNGImageButton : public vcl::TGraphicControl {
public:
    explicit TPNGImageButton(vcl::TComponent* AOwner);

    const vcl::TPngImage& PngUp() const { return FPngUp; }
    void SetPngUp(const vcl::TPngImage& v);
    const vcl::TPngImage& PngOver() const { return FPngOver; }
    void SetPngOver(const vcl::TPngImage& v);
    const vcl::TPngImage& PngDown() const { return FPngDown; }
    void SetPngDown(const vcl::TPngImage& v);
    const vcl::TPngImage& PngImg() const { return FPngImg; }
    // OnPictureChange; with AutoSize the button takes the picture's size
    // while the normal picture is the one shown.
    void SetPngImg(const vcl::TPngImage& v);
    const vcl::TPngImage& PngDisabled() const { return FPngDisabled; }
    void SetPngDisabled(const vcl::TPngImage& v);
    // Loads a picture file into one of the pictures (throws when unreadable).
    static vcl::TPngImage LoadPng(const std::string& path);

    bool Stretch() const { return FStretch; }
    void SetStretch(bool v);
    bool Tile() const { return FTile; }
    void SetTile(bool v);
    int FixedWidth() const { return FFixedWidth; }
    void SetFixedWidth(int v);
    int FixedHeight() const { return FFixedHeight; }
    void SetFixedHeight(int v);
    vcl::TPicture& Icon() { return FIcon; }
    int IconOffsetX() const { return FIconOffsetX; }
    void SetIconOffsetX(int v);
    int IconOffsetY() const { return FIconOffsetY; }
    void SetIconOffsetY(int v);
    vcl::TPicture& PopupArrow() { return FPopupArrow; }
    int PopupArrowOffsetX() const { return FPopupArrowOffsetX; }
    void SetPopupArrowOffsetX(int v);
    int PopupArrowOffsetY() const { return FPopupArrowOffsetY; }
    void SetPopupArrowOffsetY(int v);
    vcl::TControl* FocusControl = nullptr;

    // The picture shown now.
    const vcl::TPngImage* CurrentPng() const { return FCurrent; }
    void SetEnabled(bool v) override;
    void Click() override;

    vcl::TNotifyEvent OnPictureChange;

    // The button's image as it is painted (before the caption), for tests
    // and for the shadow of the title bar.
    QImage RenderImage() const;

protected:
    void Paint(vcl::TCanvas& canvas) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void Show(const vcl::TPngImage* png);
    void Changed() { Invalidate(); }

    vcl::TPngImage FPngUp, FPngOver, FPngDown, FPngImg, FPngDisabled;
    const vcl::TPngImage* FCurrent = &FPngImg;
    bool FStretch = false;
    bool FTile = false;
    int FFixedWidth = 0;
    int FFixedHeight = 0;
    vcl::TPicture FIcon;
    int FIconOffsetX = 0, FIconOffsetY = 0;
    vcl::TPicture FPopupArrow;
    int FPopupArrowOffsetX = 0, FPopupArrowOffsetY = 0;
};

class TPNGImageButtonEx : public TPNGImageButton {
public:
    explicit TPNGImageButtonEx(vcl::TComponent* AOwner);
    vcl::TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(vcl::TAlignment v);
    int CaptionOffsetX() const { return FCaptionOffsetX; }
    void SetCaptionOffsetX(int v);
    int CaptionOffsetY() const { return FCaptionOffsetY; }
    void SetCaptionOffsetY(int v);
    int FontSpace() const { return FFontSpace; }
    void SetFontSpace(int v);
    bool Down() const { return FDown; }
    // A button of a group that goes down raises the others of its group
    // under the same parent; a down button shows PngDown.
    void SetDown(bool v);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int v);

protected:
    void Paint(vcl::TCanvas& canvas) override;
    void TextChanged() override { Invalidate(); }
    void MouseLeave() override;
    void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    vcl::TAlignment FAlignment = vcl::TAlignment::taCenter;
    int FCaptionOffsetX = 0, FCaptionOffsetY = 0;
    int FFontSpace = 0;
    bool FDown = false;
    int FGroupIndex = 0;
};

// A copy of the picture whose alpha values are divided by 3 (palette
// pictures are copied unchanged).
vcl::TPngImage FadedPng(const vcl::TPngImage& png);

// Draws `png` into `target` (w x h) by the nine-part rule: corners of
// fixedWidth x fixedHeight unscaled, edges stretched along one direction,
// the centre in both (fixed sizes of 0 stretch the whole picture).
void DrawNinePart(QImage& target, const QImage& png, int fixedWidth, int fixedHeight);

}  // namespace controls
