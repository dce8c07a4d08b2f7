/*
 * Wraps Qt widgets in controls that keep the Delphi-style interface: a TWinControl or
 * TGraphicControl base, SetX methods for properties, and TNotifyEvent fields for callbacks. Edit
 * and memo share TCustomEdit, while push button, check box and radio button share TButtonControl;
 * these bases hold the common state and notify the parent before the control's own event runs.
 * Derived controls hook into the base through overrides such as TextChanged, GetText and
 * ApplyColor. Memo, combo box and list box own a TStrings object and expose it by reference, so
 * callers edit lines and items through one interface whatever stores them.
 */
#pragma once
// Standard controls: TLabel, TEdit, TMemo, TButton, TCheckBox, TRadioButton,
// TComboBox, TListBox, TGroupBox, TScrollBar; TStrings for their item lists.

#include "vcl/Controls.h"

#include <string>
#include <vector>

// Only pointers to these classes appear below, so declarations are enough here. Code that calls
// through LineEdit(), Bar() and the like has to include the matching Qt header itself.
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QCheckBox;
class QRadioButton;
class QComboBox;
class QListWidget;
class QScrollBar;

namespace vcl {

// The values do not run from left to right: taCenter is 2, while tlCenter in the next enum is 1.
// Converting one to the other by number, or indexing a table laid out left, centre, right, picks
// the wrong entry.
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TTextLayout { tlTop, tlCenter, tlBottom };
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
// The numbers differ from Qt::CheckState, where 1 is partially checked and 2 is checked. Here
// cbChecked is 1 and cbGrayed is 2, so convert by name; a plain cast would swap the two.
enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
enum class TScrollBarKind { sbHorizontal, sbVertical };
// The order matches the Windows SB_* scroll codes, from scLineUp = 0 (SB_LINEUP) through
// scPosition = 4 (SB_THUMBPOSITION) to scEndScroll = 8 (SB_ENDSCROLL). Inserting or reordering
// values would break that match.
enum class TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };

// A list of strings with an object pointer per line, behind the lines of a
// memo or the items of a combo/list box.
class TStrings {
public:
    virtual ~TStrings() = default;
    // These six pure virtuals are what a concrete list must supply. Add, IndexOf, Text and the
    // other helpers further down are not virtual, so a new kind of list changes its storage here
    // and not there.
    virtual int Count() const = 0;
    virtual std::string Get(int i) const = 0;
    virtual void Put(int i, const std::string& s) = 0;
    virtual void Insert(int i, const std::string& s) = 0;
    virtual void Delete(int i) = 0;
    virtual void Clear() = 0;
    virtual void* Objects(int i) const;
    virtual void SetObject(int i, void* obj);
    // Empty by default, so bracketing a batch of changes is harmless on a list that has nothing to
    // suspend.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}

    // Returns a copy, so assigning to list[i] changes a temporary and leaves the list as it was.
    // Use Put to replace a line.
    std::string operator[](int i) const { return Get(i); }
    std::string Strings(int i) const { return Get(i); }
    int Add(const std::string& s);
    int AddObject(const std::string& s, void* obj);
    int IndexOf(const std::string& s) const;
    // Lines joined with "\r\n" after each line, as Delphi's Text.
    std::string Text() const;
    void SetText(const std::string& s);
    std::string CommaText() const;
    void Assign(const std::vector<std::string>& lines);
    std::vector<std::string> ToVector() const;
    void SaveToFile(const std::string& path) const;
    void LoadFromFile(const std::string& path);

protected:
    // Raw pointers that the list does not own: destroying the vector frees none of the objects, so
    // whoever attached them must keep them alive and release them.
    std::vector<void*> FObjects;
};

// A plain list of strings (values kept beside a combo's captions, for example).
class TStringItems : public TStrings {
public:
    // Counts the strings alone; the length of FObjects has no influence on it.
    int Count() const override { return static_cast<int>(FItems.size()); }
    std::string Get(int i) const override;
    void Put(int i, const std::string& s) override;
    void Insert(int i, const std::string& s) override;
    void Delete(int i) override;
    void Clear() override;

private:
    std::vector<std::string> FItems;
};

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment a);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout l);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);
    // Text with HTML markup (the skinned HTML label).
    void SetRichText(bool v);
    QLabel* Label() const;

protected:
    bool PaintsItself() const override { return false; }
    void TextChanged() override;
    void ApplyColor() override;
    std::optional<TSize> AutoSizeExtent() const override;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    TTextLayout FLayout = TTextLayout::tlTop;
    bool FWordWrap = false;
    bool FTransparent = false;
    void ApplyAlignment();
};

class TCustomEdit : public TWinControl {
public:
    int MaxLength() const { return FMaxLength; }
    // Virtual because TEdit replaces it. TMemo does not, so a call on a memo runs this version.
    virtual void SetMaxLength(int n);
    bool ReadOnly() const { return FReadOnly; }
    virtual void SetReadOnly(bool v);
    TNotifyEvent OnChange;

protected:
    // Protected, since the derived class chooses the Qt widget and passes it in.
    TCustomEdit(TComponent* AOwner, QWidget* w);
    // Tells the parent (WM_COMMAND, EN_CHANGE), then OnChange.
    virtual void Change();
    void DoEnter() override;
    void DoExit() override;
    void ApplyColor() override;
    int FMaxLength = 0;
    bool FReadOnly = false;
    bool FSettingText = false;
};

