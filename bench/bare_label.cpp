// The anchor of the cold-start benchmark: a bare Qt program that shows one
// label, prints "first-form <steady clock in ns>" once it is shown, and exits.

#include "FirstForm.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QString::fromUtf8("兰申客户端"));
    label.resize(1280, 800);
    label.show();
    QCoreApplication::processEvents();
    bench::PrintFirstForm();
    return 0;
}
