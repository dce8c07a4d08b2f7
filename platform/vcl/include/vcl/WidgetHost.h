#pragma once
// WidgetHost<QtWidget>: a Qt widget that hands its events to its control
// (translated into messages and events there) and tells the control when Qt
// destroys it, so that the control never touches a deleted widget.

#include "vcl/Controls.h"

#include <QEvent>
#include <QPaintEvent>
#include <QWidget>

#include <utility>

namespace vcl {

namespace detail {
bool DispatchEvent(TControl* c, QEvent* e, const std::function<bool(QEvent*)>& base);
bool ControlPaintsItself(TControl* c);
void PaintControl(TControl* c, QWidget* w, QPaintEvent* e);
void WidgetDestroyed(TControl* c);
}  // namespace detail

template <class Base>
class WidgetHost : public Base, public WidgetLink {
public:
    template <class... A>
    explicit WidgetHost(A&&... args) : Base(std::forward<A>(args)...) {}
    ~WidgetHost() override {
        if (Control) detail::WidgetDestroyed(Control);
    }

protected:
    bool event(QEvent* e) override {
        if (!Control) return Base::event(e);
        return detail::DispatchEvent(Control, e, [this](QEvent* ev) { return Base::event(ev); });
    }
    void paintEvent(QPaintEvent* e) override {
        if (Control && detail::ControlPaintsItself(Control)) detail::PaintControl(Control, this, e);
        else Base::paintEvent(e);
    }
};

// For scroll areas (list boxes, memos, scroll boxes): mouse events on the
// viewport reach the control too (mouse buttons and moves after the area's own
// handling; the wheel first, so that OnMouseWheel can keep it from the area).
template <class Base>
class ScrollWidgetHost : public WidgetHost<Base> {
public:
    using WidgetHost<Base>::WidgetHost;

protected:
    bool event(QEvent* e) override {
        // A wheel turn the viewport did not take comes on to the area itself:
        // the control has seen it already.
        if (e->type() == QEvent::Wheel && e == FWheelPassedOn) {
            FWheelPassedOn = nullptr;
            return Base::event(e);
        }
        FWheelPassedOn = nullptr;
        return WidgetHost<Base>::event(e);
    }
    bool viewportEvent(QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
                if (this->Control)
                    return detail::DispatchEvent(this->Control, e, [this](QEvent* ev) { return Base::viewportEvent(ev); });
                break;
            case QEvent::Wheel:
                FWheelPassedOn = nullptr;
                if (this->Control) {
                    bool r = detail::DispatchEvent(this->Control, e, [this](QEvent* ev) { return Base::viewportEvent(ev); });
                    if (!e->isAccepted()) FWheelPassedOn = e;
                    return r;
                }
                break;
            default: break;
        }
        return Base::viewportEvent(e);
    }

private:
    const QEvent* FWheelPassedOn = nullptr;
};

}  // namespace vcl
