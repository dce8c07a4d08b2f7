#pragma once
// TControl and TWinControl: a component that shows as a QWidget. The control
// owns its widget (the widget is deleted with the control, never by Qt's
// parent deletion while the control lives). Bounds, Align/Anchors, AutoSize,
// Visible, Enabled, Color, Font, Caption, Hint, Cursor, PopupMenu, the window
// procedure with message numbers and the VCL events live here.

#include "vcl/Classes.h"
#include "vcl/Graphics.h"
#include "vcl/Types.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;
class QEvent;

namespace vcl {

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// Control messages of the component layer.
enum : UINT {
    CM_BASE = 0xB000,
    CM_ACTIVATE = CM_BASE + 0,
    CM_DEACTIVATE = CM_BASE + 1,
    CM_PARENTFONTCHANGED = CM_BASE + 8,
    CM_PARENTCOLORCHANGED = CM_BASE + 9,
    CM_VISIBLECHANGED = CM_BASE + 11,
    CM_ENABLEDCHANGED = CM_BASE + 12,
    CM_COLORCHANGED = CM_BASE + 13,
    CM_FONTCHANGED = CM_BASE + 14,
    CM_CURSORCHANGED = CM_BASE + 15,
    CM_TEXTCHANGED = CM_BASE + 18,
    CM_MOUSEENTER = CM_BASE + 19,
    CM_MOUSELEAVE = CM_BASE + 20,
    CM_SHOWINGCHANGED = CM_BASE + 25,  // 45081
    CM_ENTER = CM_BASE + 26,
    CM_EXIT = CM_BASE + 27,
    CM_ISTOOLCONTROL = CM_BASE + 53,
};

// Mouse key flags in wParam of mouse messages.
enum : WPARAM { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10 };

// Scroll codes in the low word of WM_HSCROLL / WM_VSCROLL (the position is in
// the high word; lParam is the scroll bar's handle).
enum : WPARAM {
    SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6,
    SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8,
};
// Notification codes in the high word of WM_COMMAND (a child tells its parent;
// lParam is the child's handle).
enum : WPARAM { BN_CLICKED = 0, EN_SETFOCUS = 0x100, EN_KILLFOCUS = 0x200, EN_CHANGE = 0x300 };
// Hit-test code in WM_SETCURSOR / WM_MOUSEACTIVATE.
inline constexpr int HTCLIENT = 1;
// Answers to WM_MOUSEACTIVATE (asked of the parent first): the *ANDEAT ones drop the click.
enum : LRESULT { MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4 };
// Flags of TWindowPos.
enum : UINT {
    SWP_NOSIZE = 0x1, SWP_NOMOVE = 0x2, SWP_NOZORDER = 0x4, SWP_NOACTIVATE = 0x10, SWP_FRAMECHANGED = 0x20,
    SWP_SHOWWINDOW = 0x40, SWP_HIDEWINDOW = 0x80,
};
// lParam of WM_WINDOWPOSCHANGING (a handler may change x/y/cx/cy) and
// WM_WINDOWPOSCHANGED (the bounds now in force), in parent client coordinates.
struct TWindowPos {
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    int x = 0, y = 0, cx = 0, cy = 0;
    UINT flags = 0;
};

inline LPARAM MakeLParam(int lo, int hi) {
    return static_cast<LPARAM>(static_cast<uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
inline int LoWordSigned(LPARAM v) { return static_cast<int16_t>(v & 0xFFFF); }
inline int HiWordSigned(LPARAM v) { return static_cast<int16_t>((v >> 16) & 0xFFFF); }

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind : unsigned { akLeft = 1u << 0, akTop = 1u << 1, akRight = 1u << 2, akBottom = 1u << 3 };
using TAnchors = unsigned;

using TCursor = int;
enum : TCursor {
    crDefault = 0,
    crNone = -1,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crDrag = -12,
    crNoDrop = -13,
    crHSplit = -14,
    crVSplit = -15,
    crNo = -18,
    crAppStart = -19,
    crHelp = -20,
    crHandPoint = -21,
    crSizeAll = -22,
};

enum TControlStyleFlag : unsigned {
    csAcceptsControls = 1u << 0,
    csCaptureMouse = 1u << 1,
    csClickEvents = 1u << 2,
    csFramed = 1u << 3,
    csSetCaption = 1u << 4,
    csOpaque = 1u << 5,
    csDoubleClicks = 1u << 6,
    csReplicatable = 1u << 7,
    csNoStdEvents = 1u << 8,
    csParentBackground = 1u << 9,
};
using TControlStyle = unsigned;

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum class TBorderStyle { bsNone, bsSingle };
enum class TImeMode { imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese, imSHanguel, imHanguel };

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
// Key is the typed character (Unicode); setting it to 0 drops the key.
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;

class TWinControl;
class TPopupMenu;
class TCustomForm;

namespace detail {
struct ControlAccess;
}

// The bridge between a QWidget and its control (see vcl/WidgetHost.h).
struct WidgetLink {
    virtual ~WidgetLink() = default;
    class TControl* Control = nullptr;
};

class TControl : public TComponent {
public:
    // Takes ownership of `widget`, which should be a vcl::WidgetHost<...>.
    TControl(TComponent* AOwner, QWidget* widget);
    ~TControl() override;
    void BeforeDestruction() override;

    QWidget* Widget() const { return FWidget.data(); }

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    virtual void SetBounds(int l, int t, int w, int h);
    // Bounds set by a parent's layout (align engine, tool bar): no anchor
    // update and no realign of the parent.
    void SetAlignedBounds(int l, int t, int w, int h);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
    virtual int ClientWidth() const { return FWidth; }
    virtual int ClientHeight() const { return FHeight; }
    virtual void SetClientWidth(int v) { SetWidth(v + (FWidth - ClientWidth())); }
    virtual void SetClientHeight(int v) { SetHeight(v + (FHeight - ClientHeight())); }
    TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
    TPoint ClientOrigin() const;
    TPoint ScreenToClient(TPoint p) const;
    TPoint ClientToScreen(TPoint p) const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign a);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors a);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible and every parent visible (a form: shown).
    virtual bool Showing() const;
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool v);

