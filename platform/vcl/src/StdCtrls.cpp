/*
 * Implements the standard controls as shells over Qt widgets, together with the string lists
 * behind them. Text, selection and ranges live in the widget; getters that read it fall back to a
 * stored field or a fixed value once it is gone. Setters and TextChanged push program changes into
 * the widget, while Qt signals wrapped in Guarded bring changes back as Click, Change or an event.
 * Combo boxes, list boxes and memos expose their content through TStrings subclasses that work on
 * the widget itself. Those lists are created before the signals are connected, so a handler can
 * already use them.
 */
#include "vcl/StdCtrls.h"

#include "Guard.h"
#include "Internal.h"
#include "vcl/Forms.h"
#include "vcl/WidgetHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vcl {

using detail::Guarded;

// ---------------------------------------------------------------------------
// TStrings

void* TStrings::Objects(int i) const {
    // The object list may be shorter than the string list, because SetObject grows it on demand.
    // An index beyond it reads as null instead of throwing.
    return i >= 0 && i < static_cast<int>(FObjects.size()) ? FObjects[static_cast<size_t>(i)] : nullptr;
}
void TStrings::SetObject(int i, void* obj) {
    if (i < 0 || i >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
    if (static_cast<int>(FObjects.size()) < Count()) FObjects.resize(static_cast<size_t>(Count()));
    FObjects[static_cast<size_t>(i)] = obj;
}
int TStrings::Add(const std::string& s) {
    int n = Count();
    Insert(n, s);
    return n;
}
int TStrings::AddObject(const std::string& s, void* obj) {
    int i = Add(s);
    SetObject(i, obj);
    return i;
}
int TStrings::IndexOf(const std::string& s) const {
    for (int i = 0; i < Count(); ++i)
        if (Get(i) == s) return i;
    return -1;
}
std::string TStrings::Text() const {
    std::string out;
    // The last line gets a line end too: "a" and "b" give "a\r\nb\r\n", which SetText splits into
    // the same two lines again.
    for (int i = 0; i < Count(); ++i) out += Get(i) + "\r\n";
    return out;
}
void TStrings::SetText(const std::string& s) {
    // The update bracket lets a list such as MemoLines gather the Clear and the many Adds into one
    // write to its widget.
    BeginUpdate();
    Clear();
    std::string line;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\r' || c == '\n') {
            Add(line);
            line.clear();
            // CR LF counts as one break, while a lone CR or LF is a break as well. So "a\r\n\r\nb"
            // gives "a", "" and "b".
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // Only text after the last break is still waiting here. A text that ends in a break therefore
    // gets no extra empty line.
    if (!line.empty()) Add(line);
    EndUpdate();
}
std::string TStrings::CommaText() const {
    std::string out;
    for (int i = 0; i < Count(); ++i) {
        if (i) out += ',';
        std::string s = Get(i);
        // Items with a space, comma or quote are quoted and inner quotes doubled: a and b,c give
        // a,"b,c", and say "hi" gives "say ""hi""".
        if (s.find_first_of(" ,\"") != std::string::npos) {
            std::string q = "\"";
            for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
            out += q + "\"";
        } else {
            out += s;
        }
    }
    return out;
}
void TStrings::Assign(const std::vector<std::string>& lines) {
    BeginUpdate();
    Clear();
    for (auto& l : lines) Add(l);
    EndUpdate();
}
std::vector<std::string> TStrings::ToVector() const {
    std::vector<std::string> v;
    for (int i = 0; i < Count(); ++i) v.push_back(Get(i));
    return v;
}
void TStrings::SaveToFile(const std::string& path) const {
    // Binary mode keeps the "\r\n" from Text as it is; text mode on Windows would write "\r\r\n".
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("Cannot create file \"" + path + "\"");
    f << Text();
    if (!f) throw std::runtime_error("Cannot write file \"" + path + "\"");
}
void TStrings::LoadFromFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // The file is opened and read before SetText clears the list, so a failed open leaves the old
    // lines in place.
    if (!f) throw std::runtime_error("Cannot open file \"" + path + "\"");
    std::stringstream ss;
    ss << f.rdbuf();
    SetText(ss.str());
}

