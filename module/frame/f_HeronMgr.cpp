#include "frame/f_HeronMgr.h"

#include <fstream>
#include <sstream>

#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>
#include <win/Paths.h>

#include "frame/AgentCompanyInfo.h"
#include "frame/DebugLog.h"
#include "frame/ServiceLib.h"

namespace frame {

namespace {

std::string ReadWholeFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first occurrence of `macro`, compared without regard to case, replaced.
std::string ReplaceFirstText(const std::string& text, const std::string& macro, const std::string& by) {
    const int at = rtl::Pos(rtl::UpperCase(macro), rtl::UpperCase(text));
    if (at == 0) return text;
    return text.substr(0, at - 1) + by + text.substr(at - 1 + macro.size());
}

}  // namespace

THeronMgr::THeronMgr() {
    FSystemDrive = win::SystemDrive();
    FAppPath = win::ExcludeTrailingPathDelimiter(modulelib::GetAppPath());
    const std::string subApp = modulelib::GetSubAppPath("B1");
    FConfigFolder = subApp.empty() ? "" : win::IncludeTrailingPathDelimiter(win::ResolvePath(subApp, "Configs/Heron"));
    const std::string text = FConfigFolder.empty() ? "" : ReadWholeFile(FConfigFolder + "HeronSettings.json");
    auto settings = SO(text);
    if (!settings || settings->DataType() != servicelib::TSuperType::stObject) {
        FErrorText = "HeronSettings.json解析失败。";
        return;
    }
    FEnabled = settings->B("enabled");
    if (!FEnabled) FErrorText = "兰申小青鹭自定义功能未启用。";
    FRegAgent = win::ToUnixPath(ReplaceFirstText(settings->S("RegAgent"), "$KESTRAPATH", FAppPath));
}

void THeronMgr::RegisterHeron() {
    if (!FEnabled) return;
    if (!win::FileExists(FRegAgent)) {
        Trace("小青鹭程序不存在，未注册：" + FRegAgent, "THeronMgr");
        return;
    }
    if (FAppPath.empty() || !win::IsPathInside(FRegAgent, FAppPath, true)) {
        ErrorLog("小青鹭程序不在应用程序目录下，未注册：" + FRegAgent, "THeronMgr");
        return;
    }
    modulelib::IAgentObject* agent = GetAgentObject();
    if (!agent) {
        Trace("没有助手对象，小青鹭未注册。", "THeronMgr");
        return;
    }
    agent->RegisterAssistant(true, FRegAgent, 0);
    agent->ApplyAssistant(true);
}

void THeronMgr::UnregisterHeron() {
    if (!FEnabled) return;
    modulelib::IAgentObject* agent = GetAgentObject();
    if (!agent) return;
    agent->RegisterAssistant(false, "", 0);
    agent->ApplyAssistant(true);
}

THeronMgr& GetHeronMgr() {
    static THeronMgr mgr;
    return mgr;
}

}  // namespace frame
