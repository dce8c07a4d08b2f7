#pragma once
// The pixels of a control as it paints (a form shown off screen while it is
// grabbed, hidden again when it was hidden before), and one pixel of them
// as a colour.

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <vcl/Controls.h>
#include <vcl/Graphics.h>

namespace kstest {

inline QImage Snap(vcl::TControl& c) {
    QWidget* w = c.Widget();
    const bool shown = w->isVisible();
    if (!shown) {
        w->setAttribute(Qt::WA_DontShowOnScreen, true);
        w->show();
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (!shown) w->hide();
    return img;
}

inline vcl::TColor At(const QImage& img, int x, int y) {
    const QRgb v = img.pixel(x, y);
    return vcl::RGB(qRed(v), qGreen(v), qBlue(v));
}

}  // namespace kstest
