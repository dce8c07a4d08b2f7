// The anchor of the cold-start benchmark: a bare Qt program that shows one
// label, prints "first-form <steady clock in ns>" once it is shown, and exits.

#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QString::fromUtf8("兰申客户端"));
    label.resize(1280, 800);
    label.show();
    QCoreApplication::processEvents();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("first-form %lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
    return 0;
}
