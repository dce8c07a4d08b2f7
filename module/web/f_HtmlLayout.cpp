/*
 * Reads and writes page elements through the document's GetValue and SetValue, and settles at
 * construction which object list Objects hands out.
 */
#include "web/f_HtmlLayout.h"

namespace web {

THtmlLayout::THtmlLayout(browserlib::IHtmlDocument* document, THtmlObjects* borrowed)
    : FDocument(document), FObjects(borrowed) {
    // Objects dereferences FObjects without a test, so it must not stay null.
    if (!FObjects) {
        FOwnObjects = std::make_unique<THtmlObjects>();
        FObjects = FOwnObjects.get();
    }
}

THtmlLayout::~THtmlLayout() = default;

std::string THtmlLayout::GetElementValue(const std::string& name, bool* found) const {
    std::string value;
    const bool ok = FDocument && FDocument->GetValue(name, value);
    if (found) *found = ok;
    return ok ? value : std::string();
}

bool THtmlLayout::SetElementValue(const std::string& name, const std::string& value) {
    return FDocument && FDocument->SetValue(name, value);
}

}  // namespace web