    TColor Color() const;
    void SetColor(TColor c);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool v);
    // Changing the font (through Font().SetX or SetFont) clears ParentFont.
    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    void SetFont(const TFont& f) { FFont = f; }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool v);

    std::string Caption() const { return GetText(); }
    void SetCaption(const std::string& s) { SetText(s); }
    std::string Text() const { return GetText(); }
    void SetText(const std::string& s);

    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& s);
    bool ShowHint() const;
    void SetShowHint(bool v);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool v);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor c);
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* m);

    TControlStyle ControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
    bool ParentBackground = true;
    bool Ctl3D = true;
    bool DoubleBuffered = false;

    void Invalidate();
    void Repaint();
    void Update();
    void Refresh() { Repaint(); }
    void BringToFront();
    void SendToBack();
    // The window region (a shaped form); an empty region removes it.
    void SetWindowRegion(const TRect& r, int roundX = 0, int roundY = 0);
    void ClearWindowRegion();
    bool HasWindowRegion() const;

    // The message goes to WndProc, as a message sent to the control.
    LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual void WndProc(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);
    // The control's own window procedure (for hooks that replace and restore it).
    using TWndMethod = std::function<void(TMessage&)>;
    TWndMethod WindowProc;

    virtual void Click();
    virtual void DblClick();
    // Enter (VK_RETURN) or Esc (VK_ESCAPE) pressed anywhere in the form clicks
    // the control that wants it (a default or cancel button).
    virtual bool WantsDialogKey(uint16_t vk) const { return false; }
    // The form that holds the control (nullptr when none).
    TCustomForm* ParentForm() const;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseWheelEvent OnMouseWheel;
    TNotifyEvent OnResize;

