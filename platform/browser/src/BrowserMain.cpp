// QNBrowser2623: the stand-alone browser program.
//
//   QNBrowser2623 CEF|IE <url> [open parameters]
//
// Shows the page in a window of its own and ends when the window is closed
// or the page asks to close it. Only http and https addresses are opened.
// The program's arguments never reach the browser engine as switches.

#include <cstdio>
#include <string>

#include <QApplication>
#include <QUrl>

#include "browser/BrowserLib.h"
#include "browser/WebView.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s CEF|IE <url> [open parameters]\n", argv[0]);
        return 2;
    }
    const std::string url = argv[2];
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != "http" && scheme != "https") || parsed.host().isEmpty()) {
        std::fprintf(stderr, "QNBrowser2623: only http and https addresses are opened\n");
        return 2;
    }
    browserlib::PrepareApplication();
    // Only the program name goes to Qt: the engine reads switches from the
    // application's arguments.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    app.setQuitOnLastWindowClosed(true);
    browserlib::WebView view;
    view.OnEvent = [&view](int32_t code, const std::string&, std::string&) {
        if (code == browserlib::kEventCloseRequest) view.close();
    };
    view.OnWindowCommand = [&view](int command) {
        if (command == browserlib::kCmdMinimize) view.showMinimized();
        else if (command == browserlib::kCmdMaximize) view.showMaximized();
        else if (command == browserlib::kCmdClose) view.close();
    };
    view.resize(1024, 700);
    view.show();
    view.Open(url);
    return app.exec();
}
