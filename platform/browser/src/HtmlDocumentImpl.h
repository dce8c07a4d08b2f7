#pragma once
// Between the view and the document: each page gets its document state when
// it is made; the page's bridge hands it the event calls of hooked slots.

#include <QString>

#include <rtl/Interface.h>

#include "browser/HtmlDocument.h"

class QWebEnginePage;

namespace browserlib {

// Starts following the page's loads (once, when the page is made).
void AttachDocument(QWebEnginePage* page);
// The page called the handler in slot (from its hook of event).
void DocumentEvent(QWebEnginePage* page, int slot, const QString& event);
rtl::ComPtr<IHtmlDocument> DocumentOfPage(QWebEnginePage* page);

}  // namespace browserlib
