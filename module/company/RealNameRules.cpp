// The list file of the real-name accounts: its header, its entries and the
// sheet written for download.

#include <rtl/SysUtils.h>

#include "company/f_frmBatchRealName.h"

namespace company {

const std::vector<std::string>& RealNameHeaders() {
    static const std::vector<std::string> h = {"企业税号", "企业名称", "电子税务局实名制账号", "电子税务局密码"};
    return h;
}

bool IsRealNameHeader(const std::vector<std::string>& row) {
    const auto& h = RealNameHeaders();
    for (size_t c = 0; c < h.size(); ++c)
        if (c >= row.size() || !rtl::SameText(rtl::Trim(row[c]), h[c])) return false;
    return true;
}

std::vector<TRealNameEntry> RealNameEntries(const std::vector<std::vector<std::string>>& rows) {
    std::vector<TRealNameEntry> out;
    auto cell = [](const std::vector<std::string>& r, size_t c) { return c < r.size() ? rtl::Trim(r[c]) : std::string(); };
    for (size_t r = 1; r < rows.size(); ++r) {
        TRealNameEntry e{cell(rows[r], 0), cell(rows[r], 1), cell(rows[r], 2), cell(rows[r], 3)};
        if (!e.TaxNo.empty()) out.push_back(std::move(e));
    }
    return out;
}

xls::TSheetWriter RealNameListSheet(servicelib::ISuperArray* companies) {
    xls::TSheetWriter s;
    s.SetColumnWidths(0, 0, 10000);
    s.SetColumnWidths(1, 30, 8500);  // B to AE
    s.SetRowHeights(0, 1000, 350);
    const auto& h = RealNameHeaders();
    for (size_t c = 0; c < h.size(); ++c) s.SetText(0, static_cast<int>(c), h[c]);
    for (int i = 0; companies && i < companies->Length(); ++i) {
        auto row = companies->O(i);
        if (!row) continue;
        s.SetText(i + 1, 0, row->S("sh"));
        s.SetText(i + 1, 1, row->S("qymc"));
        s.SetText(i + 1, 2, row->S("zh"));
        // Column D (the password) is never written.
    }
    return s;
}

}  // namespace company
