/*
 * Builds the grid's columns from parsed list elements and owns them together with their footer
 * settings. Add creates a column and its footer as a pair, and ApplyColumnKeys then overwrites the
 * defaults with the keys an element holds. Names of enumerations go through one shared lookup that
 * falls back on 255 for unknown ones.
 */
#include "controls/VSTGridColumns.h"

#include <limits>

#include <rtl/SysUtils.h>
#include <servicelib/SuperObject.h>

namespace controls {

namespace {

// The position in the name table becomes the enumeration value, so each table must keep the order
// of its enumeration.
template <class E, size_t N>
E FromName(const std::string& name, const char* const (&names)[N], E unknown) {
    for (size_t i = 0; i < N; ++i)
        if (rtl::SameText(name, names[i])) return static_cast<E>(i);
    return unknown;
}

const char* const kCompareStyles[] = {"vssNumber", "vssText", "vssDefine"};
const char* const kValueTypes[] = {"vtText",    "vtNumber",   "vtDate",         "vtBool",
                                   "vtPercent", "vtOpration", "vtSerialNumber", "vtTextLength"};
const char* const kAlignments[] = {"taLeftJustify", "taRightJustify", "taCenter"};

}  // namespace

bool IsSortableStyle(TVCompareStyle s) {
    return s == TVCompareStyle::vssNumber || s == TVCompareStyle::vssText || s == TVCompareStyle::vssDefine;
}
TVCompareStyle CompareStyleFromName(const std::string& name) {
    return FromName(name, kCompareStyles, TVCompareStyle::vssNone);
}
TValueType ValueTypeFromName(const std::string& name) { return FromName(name, kValueTypes, TValueType::vtUnknown); }

// numeric_limits::min is the smallest positive normal value, not the most negative one, so
// MinValueSet has to tell whether a lower bound applies.
TVSTColumnFields::TVSTColumnFields()
    : MinValue(std::numeric_limits<long double>::min()), MaxValue(std::numeric_limits<long double>::max()) {}

TVSTColumn* TVSTColumns::Add() {
    auto c = std::make_unique<TVSTColumn>();
    c->FFooter = std::make_unique<TVSTFooterColumn>();
    // The back pointer and the raw pointer in FFooterColumns stay valid when the lists grow,
    // because both objects live on the heap and only their owning pointers move.
    c->FFooter->Column = c.get();
    FFooterColumns.push_back(c->FFooter.get());
    FItems.push_back(std::move(c));
    return FItems.back().get();
}

void TVSTColumns::Clear() {
    // The raw pointers go before the columns that own their targets.
    FFooterColumns.clear();
    FItems.clear();
}

TVSTColumn* TVSTColumns::Items(int i) const {
    return i >= 0 && i < Count() ? FItems[static_cast<size_t>(i)].get() : nullptr;
}

int TVSTColumns::IndexOf(const std::string& name) const {
    for (int i = 0; i < Count(); ++i)
        if (rtl::SameText(FItems[static_cast<size_t>(i)]->Name, name)) return i;
    return -1;
}

// Keys the element lacks leave the column's value as it was, so defaults must be set before this
// call. Names of keys are compared exactly. The mere presence of "fixed" fixes the column,
// whatever its value.
void ApplyColumnKeys(TVSTColumn& c, servicelib::ISuperObject& e) {
    const int n = e.Count();
    for (int i = 0; i < n; ++i) {
        const std::string key = e.NameAt(i);
        auto v = e.ValueAt(i);
        const std::string text = v ? v->AsString() : std::string();
        if (key == "name") c.Name = text;
        else if (key == "display") c.Display = text;
        else if (key == "width") c.Width = static_cast<int>(v ? v->AsInteger() : 0);
        else if (key == "color") {
            vcl::TColor color;
            // An unknown colour name keeps the earlier colour; an unknown alignment below is
            // ignored likewise.
            if (vcl::IdentToColor(text, color)) c.Color = color;
        } else if (key == "alignment") {
            const int a = static_cast<int>(FromName(text, kAlignments, 255));
            if (a != 255) c.Alignment = static_cast<vcl::TAlignment>(a);
        } else if (key == "valuetype") c.ValueType = ValueTypeFromName(text);
        else if (key == "comparestyle") c.CompareStyle = CompareStyleFromName(text);
        else if (key == "fixed") c.Fixed = true;
        else if (key == "visible") c.Visible = rtl::SameText(text, "true");
        else if (key == "minvalue") {
            // A null member counts as 0 and still sets the flag, so ClampPercentText then applies
            // 0 as the lower bound.
            c.MinValue = v ? v->AsDouble() : 0;
            c.MinValueSet = true;
        } else if (key == "maxvalue") c.MaxValue = v ? v->AsDouble() : 0;
        else if (key == "formatfloat") c.FormatFloat = text;
        else if (key == "sortenabled") c.SortEnabled = !rtl::SameText(text, "false");
        else if (key == "isbluecolumn") c.IsBlueColumn = rtl::SameText(text, "true");
        else if (key == "emptydisplay") c.EmptyDisplay = text;
    }
}

}  // namespace controls
