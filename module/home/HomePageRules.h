#pragma once
// The decisions of the home page, apart from its controls: the period list,
// the ring positions, the automatic tab switch, the company filter, the
// entry into a company's online declaration, the risk-warning address, the
// word under the mouse in the operation cell, the function switches and
// guides of the start, the forced-update check, and the loop of the batch
// actions over companies.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <rtl/Clock.h>

namespace home {

// ---- tax periods ----
struct TSsqEntry {
    std::string Value;    // "202403"
    std::string Caption;  // "2024年03月"
};
// The period list of a latest period "yyyymm" (newest first): from that
// month back to January two years before. A text without year or month
// takes today's.
std::vector<TSsqEntry> SsqEntries(const std::string& maxSsq, rtl::TDateTime today);
// "%d%.2d" and "%d年%.2d月" of a date's month.
std::string SsqValueOf(rtl::TDateTime day);
std::string SsqCaptionOf(rtl::TDateTime day);

// ---- rings ----
// The ring position (0..100) of zj companies of which ysb declared: ysb * 100
// div zj, at least 1 when any declared; 0 without companies.
int ChartPosition(int zj, const std::string& ysb);

// ---- the automatic tab switch ----
// When a filter finds nothing on a type tab, the page tries the all tab once;
// when that finds nothing either, it goes back to the type tab, which then
// shows its notice. It never loops.
enum class TTabMove { Stay, ToAll, BackToType };
struct TTabSwitch {
    int Count = 0;
    std::string From;  // "YB" or "XGM"
    // After a load on tab qylx ("all", "YB", "XGM").
    TTabMove AfterLoad(const std::string& qylx, bool noRows, bool filterEmpty);
};

// ---- the company filter ----
// The picker's selected entry (caption, tax number; empty when none) against
// its text: the tax number when the text is the selected caption, else the text.
std::string CompanyFilter(const std::string& selectedCaption, const std::string& selectedTaxNo,
                          const std::string& text);

// ---- entering a company's online declaration ----
struct TEnterSettings {
    std::string SubAppCode = "56";   // "individuation"/"SBSubappCode"
    std::string MenuCaption = "网上申报";  // "individuation"/"SBMenuCaption"
};
// The channel of a sub-application: "CHANL-GSSB" for 56, "CHANL-GSSBGD" for 67, else "".
std::string ChannelOf(const std::string& subAppCode);
// The pairs of execFuncCode.svr that open the declaration of a company for a period.
std::vector<std::string> EnterPairs(const TEnterSettings& s, const std::string& sh, const std::string& ssq);

// ---- addresses ----
// The address with name=value added (value escaped), after "?" or "&".
std::string AddQueryValue(const std::string& url, const std::string& name, const std::string& value);

// ---- the operation cell ----
enum class TOperationWord { None, Enter, Refresh };
// x against a cell starting at left and ending at right, whose words "进入"
// and "刷新" are each wordWidth wide: "进入" strictly inside (left+8,
// left+8+w), "刷新" strictly inside (left+13+w, left+13+2w), both left of right.
TOperationWord HitOperationWord(int x, int left, int right, int wordWidth);

// ---- function switches at show ----
struct TSwitchInputs {
    std::string OnlyBatchReportSent;  // "individuation"/"OnlySuportBatchReportSent_SWS"
    std::string AppType;              // host parameter "appType"
    std::string TaxFirmAppType;       // the tax-firm application type
    std::string UserB100112;          // "functions"/"B1001-12"
    std::string LhbDate;              // "individuation"/"LHBDate", yyyymmdd
    rtl::TDateTime Today = 0;
};
// The switches in order (function code, on); withLhb adds B1001-28.
std::vector<std::pair<std::string, bool>> FunctionSwitches(const TSwitchInputs& in, bool withLhb);

// ---- guides ----
enum class TGuide { None, Regional, Assistant };
struct TGuideInputs {
    std::string Guided;      // "UserConfig"/"Guided"
    std::string AreaCode;    // the installation's
    std::string XjDate;      // "UserConfig"/"XJAPPGuideDate"
    std::string KszlDate;    // "UserConfig"/"KSZLGuideDate"
    bool RegionalFile = false;   // Guide/myGuide.xml exists
    bool AssistantFile = false;  // Guide/KszlGuide.xml exists
    rtl::TDateTime Today = 0;
};
struct TGuideDecision {
    TGuide Guide = TGuide::None;
    // A seven-character XJAPPGuideDate completed with "-01" (to be written
    // back); "" when it stays as it is.
    std::string XjDateWrite;
};
TGuideDecision DecideGuide(const TGuideInputs& in);
// The dates the closed guides store: "yyyy-MM-02" and "yyyy-MM-dd".
std::string RegionalGuideClosedDate(rtl::TDateTime today);
std::string AssistantGuideClosedDate(rtl::TDateTime today);

// ---- the forced update ----
// Idle unless the update INI exists, today ("yyyy-mm-dd") is not before its
// forced date and the updater runs from its folder (asked only then).
bool ForcedUpdateIdle(bool iniExists, rtl::TDateTime today, const std::string& forceDate,
                      const std::function<bool()>& updaterRunning);

// ---- batch actions over companies ----
// Progress: position, maximum, text; set cancel to stop after the current company.
using TBatchProgress = std::function<void(int position, int max, const std::string& text, bool& cancel)>;
struct TBatchOutcome {
    int Total = 0;      // companies in the batch
    int Done = 0;       // companies worked on
    int Failed = 0;
    bool Cancelled = false;
    std::string Failures;  // the failure lines, in order
};
// Whether a progress step is worth drawing: the first, the last (position at
// or past the maximum) and then at most one per interval, so that a fast loop
// does not spend its time drawing and processing messages.
class TProgressThrottle {
public:
    explicit TProgressThrottle(int intervalMs = 40) : intervalMs_(intervalMs) {}
    bool Due(int position, int max);

private:
    int intervalMs_;
    bool started_ = false;
    long long last_ = 0;
};

struct TBatchSteps {
    std::string StartText;   // at position 0
    std::string StepFormat;  // with the company's name for %s, at position i + 1
    std::string EndText;     // at position n + 1
};
// Runs work(i) for each of n companies; work returns "" or the failure line
// (an exception is a failure too, its text the line). Stops after the
// current company when the progress asks; always reports the end step.
TBatchOutcome RunCompanyBatch(int n, const std::function<std::string(int)>& nameOf, const TBatchSteps& steps,
                              const std::function<std::string(int)>& work, const TBatchProgress& progress);

}  // namespace home
