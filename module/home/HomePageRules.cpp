#include "home/HomePageRules.h"

#include <chrono>
#include <exception>

#include <rtl/SysUtils.h>
#include <win/HttpExchange.h>

namespace home {

namespace {

bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::string SsqValueOf(rtl::TDateTime day) {
    int y = 0, m = 0, d = 0;
    rtl::DecodeDate(day, y, m, d);
    return rtl::Format("%d%.2d", {y, m});
}

std::string SsqCaptionOf(rtl::TDateTime day) {
    int y = 0, m = 0, d = 0;
    rtl::DecodeDate(day, y, m, d);
    return rtl::Format("%d年%.2d月", {y, m});
}

std::vector<TSsqEntry> SsqEntries(const std::string& maxSsq, rtl::TDateTime today) {
    int ty = 0, tm = 0, td = 0;
    rtl::DecodeDate(today, ty, tm, td);
    const std::string ys = maxSsq.substr(0, std::min<size_t>(4, maxSsq.size()));
    const std::string ms = maxSsq.size() > 4 ? maxSsq.substr(4, 2) : std::string();
    const int year = ys.size() == 4 && AllDigits(ys) ? std::stoi(ys) : ty;
    int month = ms.size() == 2 && AllDigits(ms) ? std::stoi(ms) : tm;
    if (month < 1 || month > 12) month = tm;
    std::vector<TSsqEntry> out;
    const int base = (year - 2) * 12;  // January two years before, counted in months
    for (int i = month + 23; i >= 0; --i) {
        const int n = base + i;
        out.push_back({rtl::Format("%d%.2d", {n / 12, n % 12 + 1}), rtl::Format("%d年%.2d月", {n / 12, n % 12 + 1})});
    }
    return out;
}

int ChartPosition(int zj, const std::string& ysb) {
    if (zj < 1) return 0;
    const int declared = rtl::StrToIntDef(rtl::Trim(ysb), 0);
    int position = declared * 100 / zj;
    if (position == 0 && rtl::Trim(ysb) != "0" && !rtl::Trim(ysb).empty()) position = 1;
    return std::max(0, std::min(100, position));
}

TTabMove TTabSwitch::AfterLoad(const std::string& qylx, bool noRows, bool filterEmpty) {
    if (noRows && !filterEmpty) {
        if (!rtl::SameText(qylx, "all")) {
            ++Count;
            From = qylx;
            if (Count == 1) return TTabMove::ToAll;
            Count = 0;
            return TTabMove::Stay;
        }
        if (Count != 0) return TTabMove::BackToType;
    }
    Count = 0;
    return TTabMove::Stay;
}

std::string CompanyFilter(const std::string& selectedCaption, const std::string& selectedTaxNo,
                          const std::string& text) {
    const std::string t = rtl::Trim(text);
    if (!selectedCaption.empty() && !selectedTaxNo.empty() && t == selectedCaption) return selectedTaxNo;
    return t;
}

std::string ChannelOf(const std::string& subAppCode) {
    if (subAppCode == "56") return "CHANL-GSSB";
    if (subAppCode == "67") return "CHANL-GSSBGD";
    return "";
}

std::vector<std::string> EnterPairs(const TEnterSettings& s, const std::string& sh, const std::string& ssq) {
    return {"sh", sh, "SBSSQ", ssq, "funcCode", "B1001-10", "childViewID", ChannelOf(s.SubAppCode),
            "ViewAppCode", s.SubAppCode, "MenuCaption", s.MenuCaption, "checkcloud", "true"};
}

std::string AddQueryValue(const std::string& url, const std::string& name, const std::string& value) {
    const size_t hash = url.find('#');
    std::string base = hash == std::string::npos ? url : url.substr(0, hash);
    const std::string fragment = hash == std::string::npos ? std::string() : url.substr(hash);
    const char joint = base.find('?') == std::string::npos ? '?' : (base.back() == '?' || base.back() == '&' ? '\0' : '&');
    if (joint) base += joint;
    return base + win::UrlEscape(name) + "=" + win::UrlEscape(value) + fragment;
}

TOperationWord HitOperationWord(int x, int left, int right, int wordWidth) {
    if (x >= right) return TOperationWord::None;
    if (left + 8 < x && x < left + 8 + wordWidth) return TOperationWord::Enter;
    if (left + 13 + wordWidth < x && x < left + 13 + 2 * wordWidth) return TOperationWord::Refresh;
    return TOperationWord::None;
}

std::vector<std::pair<std::string, bool>> FunctionSwitches(const TSwitchInputs& in, bool withLhb) {
    std::vector<std::pair<std::string, bool>> out;
    if (in.OnlyBatchReportSent == "1") out.emplace_back("B1001-02-04", in.AppType == in.TaxFirmAppType && !in.AppType.empty());
    out.emplace_back("B1001-12", rtl::Trim(in.UserB100112) == "1");
    if (withLhb && !rtl::Trim(in.LhbDate).empty())
        out.emplace_back("B1001-28", !(rtl::FormatDateTime("yyyymmdd", in.Today) > rtl::Trim(in.LhbDate)));
    return out;
}

TGuideDecision DecideGuide(const TGuideInputs& in) {
    TGuideDecision d;
    if (in.Guided.empty() || in.Guided == "02") return d;
    if (in.AreaCode.substr(0, 2) == "65") {
        std::string stored = in.XjDate;
        if (stored.size() == 7) {
            stored += "-01";
            d.XjDateWrite = stored;
        }
        const std::string month = rtl::FormatDateTime("yyyy-mm", in.Today);
        if (in.RegionalFile && (stored.empty() || stored.substr(0, 7) < month)) {
            d.Guide = TGuide::Regional;
            return d;
        }
    }
    if (in.AssistantFile && in.KszlDate.empty()) d.Guide = TGuide::Assistant;
    return d;
}

std::string RegionalGuideClosedDate(rtl::TDateTime today) { return rtl::FormatDateTime("yyyy-mm", today) + "-02"; }
std::string AssistantGuideClosedDate(rtl::TDateTime today) { return rtl::FormatDateTime("yyyy-mm-dd", today); }

bool ForcedUpdateIdle(bool iniExists, rtl::TDateTime today, const std::string& forceDate,
                      const std::function<bool()>& updaterRunning) {
    if (!iniExists) return true;
    if (rtl::FormatDateTime("yyyy-mm-dd", today) < rtl::Trim(forceDate)) return true;
    return !(updaterRunning && updaterRunning());
}

bool TProgressThrottle::Due(int position, int max) {
    const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    if (started_ && position > 0 && position < max && now - last_ < intervalMs_) return false;
    started_ = true;
    last_ = now;
    return true;
}

TBatchOutcome RunCompanyBatch(int n, const std::function<std::string(int)>& nameOf, const TBatchSteps& steps,
                              const std::function<std::string(int)>& work, const TBatchProgress& progress) {
    TBatchOutcome out;
    out.Total = n;
    bool cancel = false;
    auto report = [&](int position, const std::string& text) {
        if (progress) progress(position, n, text, cancel);
    };
    report(0, steps.StartText);
    for (int i = 0; i < n && !cancel; ++i) {
        const std::string name = nameOf ? nameOf(i) : std::string();
        report(i + 1, rtl::Format(steps.StepFormat, {name}));
        if (cancel) break;
        std::string failure;
        try {
            failure = work(i);
        } catch (const std::exception& e) {
            failure = name + "：" + e.what();
        } catch (...) {
            failure = name + "：未知错误";
        }
        ++out.Done;
        if (!failure.empty()) {
            ++out.Failed;
            out.Failures += failure;
        }
    }
    out.Cancelled = cancel;
    bool ignored = false;
    if (progress) progress(n + 1, n, steps.EndText, ignored);
    return out;
}

}  // namespace home
