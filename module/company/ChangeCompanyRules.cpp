// The list decisions of the change-company dialog: state marks and order,
// the real-name merge and the column list.

#include <map>

#include <rtl/SysUtils.h>

#include "company/f_frmChangeCompany.h"
#include "frame/ServiceLib.h"

namespace company {

// Whole items are compared, so the list "12,13" does not make the state "1" red. Comma, semicolon,
// bar, space and tab all separate items, and doubled separators give empty items, which never
// match. A blank state is never red.
bool IsRedState(const std::string& zzszt, const std::string& colorRed) {
    const std::string state = rtl::Trim(zzszt);
    if (state.empty()) return false;
    std::string item;
    auto flush = [&]() {
        bool hit = !item.empty() && item == state;
        item.clear();
        return hit;
    };
    for (char ch : colorRed) {
        if (ch == ',' || ch == ';' || ch == ' ' || ch == '\t' || ch == '|') {
            if (flush()) return true;
        } else {
            item += ch;
        }
    }
    // The last item has no separator after it: "0,2" tests "0" at the comma and "2" only here.
    return flush();
}

// The mark is appended to zzsztmc of the given rows themselves, so a second run over the same rows
// would mark them twice. Null rows are left out, and a null list gives an empty array.
rtl::ComPtr<servicelib::ISuperArray> MarkAndOrderStates(servicelib::ISuperArray* rows, const std::string& colorRed) {
    rtl::ComPtr<servicelib::ISuperArray> out = frame::SA("[]");
    if (!rows) return out;
    const std::string red = rtl::Trim(colorRed);
    std::vector<rtl::ComPtr<servicelib::ISuperObject>> groups[3];
    for (int i = 0; i < rows->Length(); ++i) {
        rtl::ComPtr<servicelib::ISuperObject> row = rows->O(i);
        if (!row) continue;
        const std::string state = row->S("zzszt");
        // State "-2" stays unmarked unless the red list names it.
        if (IsRedState(state, red)) row->SetS("zzsztmc", row->S("zzsztmc") + ":red");
        else if (state != "-2") row->SetS("zzsztmc", row->S("zzsztmc") + ":green");
        // Each group keeps the incoming order: states 2, 1, 0, 1 come out as 0, 1, 1, 2.
        groups[state == "0" ? 0 : state == "1" ? 1 : 2].push_back(row);
    }
    for (auto& g : groups)
        for (auto& row : g) out->Add(row.get());
    return out;
}

// The placeholder goes into each row before the lookup, so a row without an answer, or a call
// without details, still shows a defined smzt.
void MergeRealNameStates(servicelib::ISuperArray* rows, servicelib::ISuperObject* realName) {
    if (!rows) return;
    for (int i = 0; i < rows->Length(); ++i)
        if (auto row = rows->O(i)) row->SetS("smzt", "— —");
    rtl::ComPtr<servicelib::ISuperArray> states = realName ? realName->A("details") : nullptr;
    if (!states) return;
    // Rows that share one sh replace each other here; the last of them receives the state.
    std::map<std::string, rtl::ComPtr<servicelib::ISuperObject>> byTaxNo;
    for (int i = 0; i < rows->Length(); ++i)
        if (auto row = rows->O(i)) byTaxNo[row->S("sh")] = row;
    for (int i = 0; i < states->Length(); ++i) {
        auto s = states->O(i);
        if (!s) continue;
        auto it = byTaxNo.find(s->S("sh"));
        if (it == byTaxNo.end()) continue;
        it->second->SetS("smzt", s->S("sfsm"));
        it->second->SetS("bsr", s->S("bsr"));
    }
}

std::string ChangeCompanyColumnsJson(bool realNameGS) {
    if (realNameGS)
        return R"({"fields":[{"name":"sh","display":"税号","alignment":"taLeftJustify","width":150,"IsBlueColumn":"true"},)"
               R"({"name":"qymc","display":"企业名称","alignment":"taLeftJustify","width":240,"IsBlueColumn":"true"},)"
               R"({"name":"zzsztmc","display":"增值税状态","alignment":"taLeftJustify","width":80},)"
               R"({"name":"smzt","display":"实名状态","alignment":"taLeftJustify","width":80}]})";
    return R"({"fields":[{"name":"sh","display":"税号","alignment":"taLeftJustify","width":170,"IsBlueColumn":"true"},)"
           R"({"name":"qymc","display":"企业名称","alignment":"taLeftJustify","width":280,"IsBlueColumn":"true"},)"
           R"({"name":"zzsztmc","display":"增值税状态","alignment":"taLeftJustify","width":100}]})";
}

}  // namespace company
