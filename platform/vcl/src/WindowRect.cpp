/*
 * Gives a widget's area without its window frame, in global coordinates; on false, r keeps its old
 * value.
 */
#include "vcl/WindowRect.h"

#include <QWidget>

namespace vcl {

bool GetWindowRect(HWND hwnd, TRect& r) {
    auto* w = hwnd ? static_cast<QWidget*>(win::Native(hwnd)) : nullptr;
    if (!w) return false;
    const QPoint p = w->mapToGlobal(QPoint(0, 0));
    r = TRect{p.x(), p.y(), p.x() + w->width(), p.y() + w->height()};
    return true;
}

}  // namespace vcl
