#include "company/CompanyListRules.h"

#include <filesystem>
#include <fstream>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <rtl/SysUtils.h>
#include <win/Paths.h>
#include <win/Process.h>
#include <win/Shell.h>

#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"

namespace company {

namespace {
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void Str(Writer& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}
}  // namespace

const char* DefaultMemoTitle(int index) {
    static const char* const titles[5] = {"备注一", "备注二", "备注三", "备注四", "备注五"};
    return index >= 0 && index < 5 ? titles[index] : "";
}

TMemoSettings MemoSettingsOf(servicelib::ISuperObject* memo) {
    TMemoSettings m;
    for (int k = 0; k < 5; ++k) {
        const std::string n = std::to_string(k + 1);
        m.Titles[k] = memo ? rtl::Trim(memo->S("memo" + n)) : std::string();
        if (m.Titles[k].empty()) m.Titles[k] = DefaultMemoTitle(k);
        m.Visible[k] = memo && memo->B("memoVisible" + n);
    }
    return m;
}

const std::vector<std::string>& CompanyColumnNames() {
    static const std::vector<std::string> names = {"sh",  "qymc", "dxdy", "sfsmz", "lxr", "sj",    "smr",       "sqr",
                                                   "bz1", "bz2",  "bz3",  "bz4",   "bz5", "nsrlx", "dxdy_click"};
    return names;
}

std::string CompanyColumnsJson(const TMemoSettings& memo, bool subscribe, bool realNameGS,
                               const std::vector<int>& widths) {
    struct Column {
        const char* name;
        std::string display;
        int width;  // 0: the grid's default
        const char* compare;
        const char* alignment;
        const char* blue;
        const char* valueType;
        std::string visible;
    };
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    std::vector<Column> cols = {
        {"sh", "税号", 140, "vssText", "taLeftJustify", "true", "", ""},
        {"qymc", "企业名称", 180, "vssText", "taLeftJustify", "true", "", ""},
        {"dxdy", "短信订阅", 105, "", "", "", "", flag(subscribe)},
        {"sfsmz", "实名绑定", 80, "", "", "", "", flag(realNameGS)},
        {"lxr", "联系人", 0, "", "taLeftJustify", "", "", ""},
        {"sj", "手机", 0, "", "taLeftJustify", "", "", ""},
        {"smr", "声明人", 0, "", "taLeftJustify", "", "", ""},
        {"sqr", "授权人", 0, "", "taLeftJustify", "", "", ""},
    };
    for (int k = 0; k < 5; ++k)
        cols.push_back({CompanyColumnNames()[8 + k].c_str(), memo.Titles[k], 0, "", "", "", "vtTextLength", flag(memo.Visible[k])});
    cols.push_back({"nsrlx", "纳税人类型", 0, "", "taLeftJustify", "", "", "false"});
    cols.push_back({"dxdy_click", "短信订阅", 0, "", "taLeftJustify", "", "", "false"});
    const bool useWidths = static_cast<int>(widths.size()) == static_cast<int>(cols.size()) + 1;

    rapidjson::StringBuffer b;
    Writer w(b);
    w.StartObject();
    w.Key("fields");
    w.StartArray();
    for (size_t k = 0; k < cols.size(); ++k) {
        const Column& c = cols[k];
        w.StartObject();
        Str(w, "name", c.name);
        Str(w, "display", c.display);
        int width = c.width;
        if (useWidths && std::string(c.name) != "dxdy_click") width = widths[k + 1];
        if (width > 0) {
            w.Key("width");
            w.Int(width);
        }
        if (*c.compare) Str(w, "CompareStyle", c.compare);
        if (*c.alignment) Str(w, "alignment", c.alignment);
        if (*c.blue) Str(w, "IsBlueColumn", c.blue);
        if (*c.valueType) Str(w, "valuetype", c.valueType);
        if (!c.visible.empty()) Str(w, "visible", c.visible);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return b.GetString();
}

bool ReadCompanyWidths(const std::string& file, int headerColumns, std::vector<int>& widths) {
    widths.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::vector<int> out;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (in.eof() && line.empty()) break;  // the final line break
        int v = 0;
        if (!rtl::TryStrToInt(rtl::Trim(line), v) || v < 0) return false;
        out.push_back(v);
    }
    if (static_cast<int>(out.size()) != headerColumns) return false;
    widths = std::move(out);
    return true;
}

bool WriteCompanyWidths(const std::string& file, const std::vector<int>& widths) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (int w : widths) out << w << "\r\n";
    return static_cast<bool>(out);
}

