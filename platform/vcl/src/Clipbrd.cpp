/*
 * Reads and writes Qt's clipboard as UTF-8 text through one shared object; without a clipboard,
 * reading gives an empty string and writing does nothing.
 */
#include "vcl/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vcl {

std::string TClipboard::AsText() const {
    QClipboard* c = QGuiApplication::clipboard();
    return c ? c->text().toStdString() : std::string();
}

void TClipboard::SetAsText(const std::string& text) {
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(QString::fromStdString(text));
}

TClipboard& Clipboard() {
    static TClipboard c;
    return c;
}

}  // namespace vcl