std::string TStringItems::Get(int i) const {
    if (i < 0 || i >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
    return FItems[static_cast<size_t>(i)];
}
void TStringItems::Put(int i, const std::string& s) {
    if (i < 0 || i >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
    FItems[static_cast<size_t>(i)] = s;
}
void TStringItems::Insert(int i, const std::string& s) {
    // An index equal to Count is allowed and appends, which is how Add works.
    if (i < 0 || i > Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
    FItems.insert(FItems.begin() + i, s);
    // Keeps objects beside their strings. With five strings and two objects, inserting at 1 shifts
    // the second object, while inserting at 4 changes nothing, since entries past the end read as
    // null already.
    if (static_cast<int>(FObjects.size()) >= i) FObjects.insert(FObjects.begin() + std::min<size_t>(i, FObjects.size()), nullptr);
}
void TStringItems::Delete(int i) {
    if (i < 0 || i >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
    FItems.erase(FItems.begin() + i);
    // The object may be missing when the object list is the shorter one.
    if (i < static_cast<int>(FObjects.size())) FObjects.erase(FObjects.begin() + i);
}
void TStringItems::Clear() {
    FItems.clear();
    FObjects.clear();
}

namespace {

// Strings are UTF-8 on the vcl side and UTF-16 inside Qt, so a byte count here and a character
// position in a widget can differ.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

void CheckIndex(int i, int count) {
    if (i < 0 || i >= count) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
}

// A view on the items of a combo box with no copy of its own. Once the combo is gone Count is 0,
// so the index check throws before the pointer is used.
class ComboItems : public TStrings {
public:
    explicit ComboItems(QComboBox* c) : FCombo(c) {}
    int Count() const override { return FCombo ? FCombo->count() : 0; }
    std::string Get(int i) const override {
        CheckIndex(i, Count());
        return S(FCombo->itemText(i));
    }
    void Put(int i, const std::string& s) override {
        CheckIndex(i, Count());
        FCombo->setItemText(i, Q(s));
    }
    void Insert(int i, const std::string& s) override {
        if (i < 0 || i > Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
        // Signals stay blocked because Qt may move the current index during the insertion, for
        // example when the combo was empty.
        QSignalBlocker b(FCombo);
        QString keep = FCombo->isEditable() ? FCombo->currentText() : QString();
        int idx = FCombo->currentIndex();
        FCombo->insertItem(i, Q(s));
        // Adding items never selects one (a Windows combo keeps its index at -1).
        if (idx < 0) FCombo->setCurrentIndex(-1);
        // Changing the items or the current index can rewrite the edit field, so what the user had
        // typed is put back.
        if (FCombo->isEditable()) FCombo->setEditText(keep);
    }
    void Delete(int i) override {
        CheckIndex(i, Count());
        QSignalBlocker b(FCombo);
        FCombo->removeItem(i);
    }
    void Clear() override {
        QSignalBlocker b(FCombo);
        FCombo->clear();
    }
    // Unlike the base class this throws on a bad index. The pointer is stored as an integer in the
    // item data and is not owned; an item without data yields null.
    void* Objects(int i) const override {
        CheckIndex(i, Count());
        return reinterpret_cast<void*>(FCombo->itemData(i).value<quintptr>());
    }
    void SetObject(int i, void* obj) override {
        CheckIndex(i, Count());
        FCombo->setItemData(i, QVariant::fromValue(reinterpret_cast<quintptr>(obj)));
    }

private:
    QPointer<QComboBox> FCombo;
};

// A view on the rows of a list widget, with the object pointers kept under Qt::UserRole. As in the
// combo, a vanished widget counts as empty, so the index checks throw.
class ListItems : public TStrings {
public:
    explicit ListItems(QListWidget* l) : FList(l) {}
    int Count() const override { return FList ? FList->count() : 0; }
    std::string Get(int i) const override {
        CheckIndex(i, Count());
        return S(FList->item(i)->text());
    }
    void Put(int i, const std::string& s) override {
        CheckIndex(i, Count());
        FList->item(i)->setText(Q(s));
    }
    void Insert(int i, const std::string& s) override {
        if (i < 0 || i > Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
        FList->insertItem(i, Q(s));
        if (FHeight > 0) FList->item(i)->setSizeHint(QSize(-1, FHeight));
    }
    void Delete(int i) override {
        CheckIndex(i, Count());
        // takeItem only detaches the row and passes its ownership to the caller, so it has to be
        // deleted here.
        delete FList->takeItem(i);
    }
    void Clear() override { FList->clear(); }
    void* Objects(int i) const override {
        CheckIndex(i, Count());
        return reinterpret_cast<void*>(FList->item(i)->data(Qt::UserRole).value<quintptr>());
    }
    void SetObject(int i, void* obj) override {
        CheckIndex(i, Count());
        FList->item(i)->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(obj)));
    }
    // The height given to rows inserted later; 0 leaves them at their natural height.
    // TListBox::SetItemHeight keeps it in step with the existing rows.
    int FHeight = 0;

private:
    QPointer<QListWidget> FList;
};

// Presents the text of a plain text editor as lines. An edit reads all lines, changes the list and
// writes the whole text back. Between BeginUpdate and EndUpdate the changes collect in FBuffer and
// reach the editor once, so filling a memo with 1000 lines sets the text one time instead of 1000.
class MemoLines : public TStrings {
public:
    explicit MemoLines(QPlainTextEdit* e) : FEdit(e) {}
    int Count() const override { return static_cast<int>(Lines().size()); }
    std::string Get(int i) const override {
        auto l = Lines();
        CheckIndex(i, static_cast<int>(l.size()));
        return S(l[i]);
    }
    void Put(int i, const std::string& s) override {
        auto l = Lines();
        CheckIndex(i, static_cast<int>(l.size()));
        l[i] = Q(s);
        SetLines(l);
    }
    void Insert(int i, const std::string& s) override {
        auto l = Lines();
        if (i < 0 || i > l.size()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
        l.insert(i, Q(s));
        SetLines(l);
    }
    void Delete(int i) override {
        auto l = Lines();
        CheckIndex(i, static_cast<int>(l.size()));
        l.removeAt(i);
        SetLines(l);
    }
    void Clear() override { SetLines({}); }
    void BeginUpdate() override { ++FUpdating; }
    void EndUpdate() override {
        // Calls nest, and the outermost EndUpdate writes. It does so only if something changed,
        // and a surplus EndUpdate is ignored.
        if (FUpdating > 0 && --FUpdating == 0 && FPending) {
            FPending = false;
            Flush();
        }
    }

private:
    QStringList Lines() const {
        // Once a change is pending the editor is out of date, so further edits in the same update
        // must build on the buffer.
        if (FUpdating > 0 && FPending) return FBuffer;
        if (!FEdit) return {};
        QString t = FEdit->toPlainText();
        // Splitting an empty text would give one empty line, but an empty memo has to report no
        // lines. A text "a\n" does count as two, "a" and "".
        if (t.isEmpty()) return {};
        return t.split('\n');
    }
    void SetLines(const QStringList& l) {
        if (FUpdating > 0) {
            FBuffer = l;
            FPending = true;
            return;
        }
        FBuffer = l;
        Flush();
    }
    void Flush() {
        // setPlainText replaces the whole document, which also resets the cursor and the undo
        // history.
        if (FEdit) FEdit->setPlainText(FBuffer.join('\n'));
    }
    QPointer<QPlainTextEdit> FEdit;
    QStringList FBuffer;
    int FUpdating = 0;
    bool FPending = false;
};

// A check box or radio button reacts to a click anywhere on it, as on Windows.
template <class B>
class WholeHit : public B {
public:
    using B::B;

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// Adds hooks around the drop-down list. The opening hook runs before Qt shows the list, so a
// handler can still fill it; the closing hook runs after the list is hidden.
class VclCombo : public QComboBox {
public:
    std::function<void()> OnShowPopup, OnHidePopup;
    void showPopup() override {
        if (OnShowPopup) OnShowPopup();
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        if (OnHidePopup) OnHidePopup();
    }
};

// Gives the horizontal part only; callers add the vertical flag where they need one.
Qt::Alignment QtAlign(TAlignment a) {
    switch (a) {
        case TAlignment::taRightJustify: return Qt::AlignRight;
        case TAlignment::taCenter: return Qt::AlignHCenter;
        default: return Qt::AlignLeft;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// TLabel

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner, new WidgetHost<QLabel>()) {
    FAutoSize = true;
    FParentColor = true;
    // With Qt's automatic detection a caption such as "<b>" could be taken for markup, so rich
    // text has to be asked for through SetRichText.
    Label()->setTextFormat(Qt::PlainText);
    ApplyAlignment();
    ApplyFont();
    SetBounds(0, 0, 65, 13);
}

// Null once the widget is gone; the casts pass null through, so the callers check the result.
QLabel* TLabel::Label() const { return static_cast<QLabel*>(static_cast<QWidget*>(Widget())); }

void TLabel::ApplyAlignment() {
    if (!Label()) return;
    Qt::Alignment v = FLayout == TTextLayout::tlCenter   ? Qt::AlignVCenter
                      : FLayout == TTextLayout::tlBottom ? Qt::AlignBottom
                                                         : Qt::AlignTop;
    Label()->setAlignment(QtAlign(FAlignment) | v);
    Label()->setWordWrap(FWordWrap);
}

void TLabel::SetAlignment(TAlignment a) {
    FAlignment = a;
    ApplyAlignment();
}
void TLabel::SetLayout(TTextLayout l) {
    FLayout = l;
    ApplyAlignment();
}
void TLabel::SetWordWrap(bool v) {
    FWordWrap = v;
    ApplyAlignment();
    // Wrapping changes how much height the same text needs, so the label is measured again.
    AdjustSize();
}
void TLabel::SetTransparent(bool v) {
    FTransparent = v;
    ApplyColor();
}
void TLabel::SetRichText(bool v) {
    if (Label()) Label()->setTextFormat(v ? Qt::RichText : Qt::PlainText);
    AdjustSize();
}

void TLabel::TextChanged() {
    if (!Label()) return;
    QString t = Q(FText);
    if (Label()->textFormat() == Qt::PlainText) {
        // "&&" is one ampersand; a single "&" marks an accelerator and is not shown.
        QString out;
        for (int i = 0; i < t.size(); ++i) {
            // Skips the mark and copies the character after it, whatever it is: "Save && &Exit"
            // becomes "Save & Exit". A lone "&" at the very end stays.
            if (t[i] == '&' && i + 1 < t.size()) ++i;
            out += t[i];
        }
        t = out;
    }
    Label()->setText(t);
}

void TLabel::ApplyColor() {
    QWidget* w = Widget();
    if (!w) return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ToQColor(Color()));
    detail::SetOwnPalette(w, pal);
    // The background is painted only for an opaque label with a colour of its own. In the other
    // cases what lies behind the label shows through.
    w->setAutoFillBackground(!FTransparent && !FParentColor && Color() != clNone);
}

// Works out the size the text needs: from Qt's size hint for rich text, and from font metrics for
// plain text, where a wrapped label keeps its width and grows in height.
std::optional<TSize> TLabel::AutoSizeExtent() const {
    if (!Label()) return std::nullopt;
    QFontMetrics fm(Font().ToQFont());
    QString t = Label()->text();
    if (Label()->textFormat() != Qt::PlainText) {
        QSize s = Label()->sizeHint();
        return TSize{s.width(), s.height()};
    }
    if (FWordWrap) {
        // The tall rectangle leaves the height open while the current width sets the line breaks.
        // A width of 0 is raised to 1 to have something to wrap in.
        QRect r = fm.boundingRect(QRect(0, 0, std::max(1, Width()), 1 << 20), Qt::TextWordWrap, t);
        return TSize{Width(), std::max(r.height(), fm.height())};
    }
    QRect r = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, t);
    // An empty label gets width 0 but keeps the height of one text line.
    return TSize{t.isEmpty() ? 0 : r.width(), std::max(r.height(), fm.height())};
}

// ---------------------------------------------------------------------------
// Edits

TCustomEdit::TCustomEdit(TComponent* AOwner, QWidget* w) : TWinControl(AOwner, w) {
    FColor = clWindow;
}

void TCustomEdit::SetMaxLength(int n) { FMaxLength = std::max(0, n); }
void TCustomEdit::SetReadOnly(bool v) { FReadOnly = v; }
// The parent gets its notification before the OnChange handler runs. DoEnter and DoExit keep the
// same order, notification first.
void TCustomEdit::Change() {
    NotifyParent(EN_CHANGE);
    Fire("OnChange", OnChange, this);
}
void TCustomEdit::DoEnter() {
    NotifyParent(EN_SETFOCUS);
    TWinControl::DoEnter();
}
void TCustomEdit::DoExit() {
    NotifyParent(EN_KILLFOCUS);
    TWinControl::DoExit();
}

void TCustomEdit::ApplyColor() {
    QWidget* w = Widget();
    if (!w) return;
    // Starting from the widget's current palette keeps the roles set elsewhere, such as the hint
    // colour from TEdit::ApplyFont.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, ToQColor(Color()));
    pal.setColor(QPalette::Window, ToQColor(Color()));
    detail::SetOwnPalette(w, pal);
}

TEdit::TEdit(TComponent* AOwner) : TEdit(AOwner, new WidgetHost<QLineEdit>()) {}
TEdit::TEdit(TComponent* AOwner, QWidget* w) : TCustomEdit(AOwner, w) { Init(); }

// Runs inside the constructor, so virtual calls such as ApplyFont reach the TEdit versions, not
// those of a class derived from it.
void TEdit::Init() {
    QLineEdit* e = LineEdit();
    if (!e) return;
    e->setMaxLength(32767);
    // textChanged fires for typing and for setText alike, so assigning a different text from code
    // also ends in OnChange.
    QObject::connect(e, &QLineEdit::textChanged, e, Guarded(this, [this](const QString&) { Change(); }));
    ApplyColor();
    ApplyFont();
    SetBounds(0, 0, 121, 21);
}

QLineEdit* TEdit::LineEdit() const { return static_cast<QLineEdit*>(static_cast<QWidget*>(Widget())); }

std::string TEdit::GetText() const { return LineEdit() ? S(LineEdit()->text()) : FText; }

void TEdit::TextChanged() {
    if (LineEdit()) LineEdit()->setText(Q(FText));
}

void TEdit::ApplyFont() {
    // The base call goes first so that the hint colour is laid over whatever it leaves in the
    // palette.
    TCustomEdit::ApplyFont();
    if (QWidget* w = Widget()) {
        // The hint text is grey whatever the font colour.
        QPalette pal = w->palette();
        pal.setColor(QPalette::PlaceholderText, ToQColor(clGrayText));
        detail::SetOwnPalette(w, pal);
    }
}

void TEdit::SetMaxLength(int n) {
    TCustomEdit::SetMaxLength(n);
    // A limit of 0 means unlimited here, but QLineEdit would then accept no text at all, so 0 is
    // turned into 32767.
    if (LineEdit()) LineEdit()->setMaxLength(n > 0 ? n : 32767);
}
void TEdit::SetReadOnly(bool v) {
    TCustomEdit::SetReadOnly(v);
    if (LineEdit()) LineEdit()->setReadOnly(v);
}
void TEdit::SetPasswordChar(char32_t c) {
    FPasswordChar = c;
    // Any character other than 0 switches to Qt's password display. The character itself is stored
    // but not passed on.
    if (LineEdit()) LineEdit()->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}
void TEdit::SetTextHint(const std::string& s) {
    FTextHint = s;
    if (LineEdit()) LineEdit()->setPlaceholderText(Q(s));
}
void TEdit::SetBorderStyle(TBorderStyle b) {
    FBorderStyle = b;
    if (LineEdit()) LineEdit()->setFrame(b != TBorderStyle::bsNone);
}
void TEdit::SetAlignment(TAlignment a) {
    FAlignment = a;
    if (LineEdit()) LineEdit()->setAlignment(QtAlign(a) | Qt::AlignVCenter);
}
// With a selection this is its start, not the cursor, which may stand at the other end: after
// selecting three characters from position 2 by keyboard the cursor is at 5, but the result is 2.
int TEdit::SelStart() const { return LineEdit() ? (LineEdit()->hasSelectedText() ? LineEdit()->selectionStart() : LineEdit()->cursorPosition()) : 0; }
void TEdit::SetSelStart(int v) {
    // Moving the cursor drops the selection, so set SelStart first and SelLength after it.
    if (LineEdit()) LineEdit()->setCursorPosition(v);
}
int TEdit::SelLength() const { return LineEdit() ? static_cast<int>(LineEdit()->selectedText().size()) : 0; }
void TEdit::SetSelLength(int v) {
    // The selection is anchored at the current SelStart, so a second call changes the length and
    // keeps the start.
    if (LineEdit()) LineEdit()->setSelection(SelStart(), v);
}
void TEdit::SelectAll() {
    if (LineEdit()) LineEdit()->selectAll();
}

void TEdit::KeyPress(char32_t& key) {
    TCustomEdit::KeyPress(key);
    // The base class sees the key first, and the filter tests what it left in key. Codes below
    // 0x20 pass, so backspace (8) still works; "a" is replaced by 0.
    if (NumbersOnly && key >= 0x20 && !(key >= '0' && key <= '9')) key = 0;
}

TMemo::TMemo(TComponent* AOwner) : TCustomEdit(AOwner, new ScrollWidgetHost<QPlainTextEdit>()) {
    FLines = std::make_unique<MemoLines>(TextEdit());
    QPlainTextEdit* e = TextEdit();
    QObject::connect(e, &QPlainTextEdit::textChanged, e, Guarded(this, [this] { Change(); }));
    // Qt shows scroll bars when they are needed; this starts the memo with none.
    SetScrollBars(TScrollStyle::ssNone);
    ApplyColor();
    ApplyFont();
    SetBounds(0, 0, 185, 89);
}
TMemo::~TMemo() = default;

QPlainTextEdit* TMemo::TextEdit() const { return static_cast<QPlainTextEdit*>(static_cast<QWidget*>(Widget())); }

std::string TMemo::GetText() const {
    if (!TextEdit()) return FText;
    QString t = TextEdit()->toPlainText();
    // The editor separates lines with a bare LF, while callers get CR LF. TextChanged does the
    // reverse.
    t.replace("\n", "\r\n");
    return S(t);
}
void TMemo::TextChanged() {
    if (!TextEdit()) return;
    QString t = Q(FText);
    // The pair has to be replaced before the single CR, or "\r\n" would turn into two line breaks.
    t.replace("\r\n", "\n").replace('\r', '\n');
    TextEdit()->setPlainText(t);
}
void TMemo::SetReadOnly(bool v) {
    TCustomEdit::SetReadOnly(v);
    if (TextEdit()) TextEdit()->setReadOnly(v);
}
void TMemo::SetScrollBars(TScrollStyle s) {
    FScrollBars = s;
    if (!TextEdit()) return;
    // Bars are either permanently on or off and do not depend on the length of the text.
    bool h = s == TScrollStyle::ssHorizontal || s == TScrollStyle::ssBoth;
    bool v = s == TScrollStyle::ssVertical || s == TScrollStyle::ssBoth;
    TextEdit()->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    TextEdit()->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}
void TMemo::SetWordWrap(bool v) {
    FWordWrap = v;
    if (TextEdit()) TextEdit()->setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// ---------------------------------------------------------------------------
// Buttons

TButtonControl::TButtonControl(TComponent* AOwner, QWidget* w) : TWinControl(AOwner, w) {
    // Derived buttons call Click from their Qt signals, so the style flag for clicks raised by the
    // control itself is cleared to keep one click from counting twice.
    ControlStyle &= ~csClickEvents;
    if (w) w->setAutoFillBackground(false);
}

bool TButtonControl::Checked() const {
    auto* b = dynamic_cast<QAbstractButton*>(Widget());
    // Without a button widget the answer is false, and SetChecked does nothing.
    return b && b->isChecked();
}
void TButtonControl::SetChecked(bool v) {
    if (auto* b = dynamic_cast<QAbstractButton*>(Widget())) b->setChecked(v);
}
void TButtonControl::Click() {
    // The parent gets BN_CLICKED before the click handling of the base class runs.
    NotifyParent(BN_CLICKED);
    TWinControl::Click();
}
void TButtonControl::TextChanged() {
    if (auto* b = dynamic_cast<QAbstractButton*>(Widget())) b->setText(Q(FText));
}

TButton::TButton(TComponent* AOwner) : TButton(AOwner, new WidgetHost<QPushButton>()) {}
TButton::TButton(TComponent* AOwner, QWidget* w) : TButtonControl(AOwner, w) { Init(); }
void TButton::Init() {
    if (auto* b = dynamic_cast<QPushButton*>(Widget())) {
        // In a dialog Qt would let Enter press an auto-default button. Here that choice belongs to
        // Default and Cancel, through WantsDialogKey.
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, b, Guarded(this, [this](bool) { Click(); }));
    }
    ApplyFont();
    SetBounds(0, 0, 75, 25);
}
QPushButton* TButton::PushButton() const { return dynamic_cast<QPushButton*>(Widget()); }

bool TButton::WantsDialogKey(uint16_t vk) const {
    return (Default && vk == VK_RETURN) || (Cancel && vk == VK_ESCAPE);
}

void TButton::Click() {
    // The form receives the button's ModalResult before the click is processed, so a handler can
    // still overrule it by setting another value on the form.
    if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(ModalResult);
    TButtonControl::Click();
}

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner, new WidgetHost<WholeHit<QCheckBox>>()) {
    auto* b = static_cast<QCheckBox*>(static_cast<QWidget*>(Widget()));
    // stateChanged reports changes made by code as well as by the user, so SetState can lead to
    // Click too. Setting the state the box already has emits nothing.
    QObject::connect(b, &QCheckBox::stateChanged, b, Guarded(this, [this](int) {
        if (!FSettingState) Click();
    }));
    ApplyFont();
    SetBounds(0, 0, 97, 17);
}
TCheckBoxState TCheckBox::State() const {
    auto* b = dynamic_cast<QCheckBox*>(Widget());
    if (!b) return TCheckBoxState::cbUnchecked;
    switch (b->checkState()) {
        case Qt::Checked: return TCheckBoxState::cbChecked;
        case Qt::PartiallyChecked: return TCheckBoxState::cbGrayed;
        default: return TCheckBoxState::cbUnchecked;
    }
}
void TCheckBox::SetState(TCheckBoxState s) {
    auto* b = dynamic_cast<QCheckBox*>(Widget());
    if (!b) return;
    // Tristate mode also lets the user reach grey by clicking, and it stays on after a later
    // change to another state.
    if (s == TCheckBoxState::cbGrayed) b->setTristate(true);
    b->setCheckState(s == TCheckBoxState::cbChecked ? Qt::Checked : s == TCheckBoxState::cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}
void TCheckBox::SetChecked(bool v) { SetState(v ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }
void TCheckBox::SetAlignmentLeft(bool v) {
    // A right-to-left layout moves the box to the right, which puts the caption on its left.
    if (QWidget* w = Widget()) w->setLayoutDirection(v ? Qt::RightToLeft : Qt::LeftToRight);
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner, new WidgetHost<WholeHit<QRadioButton>>()) {
    auto* b = static_cast<QRadioButton*>(static_cast<QWidget*>(Widget()));
    QObject::connect(b, &QRadioButton::toggled, b, Guarded(this, [this](bool on) {
        // Picking one button of a group toggles two: the old one goes off and the new one on.
        // Reacting to "on" alone gives one Click for the choice, on the button that was picked.
        if (on) Click();
    }));
    ApplyFont();
    SetBounds(0, 0, 113, 17);
}
void TRadioButton::SetChecked(bool v) { TButtonControl::SetChecked(v); }

// ---------------------------------------------------------------------------
// Combo and list boxes

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner, new WidgetHost<VclCombo>()) {
    FColor = clWindow;
    auto* c = static_cast<VclCombo*>(static_cast<QWidget*>(Widget()));
    c->setEditable(true);
    // Without this policy Qt would add the typed text to the list when Enter is pressed.
    c->setInsertPolicy(QComboBox::NoInsert);
    FItems = std::make_unique<ComboItems>(c);
    c->OnShowPopup = Guarded(this, [this] { Fire("OnDropDown", OnDropDown, this); });
    c->OnHidePopup = Guarded(this, [this] { Fire("OnCloseUp", OnCloseUp, this); });
    // activated is emitted for a choice by the user, not for an index set by code, so SetItemIndex
    // raises neither event. OnSelect comes before OnChange.
    QObject::connect(c, QOverload<int>::of(&QComboBox::activated), c, Guarded(this, [this](int) {
        Fire("OnSelect", OnSelect, this);
        Fire("OnChange", OnChange, this);
    }));
    if (c->lineEdit()) {
        // The edit field is a widget of its own that receives the keys, so they are forwarded to
        // the combo. The line edit is the parent of the forwarder and deletes it.
        new detail::InnerEventForwarder(this, c->lineEdit());
        // textEdited covers typing only, so OnChange does not fire when code sets the text.
        QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, Guarded(this, [this](const QString&) {
            Fire("OnChange", OnChange, this);
        }));
    }
    c->setCurrentIndex(-1);
    ApplyColor();
    ApplyFont();
    SetBounds(0, 0, 145, 21);
}
TComboBox::~TComboBox() = default;

QComboBox* TComboBox::ComboBox() const { return dynamic_cast<QComboBox*>(Widget()); }

int TComboBox::ItemIndex() const { return ComboBox() ? ComboBox()->currentIndex() : -1; }
void TComboBox::SetItemIndex(int i) {
    if (!ComboBox()) return;
    QSignalBlocker b(ComboBox());
    // An index outside the list selects nothing: with three items, 3 is treated like -1.
    ComboBox()->setCurrentIndex(i >= 0 && i < ComboBox()->count() ? i : -1);
    // A negative index empties the edit field as well as the selection.
    if (i < 0 && ComboBox()->isEditable()) ComboBox()->setEditText(QString());
}
void TComboBox::SetStyle(TComboBoxStyle s) {
    FStyle = s;
    auto* c = ComboBox();
    if (!c) return;
    bool editable = s == TComboBoxStyle::csDropDown || s == TComboBoxStyle::csSimple;
    // Styles that agree on being editable need no rebuild, which would throw away the line edit
    // and its connections.
    if (c->isEditable() != editable) {
        int idx = c->currentIndex();
        c->setEditable(editable);
        if (editable && c->lineEdit()) {
            // Turning the edit field off deleted the old line edit along with its forwarder and
            // connections, so a new one has to be hooked up as in the constructor.
            new detail::InnerEventForwarder(this, c->lineEdit());
            QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, Guarded(this, [this](const QString&) {
                Fire("OnChange", OnChange, this);
            }));
        }
        // Restores the selection held before the switch.
        c->setCurrentIndex(idx);
    }
}
void TComboBox::SetMaxLength(int n) {
    FMaxLength = n;
    // A list without an edit field has no line edit, so the limit is then only stored. As in
    // TEdit, 0 means no limit and becomes 32767.
    if (ComboBox() && ComboBox()->lineEdit()) ComboBox()->lineEdit()->setMaxLength(n > 0 ? n : 32767);
}
bool TComboBox::DroppedDown() const { return ComboBox() && ComboBox()->view() && ComboBox()->view()->isVisible(); }
void TComboBox::SetDroppedDown(bool v) {
    if (!ComboBox()) return;
    if (v) ComboBox()->showPopup();
    else ComboBox()->hidePopup();
}
void TComboBox::Clear() {
    FItems->Clear();
    SetText("");
}
std::string TComboBox::GetText() const {
    if (!ComboBox()) return FText;
    return S(ComboBox()->currentText());
}
void TComboBox::TextChanged() {
    auto* c = ComboBox();
    if (!c) return;
    QSignalBlocker b(c);
    int i = c->findText(Q(FText));
    // With items "Red" and "Blue", the text "Blue" selects index 1. "Green" is shown as typed in
    // an editable combo, while a plain list ends with no selection.
    if (c->isEditable()) {
        // The index goes first because selecting an item rewrites the edit field, and the text set
        // after it must win.
        if (i >= 0) c->setCurrentIndex(i);
        c->setEditText(Q(FText));
    } else {
        c->setCurrentIndex(i);
    }
}
void TComboBox::ApplyColor() {
    QWidget* w = Widget();
    if (!w) return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, ToQColor(Color()));
    detail::SetOwnPalette(w, pal);
}

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner, new ScrollWidgetHost<QListWidget>()) {
    FColor = clWindow;
    auto* l = ListWidget();
    FItems = std::make_unique<ListItems>(l);
    // Qt may then measure one row and use its size for the others, so rows are expected to share
    // one height.
    l->setUniformItemSizes(true);
    QObject::connect(l, &QListWidget::itemClicked, l, Guarded(this, [this](QListWidgetItem*) { Click(); }));
    QObject::connect(l, &QListWidget::itemDoubleClicked, l, Guarded(this, [this](QListWidgetItem*) { DblClick(); }));
    // Clicks and double clicks come from the item signals above, so a click on the empty area
    // below the rows raises no Click through them.
    ControlStyle &= ~(csClickEvents | csDoubleClicks);
    ApplyColor();
    ApplyFont();
    SetBounds(0, 0, 121, 97);
}
TListBox::~TListBox() = default;
QListWidget* TListBox::ListWidget() const { return dynamic_cast<QListWidget*>(Widget()); }
int TListBox::ItemIndex() const { return ListWidget() ? ListWidget()->currentRow() : -1; }
void TListBox::SetItemIndex(int i) {
    // An index out of range clears the current row. No Click follows, since itemClicked is emitted
    // for the mouse only.
    if (ListWidget()) ListWidget()->setCurrentRow(i >= 0 && i < ListWidget()->count() ? i : -1);
}
void TListBox::SetItemHeight(int h) {
    FItemHeight = h;
    // The height is needed in two places: ListItems applies it to rows added later, the loop below
    // to those already there. The constructor creates FItems as ListItems, which is what makes the
    // cast valid.
    static_cast<ListItems*>(FItems.get())->FHeight = h;
    if (auto* l = ListWidget())
        for (int i = 0; i < l->count(); ++i) l->item(i)->setSizeHint(QSize(-1, h));
}
int TListBox::TopIndex() const {
    auto* l = ListWidget();
    if (!l) return 0;
    // Looks up the row one pixel inside the top left corner; an empty list gives 0.
    QModelIndex idx = l->indexAt(QPoint(1, 1));
    return idx.isValid() ? idx.row() : 0;
}
int TListBox::ItemAtPos(TPoint p, bool) const {
    auto* l = ListWidget();
    if (!l) return -1;
    // Client coordinates of a list box are those of its item area.
    QModelIndex idx = l->indexAt(QPoint(p.X, p.Y));
    return idx.isValid() ? idx.row() : -1;
}
void TListBox::ApplyColor() {
    QWidget* w = Widget();
    if (!w) return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, ToQColor(Color()));
    detail::SetOwnPalette(w, pal);
}

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner, new WidgetHost<QGroupBox>()) {
    ApplyColor();
    ApplyFont();
    SetBounds(0, 0, 185, 105);
}
// Reserves room for the title and the frame. If the base class leaves 0, 0, 185, 105 and the font
// is 16 pixels high, the result is 2, 16, 183, 103.
void TGroupBox::AdjustClientRect(TRect& r) const {
    TWinControl::AdjustClientRect(r);
    QFontMetrics fm(Font().ToQFont());
    r.Top += fm.height();
    InflateRect(r, -2, 0);
    r.Bottom -= 2;
}
void TGroupBox::TextChanged() {
    if (auto* g = dynamic_cast<QGroupBox*>(Widget())) g->setTitle(Q(FText));
}

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner, new WidgetHost<QScrollBar>(Qt::Horizontal)) {
    auto* b = Bar();
    b->setRange(0, 100);
    b->setSingleStep(1);
    // A page step of 1 stands for "no page": Max is then equal to Qt's maximum, and PageSize
    // reports 0.
    b->setPageStep(1);
    QObject::connect(b, &QScrollBar::valueChanged, b, Guarded(this, [this](int) {
        if (!FSilent) Fire("OnChange", OnChange, this);
    }));
    // Translates Qt's slider actions into scroll codes. The parent receives the message first and
    // OnScroll follows; an action without a match counts as a plain position change.
    QObject::connect(b, &QScrollBar::actionTriggered, b, Guarded(this, [this](int action) {
        TScrollCode code = TScrollCode::scPosition;
        WPARAM sb = SB_THUMBPOSITION;
        switch (action) {
            case QAbstractSlider::SliderSingleStepAdd: code = TScrollCode::scLineDown; sb = SB_LINEDOWN; break;
            case QAbstractSlider::SliderSingleStepSub: code = TScrollCode::scLineUp; sb = SB_LINEUP; break;
            case QAbstractSlider::SliderPageStepAdd: code = TScrollCode::scPageDown; sb = SB_PAGEDOWN; break;
            case QAbstractSlider::SliderPageStepSub: code = TScrollCode::scPageUp; sb = SB_PAGEUP; break;
            case QAbstractSlider::SliderToMinimum: code = TScrollCode::scTop; sb = SB_TOP; break;
            case QAbstractSlider::SliderToMaximum: code = TScrollCode::scBottom; sb = SB_BOTTOM; break;
            case QAbstractSlider::SliderMove: code = TScrollCode::scTrack; sb = SB_THUMBTRACK; break;
            default: break;
        }
        // Qt emits this signal after moving the slider position but before updating the value, so
        // this is where the bar is about to go.
        int pos = Bar()->sliderPosition();
        ScrollMessage(sb, pos);
        // The parent's reaction to the message may have removed the widget, so it is looked up
        // again; the same holds after the handler below.
        if (!OnScroll || !Bar()) return;
        Fire("OnScroll", OnScroll, this, code, pos);
        // Qt takes the new value from the slider position once the signal returns, so writing pos
        // here settles where the bar ends up.
        if (Bar()) Bar()->setSliderPosition(pos);
    }));
    QObject::connect(b, &QScrollBar::sliderReleased, b, Guarded(this, [this] {
        if (!Bar()) return;
        // Letting go of the slider sends the final position first and the end of scrolling second,
        // both to the parent only.
        ScrollMessage(SB_THUMBPOSITION, Bar()->sliderPosition());
        ScrollMessage(SB_ENDSCROLL, Bar()->sliderPosition());
    }));
    SetBounds(0, 0, 121, 17);
}
void TScrollBar::ScrollMessage(WPARAM code, int pos) {
    if (!FParent) return;
    HWND self = Handle();
    UINT msg = FKind == TScrollBarKind::sbHorizontal ? win::WM_HSCROLL : win::WM_VSCROLL;
    // The low word carries the code and the high word the low 16 bits of the position:
    // SB_THUMBTRACK (5) at position 300 gives 0x012C0005. The bar's own handle travels in the last
    // argument.
    FParent->Perform(msg, (code & 0xFFFF) | ((static_cast<WPARAM>(pos) & 0xFFFF) << 16), reinterpret_cast<LPARAM>(self));
}
QScrollBar* TScrollBar::Bar() const { return dynamic_cast<QScrollBar*>(Widget()); }
void TScrollBar::SetKind(TScrollBarKind k) {
    FKind = k;
    if (Bar()) Bar()->setOrientation(k == TScrollBarKind::sbHorizontal ? Qt::Horizontal : Qt::Vertical);
}
int TScrollBar::Min() const { return Bar() ? Bar()->minimum() : 0; }
// A Windows scroll bar's Max includes the page: Qt's maximum is Max - PageSize + 1.
int TScrollBar::Max() const { return Bar() ? Bar()->maximum() + std::max(0, Bar()->pageStep() - 1) : 0; }
int TScrollBar::Position() const { return Bar() ? Bar()->value() : 0; }
// A page step of 1 is reported as 0, which matches SetPageSize turning 0 into 1.
int TScrollBar::PageSize() const { return Bar() ? (Bar()->pageStep() > 1 ? Bar()->pageStep() : 0) : 0; }
int TScrollBar::SmallChange() const { return Bar() ? Bar()->singleStep() : 1; }
int TScrollBar::LargeChange() const { return FLargeChange; }
void TScrollBar::SetMin(int v) { SetParams(Position(), v, Max()); }
void TScrollBar::SetMax(int v) { SetParams(Position(), Min(), v); }
void TScrollBar::SetPosition(int v) { SetParams(v, Min(), Max()); }
void TScrollBar::SetPageSize(int v) {
    if (!Bar()) return;
    // Max is computed from the page step, so it has to be read before that changes.
    int max = Max();
    Bar()->setPageStep(std::max(1, v));
    // Keeps Max as the caller knows it: for 0 to 100 and a page of 10 Qt's maximum becomes 91, and
    // Max returns 91 + 9 = 100.
    Bar()->setMaximum(std::max(Bar()->minimum(), max - std::max(0, v - 1)));
}
void TScrollBar::SetSmallChange(int v) {
    if (Bar()) Bar()->setSingleStep(v);
}
void TScrollBar::SetLargeChange(int v) { FLargeChange = v; }
void TScrollBar::SetParams(int position, int min, int max) {
    if (!Bar()) return;
    int page = std::max(1, Bar()->pageStep());
    // The range is set before the value because setValue clips to the range in force. Going from
    // 0..100 to 0..200 with position 150 would otherwise stop at 100. A maximum below min
    // collapses the range to min.
    Bar()->setRange(min, std::max(min, max - (page - 1)));
    Bar()->setValue(position);
}

}  // namespace vcl
