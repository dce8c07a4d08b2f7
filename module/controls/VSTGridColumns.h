#pragma once
// The grid view's column model: what each column shows, how it is painted,
// sorted, edited and summed, read from a column list such as
//   {fields:[{name:"sh", display:"税号", width:150, alignment:"taLeftJustify"}, ...]}.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <vcl/Controls.h>
#include <vcl/Graphics.h>
#include <vcl/StdCtrls.h>

namespace servicelib {
class ISuperObject;
}

namespace controls {

// How two cells of a column compare when sorting. A value outside the three
// (an unknown name gives 255) switches sorting off for the column.
enum class TVCompareStyle : uint8_t { vssNumber = 0, vssText = 1, vssDefine = 2, vssNone = 255 };
// How a cell's text is formed, painted and edited. vtText, vtNumber and vtDate behave alike.
enum class TValueType : uint8_t {
    vtText = 0,
    vtNumber,
    vtDate,
    vtBool,
    vtPercent,
    vtOpration,
    vtSerialNumber,
    vtTextLength,
    vtUnknown = 255
};

bool IsSortableStyle(TVCompareStyle s);
// Enumeration names matched ignoring case; nullopt-like 255 when unknown.
TVCompareStyle CompareStyleFromName(const std::string& name);
TValueType ValueTypeFromName(const std::string& name);

class TVSTColumn;

// The summary under a column: 0 none, 1 sum, 2 minimum, 3 maximum, 4 count, 5 average.
class TVSTFooterColumn {
public:
    enum : uint8_t { fkNone = 0, fkSum = 1, fkMin = 2, fkMax = 3, fkCount = 4, fkAverage = 5 };
    std::string DisplayFormat;
    TVSTColumn* Column = nullptr;
    uint8_t Kind = fkNone;
    vcl::TAlignment Alignment = vcl::TAlignment::taLeftJustify;
};

// The settings of a column (copyable; a copy belongs to no list).
struct TVSTColumnFields {
    TVSTColumnFields();
    bool Fixed = false;
    int Width = 100;
    std::string Name;  // the row member shown (lower case once read from a list)
    std::string Display;
    vcl::TAlignment Alignment = vcl::TAlignment::taLeftJustify;
    vcl::TColor Color = vcl::clWindow;
    bool Visible = true;
    TVCompareStyle CompareStyle = TVCompareStyle::vssNumber;
    TValueType ValueType = TValueType::vtText;
    vcl::TCursor Cursor = vcl::crDefault;
    // Bounds of values typed into a percent column (the extended range by default).
    long double MinValue;
    long double MaxValue;
    bool MinValueSet = false;
    std::string FormatFloat;
    bool SortEnabled = true;
    bool IsBlueColumn = false;
    std::string EmptyDisplay;
};

class TVSTColumn : public TVSTColumnFields {
public:
    TVSTColumn() = default;
    TVSTColumn(const TVSTColumn& o) : TVSTColumnFields(o) {}
    TVSTColumn& operator=(const TVSTColumn& o) {
        TVSTColumnFields::operator=(o);
        return *this;
    }
    // The summary under the column (none for a copy outside a list).
    TVSTFooterColumn* FooterColumn() const { return FFooter.get(); }

private:
    friend class TVSTColumns;
    std::unique_ptr<TVSTFooterColumn> FFooter;
};

class TVSTColumns {
public:
    TVSTColumn* Add();
    void Clear();
    int Count() const { return static_cast<int>(FItems.size()); }
    TVSTColumn* Items(int i) const;
    // The first column whose Name equals `name` ignoring case, else -1.
    int IndexOf(const std::string& name) const;
    const std::vector<TVSTFooterColumn*>& FooterColumns() const { return FFooterColumns; }

private:
    std::vector<std::unique_ptr<TVSTColumn>> FItems;
    std::vector<TVSTFooterColumn*> FFooterColumns;
};

// Applies the keys of one element of "fields" (already lower-cased) to a column.
void ApplyColumnKeys(TVSTColumn& column, servicelib::ISuperObject& element);

}  // namespace controls