class TEdit : public TCustomEdit {
public:
    explicit TEdit(TComponent* AOwner);
    void SetMaxLength(int n) override;
    void SetReadOnly(bool v) override;
    char32_t PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char32_t c);
    // Grey hint shown while the edit is empty.
    std::string TextHint() const { return FTextHint; }
    void SetTextHint(const std::string& s);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle b);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment a);
    // A plain field without a setter: assigning it runs no code and does not touch text already in
    // the edit.
    bool NumbersOnly = false;
    int SelStart() const;
    void SetSelStart(int v);
    int SelLength() const;
    void SetSelLength(int v);
    void SelectAll();
    void Clear() { SetText(""); }
    QLineEdit* LineEdit() const;

protected:
    TEdit(TComponent* AOwner, QWidget* w);
    std::string GetText() const override;
    void TextChanged() override;
    // The key is passed by reference, so a change made here is seen by the caller.
    void KeyPress(char32_t& key) override;
    void ApplyFont() override;
    void Init();
    char32_t FPasswordChar = 0;
    std::string FTextHint;
    TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
    TAlignment FAlignment = TAlignment::taLeftJustify;
};

class TMemo : public TCustomEdit {
public:
    explicit TMemo(TComponent* AOwner);
    ~TMemo() override;
    // The list belongs to the memo; do not keep the reference beyond the memo's lifetime.
    TStrings& Lines() { return *FLines; }
    void SetReadOnly(bool v) override;
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle s);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v);
    void Clear() { SetText(""); }
    // Enter makes a new line instead of going to the form's default button.
    bool WantReturns = true;
    QPlainTextEdit* TextEdit() const;

protected:
    std::string GetText() const override;
    void TextChanged() override;
    std::unique_ptr<TStrings> FLines;
    TScrollStyle FScrollBars = TScrollStyle::ssNone;
    bool FWordWrap = true;
};

class TButtonControl : public TWinControl {
public:
    // This class stores no checked flag of its own, and unlike the setter this getter is not
    // virtual, so a derived button cannot change its answer through a base reference.
    bool Checked() const;
    virtual void SetChecked(bool v);
    // Tells the parent (WM_COMMAND, BN_CLICKED), then OnClick.
    void Click() override;

protected:
    TButtonControl(TComponent* AOwner, QWidget* w);
    void TextChanged() override;
};

class TButton : public TButtonControl {
public:
    explicit TButton(TComponent* AOwner);
    int ModalResult = 0;
    bool Default = false;
    bool Cancel = false;
    void Click() override;
    bool WantsDialogKey(uint16_t vk) const override;
    QPushButton* PushButton() const;

protected:
    TButton(TComponent* AOwner, QWidget* w);
    void Init();
};

class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(TComponent* AOwner);
    // Ask for this instead of Checked() when grey matters, as a bool cannot tell three states
    // apart.
    TCheckBoxState State() const;
    void SetState(TCheckBoxState s);
    bool AllowGrayed = false;
    // Caption to the left of the box.
    void SetAlignmentLeft(bool v);
    void SetChecked(bool v) override;

protected:
    bool FSettingState = false;
};

class TRadioButton : public TButtonControl {
public:
    explicit TRadioButton(TComponent* AOwner);
    void SetChecked(bool v) override;
};

class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;
    TStrings& Items() { return *FItems; }
    int ItemIndex() const;
    void SetItemIndex(int i);
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle s);
    int DropDownCount = 8;
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int n);
    bool DroppedDown() const;
    void SetDroppedDown(bool v);
    void Clear();
    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    QComboBox* ComboBox() const;

protected:
    std::string GetText() const override;
    void TextChanged() override;
    void ApplyColor() override;
    std::unique_ptr<TStrings> FItems;
    TComboBoxStyle FStyle = TComboBoxStyle::csDropDown;
    int FMaxLength = 0;
    bool FSilent = false;
};

class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent* AOwner);
    ~TListBox() override;
    TStrings& Items() { return *FItems; }
    int ItemIndex() const;
    void SetItemIndex(int i);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int h);
    int TopIndex() const;
    // Index of the item at a client point, -1 for none.
    int ItemAtPos(TPoint p, bool existing = true) const;
    // Goes straight to the item list, whereas the Clear of an edit or memo goes through SetText.
    void Clear() { FItems->Clear(); }
    QListWidget* ListWidget() const;

protected:
    void ApplyColor() override;
    std::unique_ptr<TStrings> FItems;
    int FItemHeight = 13;
};

class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* AOwner);
    // Adjusts the caller's rectangle in place.
    void AdjustClientRect(TRect& r) const override;

protected:
    void TextChanged() override;
};

class TScrollBar : public TWinControl {
public:
    explicit TScrollBar(TComponent* AOwner);
    TScrollBarKind Kind() const { return FKind; }
    void SetKind(TScrollBarKind k);
    int Min() const;
    int Max() const;
    int Position() const;
    int PageSize() const;
    int SmallChange() const;
    int LargeChange() const;
    void SetMin(int v);
    void SetMax(int v);
    void SetPosition(int v);
    void SetPageSize(int v);
    void SetSmallChange(int v);
    void SetLargeChange(int v);
    // The position comes first: SetParams(5, 0, 10) means position 5 in the range 0 to 10. All
    // three are ints, so arguments in the wrong order still compile.
    void SetParams(int position, int min, int max);
    TNotifyEvent OnChange;
    // pos is a reference, so a handler can write back a different position. Test the function
    // before calling it, because an empty std::function throws std::bad_function_call.
    std::function<void(TObject* Sender, TScrollCode code, int& pos)> OnScroll;
    QScrollBar* Bar() const;

protected:
    // WM_HSCROLL / WM_VSCROLL to the parent (wParam: code, position; lParam: this bar).
    void ScrollMessage(WPARAM code, int pos);
    TScrollBarKind FKind = TScrollBarKind::sbHorizontal;
    int FLargeChange = 1;
    bool FSilent = false;
};

}  // namespace vcl
