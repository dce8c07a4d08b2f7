#pragma once
// Signal handlers that run only while the control that connected them is
// alive and still owns the widget; exceptions are logged.

#include "vcl/Controls.h"
#include "vcl/WidgetHost.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace vcl::detail {

bool DispatchEvent(TControl* c, QEvent* e, const std::function<bool(QEvent*)>& base);

template <class F>
auto Guarded(TControl* c, F f) {
    QPointer<QWidget> w = c->Widget();
    return [c, w, f = std::move(f)](auto&&... args) {
        if (!w) return;
        auto* link = dynamic_cast<WidgetLink*>(w.data());
        if (!link || link->Control != c || (c->ComponentState() & csDestroying)) return;
        SafeCall("signal handler", [&] { f(args...); });
    };
}

// Hands key and focus events of an inner widget (a combo's line edit) to the
// control, then to the inner widget itself.
class InnerEventForwarder : public QObject {
public:
    InnerEventForwarder(TControl* c, QWidget* inner) : QObject(inner), FControl(c), FOuter(c->Widget()) {
        inner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        switch (e->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                if (!FOuter) return false;
                auto* link = dynamic_cast<WidgetLink*>(FOuter.data());
                if (!link || link->Control != FControl) return false;
                DispatchEvent(FControl, e, [obj](QEvent* ev) { return obj->event(ev); });
                return true;
            }
            default: return false;
        }
    }

private:
    TControl* FControl;
    QPointer<QWidget> FOuter;
};

}  // namespace vcl::detail