protected:
    friend struct detail::ControlAccess;
    friend class TWinControl;

    // Qt event entry; `base` runs the widget's own handling.
    virtual bool QtEvent(QEvent* e, const std::function<bool(QEvent*)>& base);
    // Controls that draw themselves override Paint and return true here.
    virtual bool PaintsItself() const { return false; }
    virtual void Paint(TCanvas& canvas) {}
    virtual void Resize();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual std::string GetText() const { return FText; }
    // Applies FText to the widget.
    virtual void TextChanged() {}
    // Applies Color()/Font() to the widget.
    virtual void ApplyColor();
    virtual void ApplyFont();
    // The size AutoSize wants (nullopt: no change).
    virtual std::optional<TSize> AutoSizeExtent() const { return std::nullopt; }
    void AdjustSize();
    virtual void ApplyGeometry();
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void ParentColorChanged();
    void ParentFontChanged();
    void ParentShowHintChanged();
    void UpdateAnchorRules();
    void WidgetLost();
    // Moves the control with WM_WINDOWPOSCHANGING/CHANGED, WM_SIZE and WM_MOVE
    // (and new anchor rules when asked); false when nothing changed.
    bool ChangeBounds(int l, int t, int w, int h, bool updateAnchors);
    // The handle when it exists (messages never create one).
    HWND HandleIfAllocated() const;

    QPointer<QWidget> FWidget;
    WidgetLink* FLink = nullptr;
    TWinControl* FParent = nullptr;
    std::string FText;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = TAlign::alNone;
    TAnchors FAnchors = akLeft | akTop;
    bool FAutoSize = false;
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clBtnFace;
    bool FParentColor = false;
    TFont FFont;
    bool FParentFont = true;
    bool FFontFromParent = false;
    std::string FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TCursor FCursor = crDefault;
    TPopupMenu* FPopupMenu = nullptr;
    bool FMouseDownLeft = false;
    bool FInBounds = false;
    // Anchor rules: the bounds and the parent's client size they were set against.
    TRect FAnchorOrigin;
    TSize FAnchorParentSize;
    bool FAnchorRulesValid = false;
};

class TWinControl : public TControl {
public:
    TWinControl(TComponent* AOwner, QWidget* widget);
    ~TWinControl() override;
    void BeforeDestruction() override;

    // The window handle of the win layer; messages sent to it reach WndProc.
    // It gets WM_CREATE when made and WM_DESTROY when the control is freed
    // (while the whole object still exists). Qt input and changes also arrive
    // as messages: WM_WINDOWPOSCHANGING/CHANGED, WM_SIZE, WM_MOVE on bounds,
    // WM_SETCURSOR on pointer moves (passed on to the parent until one answers
    // non-zero), WM_MOUSEACTIVATE on a press in an inactive window, WM_COMMAND
    // from buttons (BN_CLICKED) and edits (EN_CHANGE, EN_SETFOCUS,
    // EN_KILLFOCUS) to their parent, WM_HSCROLL/WM_VSCROLL from scroll bars to
    // their parent, WM_ERASEBKGND (wParam: the TCanvas) before painting.
    HWND Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int i) const { return FControls.at(static_cast<size_t>(i)); }
    const std::vector<TControl*>& ControlList() const { return FControls; }
    // Descendant control by name (searching children, then their children).
    TControl* FindChildControl(const std::string& name) const;
    bool ContainsControl(const TControl* c) const;

    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int v);

    // Non-client area: WM_NCCALCSIZE (LParam points to a TRect, the window
    // rectangle {0, 0, Width, Height}) narrows it to the client area; by
    // default BorderWidth is taken off all four sides. Children and client
    // coordinates start at the client area; WM_NCPAINT draws the frame
    // (WindowCanvas of TCustomControl). FrameChanged asks again.
    void FrameChanged();
    // Widths of the non-client frame on each side.
    TRect NonClientMargins() const { return FNonClient; }
    int ClientWidth() const override { return std::max(0, FWidth - FNonClient.Left - FNonClient.Right); }
    int ClientHeight() const override { return std::max(0, FHeight - FNonClient.Top - FNonClient.Bottom); }
    TBevelCut BevelInner() const { return FBevelInner; }
    TBevelCut BevelOuter() const { return FBevelOuter; }
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelInner(TBevelCut v);
    void SetBevelOuter(TBevelCut v);
    void SetBevelWidth(int v);

    // Runs the align engine on the children now (or when the last
    // EnableAlign comes, inside a DisableAlign bracket).
    // `aControl` is the child whose change asked for the pass: it goes first
    // among the children of its Align, the others by position (VCL's rule).
    void Realign(TControl* aControl = nullptr);
    void DisableAlign() { ++FAlignDisabled; }
    void EnableAlign();
    // The area left to the children: the client rect less frames.
    virtual void AdjustClientRect(TRect& r) const;

    bool Focused() const;
    virtual bool CanFocus() const;
    virtual void SetFocus();
    int TabOrder = -1;
    bool TabStop = true;

    TImeMode ImeMode = TImeMode::imDontCare;
    std::string ImeName;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    // alCustom children are placed by this handler (new bounds in `r`).
    std::function<void(TWinControl* Sender, TControl* Control, TRect& r)> OnAlignPosition;

