#pragma once
// THtmlLayout: reads and sets the values of named elements (by id, else by
// name) of the page whose document it is given. It keeps a list of objects
// for as long as it lives (the event sinks a page host put into the page):
// its own list, or one the owner lends it.

#include <memory>
#include <string>
#include <vector>

#include <browser/HtmlDocument.h>

namespace web {

using THtmlObjects = std::vector<rtl::ComPtr<rtl::IInterface>>;

class THtmlLayout {
public:
    // borrowed: the owner's list (kept, never freed here); null: a list of its own.
    explicit THtmlLayout(browserlib::IHtmlDocument* document, THtmlObjects* borrowed = nullptr);
    ~THtmlLayout();
    THtmlLayout(const THtmlLayout&) = delete;
    THtmlLayout& operator=(const THtmlLayout&) = delete;

    // The element's value as text; "" for a missing element (found, when
    // given, tells the two apart) or while no document is there.
    std::string GetElementValue(const std::string& name, bool* found = nullptr) const;
    // False when the element is missing.
    bool SetElementValue(const std::string& name, const std::string& value);

    THtmlObjects& Objects() { return *FObjects; }
    browserlib::IHtmlDocument* Document() const { return FDocument.get(); }

private:
    rtl::ComPtr<browserlib::IHtmlDocument> FDocument;
    THtmlObjects* FObjects;
    std::unique_ptr<THtmlObjects> FOwnObjects;
};

}  // namespace web
