/*
 * Drives controls from code by sending Qt mouse and key events straight to the widget behind them.
 * Delivery is synchronous, so handlers have run when a call returns, while posted events and
 * deferred deletions are left to ProcessEvents. As a handler may destroy the widget, a QPointer
 * holds it and is tested before the next event goes out.
 */
#include "vcl/Testing.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace vcl::testing {

// Depth-first: a match from root's own FindComponent wins over deeper ones, then the earlier
// subtree in ComponentList wins.
TComponent* FindByName(TComponent& root, const std::string& name) {
    if (TComponent* c = root.FindComponent(name)) return c;
    for (TComponent* c : root.ComponentList())
        if (TComponent* r = FindByName(*c, name)) return r;
    return nullptr;
}

namespace {
void SendMouse(QWidget* w, QEvent::Type type, QPoint p) {
    // Qt's buttons() is the state after the event, so a release reports none held although
    // button() still names the left one.
    Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

Qt::KeyboardModifiers Mods(TShiftState s) {
    Qt::KeyboardModifiers m;
    if (s & ssShift) m |= Qt::ShiftModifier;
    if (s & ssCtrl) m |= Qt::ControlModifier;
    if (s & ssAlt) m |= Qt::AltModifier;
    return m;
}

// The widget that takes keys for the control (an editable combo's line edit).
QWidget* KeyTarget(TWinControl& c) {
    QWidget* w = c.Widget();
    if (w && w->focusProxy()) return w->focusProxy();
    return w;
}
}  // namespace

void Click(TControl& c) {
    QPointer<QWidget> w = c.Widget();
    if (!w) return;
    QPoint p(std::max(0, c.Width() / 2), std::max(0, c.Height() / 2));
    SendMouse(w, QEvent::MouseButtonPress, p);
    if (w) SendMouse(w, QEvent::MouseButtonRelease, p);
}

void DblClick(TControl& c) {
    QPointer<QWidget> w = c.Widget();
    if (!w) return;
    QPoint p(c.Width() / 2, c.Height() / 2);
    SendMouse(w, QEvent::MouseButtonPress, p);
    if (w) SendMouse(w, QEvent::MouseButtonRelease, p);
    // Qt delivers the second press of a double click as MouseButtonDblClick, so no second plain
    // press is sent.
    if (w) SendMouse(w, QEvent::MouseButtonDblClick, p);
    if (w) SendMouse(w, QEvent::MouseButtonRelease, p);
}

void PressKey(TWinControl& c, uint16_t vk, TShiftState shift, const std::string& text) {
    QPointer<QWidget> w = KeyTarget(c);
    if (!w) return;
    int key = QtKeyFromVirtualKey(vk);
    QString t = QString::fromStdString(text);
    // Text passed in wins over the derived one. 'A' (65) gives "a" (97), or "A" with ssShift; with
    // Ctrl or Alt, letters and digits carry no text.
    if (t.isEmpty()) {
        if (vk == VK_RETURN) t = "\r";
        else if (vk == VK_BACK) t = "\b";
        else if (vk == VK_ESCAPE) t = QString(QChar(27));
        else if (vk == VK_SPACE) t = " ";
        else if (((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) && !(shift & (ssCtrl | ssAlt)))
            t = QString(QChar((vk >= 'A' && vk <= 'Z' && !(shift & ssShift)) ? vk + 32 : vk));
    }
    QKeyEvent down(QEvent::KeyPress, key, Mods(shift), t);
    QApplication::sendEvent(w, &down);
    if (!w) return;
    QKeyEvent up(QEvent::KeyRelease, key, Mods(shift), t);
    QApplication::sendEvent(w, &up);
}

void TypeText(TWinControl& c, const std::string& text) {
    for (char32_t ch : QString::fromStdString(text).toUcs4()) {
        // Looked up per character, since a handler may have changed the focus proxy.
        QPointer<QWidget> w = KeyTarget(c);
        if (!w) return;
        QString t = QString::fromUcs4(&ch, 1);
        int key = 0;
        // 'a' gives key 65; other characters go out with key 0 and only their text. The 0x80 test
        // keeps isalnum within its valid range.
        if (ch < 0x80 && std::isalnum(static_cast<int>(ch))) key = std::toupper(static_cast<int>(ch));
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, t);
        QApplication::sendEvent(w, &down);
        if (!w) return;
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, t);
        QApplication::sendEvent(w, &up);
    }
}

void ProcessEvents() {
    for (int i = 0; i < 3; ++i) {
        // processEvents alone may leave deleteLater objects alive, so they are flushed explicitly;
        // repeating catches work queued by earlier rounds.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

}  // namespace vcl::testing