servicelib::TNameValues SearchPairs(const std::string& text) {
    const std::string t = rtl::Trim(text);
    if (t.empty()) return {"type", "all"};
    return {"type", "search", "search", t};
}

std::string TaxpayerTypeText(const std::string& nsrlx) {
    if (nsrlx == "0") return "增值税一般纳税人";
    if (nsrlx == "1") return "增值税小规模纳税人";
    return nsrlx;
}

xls::TSheetWriter CompanyExportSheet(const std::vector<rtl::ComPtr<servicelib::ISuperObject>>& rows) {
    xls::TSheetWriter s;
    s.SetColumnWidths(0, 0, 7000);
    s.SetColumnWidths(1, 1, 10000);
    s.SetColumnWidths(2, 5, 5000);
    s.SetRowHeights(0, 10000, 350);
    const char* const headers[] = {"税号", "企业名称", "联系人", "手机号", "纳税人类型", "备注"};
    for (int c = 0; c < 6; ++c) s.SetText(0, c, headers[c]);
    int r = 1;
    for (const auto& row : rows) {
        if (!row) continue;
        s.SetText(r, 0, rtl::Trim(row->S("sh")));
        s.SetText(r, 1, rtl::Trim(row->S("qymc")));
        s.SetText(r, 2, rtl::Trim(row->S("lxr")));
        s.SetText(r, 3, rtl::Trim(row->S("sj")));
        s.SetText(r, 4, TaxpayerTypeText(row->S("nsrlx")));
        ++r;
    }
    return s;
}

bool StartTaxChangeTool(std::string& message) {
    message.clear();
    const std::string app = modulelib::GetAppPath();
    const std::string folder = rtl::Trim(frame::ReadSysConfig("TaxChangeTool", "Folder", "TaxNoChange"));
    const std::string program = rtl::Trim(frame::ReadSysConfig("TaxChangeTool", "Program", "TaxNoChange"));
    const std::string dir = app + folder + "/";
    const std::string path = dir + program;
    auto plain = [](const std::string& n) {
        return !n.empty() && n != "." && n != ".." && n.find_first_of("/\\") == std::string::npos;
    };
    std::error_code ec;
    if (!plain(folder) || !plain(program) || !std::filesystem::is_regular_file(path, ec) ||
        !win::IsPathInside(path, app, true)) {
        message = "未找到文件" + path + ",请检查。";
        frame::ErrorLog(rtl::Format("未找到文件[%s],请检查.", {path}), "btnTaxChangeClick");
        return false;
    }
    win::ProcessOptions options;
    options.workingDirectory = dir;
    auto started = win::Process::Start({path, "eppath=" + rtl::StringReplace(app, " ", "%20", rtl::rfReplaceAll), "LocalHZChkBoxHide=1"},
                                       options);
    if (!started) {
        const auto err = win::GetLastError();
        message = "执行" + path + " 失败:" + std::to_string(err);
        frame::ErrorLog(rtl::Format("执行[%s] 失败:LastErr:%d", {path, static_cast<int64_t>(err)}), "btnTaxChangeClick");
        return false;
    }
    return true;
}

bool OpenWebAddress(const std::string& url) {
    const std::string u = rtl::Trim(url);
    if (!rtl::StartsText("http://", u) && !rtl::StartsText("https://", u)) {
        frame::LogWarning("只打开http或https地址，已拒绝：" + u, "OpenWebAddress");
        return false;
    }
    return win::ShellExecute(nullptr, "open", u) > 32;
}

}  // namespace company