protected:
    friend class TControl;
    friend struct detail::ControlAccess;
    void InsertControl(TControl* c);
    void RemoveControl(TControl* c);
    // Children that follow the parent's font take the new one.
    void BroadcastParentFont();
    virtual void AlignControls(TRect& rect);
    // The QWidget that holds child widgets (a scroll box's inner area, a page's stack).
    virtual QWidget* ChildHost() const { return Widget(); }
    bool QtEvent(QEvent* e, const std::function<bool(QEvent*)>& base) override;
    void DefaultHandler(TMessage& Message) override;
    // Children are aligned once reading ends (no aligning while csLoading).
    void Loaded() override;
    virtual void DoEnter();
    virtual void DoExit();
    // true when the key was handled (set to 0).
    virtual bool DoKeyDown(uint16_t& key, TShiftState shift);
    virtual bool DoKeyUp(uint16_t& key, TShiftState shift);
    virtual bool DoKeyPress(char32_t& key);
    virtual void KeyDown(uint16_t& key, TShiftState shift);
    virtual void KeyUp(uint16_t& key, TShiftState shift);
    virtual void KeyPress(char32_t& key);
    void ApplyColor() override;

    // Whether the default WM_NCCALCSIZE takes BorderWidth off (panels keep
    // their border inside the client area and paint it there).
    virtual bool BorderWidthIsNonClient() const { return true; }
    // WM_COMMAND with `code` to the parent, lParam this control's handle.
    void NotifyParent(WPARAM code);

    std::vector<TControl*> FControls;
    TRect FNonClient;  // margins: Left, Top, Right, Bottom widths
    HWND FHandle = nullptr;
    int FBorderWidth = 0;
    TBevelCut FBevelInner = TBevelCut::bvNone;
    TBevelCut FBevelOuter = TBevelCut::bvNone;
    int FBevelWidth = 1;
    int FAlignDisabled = 0;
    bool FAlignPending = false;
    bool FAligning = false;
    TControl* FAlignControl = nullptr;
};

// A windowless control that paints itself (Paint + OnPaint).
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    TCanvas* Canvas() const { return FCanvas; }
    TNotifyEvent OnPaint;

protected:
    TGraphicControl(TComponent* AOwner, QWidget* widget);
    bool PaintsItself() const override { return true; }
    void Paint(TCanvas& canvas) override;
    TCanvas* FCanvas = nullptr;
    friend struct detail::ControlAccess;
};

// A windowed control that paints itself.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    // In client coordinates, during Paint/OnPaint.
    TCanvas* Canvas() const { return FCanvas; }
    // The whole window (frame included), during WM_NCPAINT.
    TCanvas* WindowCanvas() const { return FWindowCanvas; }
    TNotifyEvent OnPaint;

protected:
    TCustomControl(TComponent* AOwner, QWidget* widget);
    bool PaintsItself() const override { return true; }
    void Paint(TCanvas& canvas) override;
    TCanvas* FCanvas = nullptr;
    TCanvas* FWindowCanvas = nullptr;
    friend struct detail::ControlAccess;
};

// The control whose widget is `w` (or its nearest ancestor with one).
TControl* FindControl(QWidget* w);

// Cursor position on the screen; tests inject one.
TPoint GetCursorPos();
namespace testing {
void SetCursorPos(std::optional<TPoint> p);
}

// Qt key code <-> virtual key.
uint16_t VirtualKeyFromQt(int qtKey);
int QtKeyFromVirtualKey(uint16_t vk);

}  // namespace vcl
