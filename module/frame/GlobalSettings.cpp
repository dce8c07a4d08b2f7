#include "frame/GlobalSettings.h"

#include "frame/AmountText.h"
#include "frame/FileDES.h"
#include "frame/ParamStrings.h"
#include "frame/ServiceLib.h"

#include <dlfcn.h>
#include <rtl/CodePage.h>
#include <win/CodePage.h>
#include <pugixml.hpp>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace frame {

namespace {

std::string WithSlash(std::string s) {
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

void ModuleAnchor() {}

}  // namespace

// ---- settings ----

std::string ReadSysConfig(const std::string& section, const std::string& key, const std::string& def) {
    auto cfg = KestraSysConfig();
    return cfg ? cfg->ReadString(section, key, def) : def;
}

std::string ServiceHotline() {
    return ReadSysConfig("individuation", "HotWirePhone", ReadSysConfig("individuation", "ServiceHotline", ""));
}

std::string ReadUserConfig(const std::string& section, const std::string& key, const std::string& def) {
    auto cfg = KestraUserConfig();
    return cfg ? cfg->ReadString(section, key, def) : def;
}

void WriteUserConfig(const std::string& section, const std::string& key, const std::string& value) {
    if (auto cfg = KestraUserConfig()) cfg->WriteString(section, key, value);
}

// ---- web plug-in options ----

bool ReadWebPluginOptions(const std::string& file, TWebPluginOptions& o) {
    o = TWebPluginOptions{};
    std::error_code ec;
    if (file.empty() || !fs::is_regular_file(file, ec)) return false;
    // The file is UTF-8 or, as the maker's tools write it, GBK.
    std::string bytes;
    if (!LoadFileText(file, bytes)) return false;
    if (!rtl::IsValidUtf8(bytes)) bytes = rtl::GbkToUtf8(bytes);
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8)) return false;
    pugi::xml_node root = doc.document_element();
    if (!root) return false;
    auto entry = [&](const char* name, const char* def) -> std::string {
        pugi::xml_node n = root.child(name);
        return n ? std::string(n.text().get()) : std::string(def);
    };
    o.url = entry("url", "");
    o.alterurl = entry("alterurl", "");
    o.online = entry("online", "0");
    o.openmode = entry("openmode", "webkit");
    o.showmodal = entry("showmodal", "0");
    o.modalsize = entry("modalsize", "");
    o.funcnames = entry("funcnames", "");
    o.syncfuncnames = entry("syncfuncnames", "");
    o.ctrtype = entry("ctrtype", "0");
    o.openstate = entry("openstate", "1");
    o.needclear = entry("needclear", "0");
    o.showpagecontrol = entry("showpagecontrol", "1");
    o.activeRef = entry("activeRef", "1");
    o.ShowToolBar = entry("ShowToolBar", "");
    o.MuliTab = entry("MuliTab", "");
    return true;
}

// ---- paths ----

std::string ModuleFileName() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleAnchor), &info) && info.dli_fname && info.dli_fname[0]) {
        std::error_code ec;
        fs::path p = fs::absolute(info.dli_fname, ec);
        return ec ? std::string(info.dli_fname) : p.lexically_normal().string();
    }
    return HostExeFileName();
}

std::string ModuleFileBaseName() { return fs::path(ModuleFileName()).filename().string(); }

win::HINSTANCE ModuleInstance() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleAnchor), &info)) return info.dli_fbase;
    return nullptr;
}

const modulelib::TSubAppInfo* ModuleSubAppInfo() { return modulelib::GetSubAppMoudleByPath(ModuleFileName()); }

std::string ModuleSubAppCode() {
    if (const auto* info = ModuleSubAppInfo()) return info->Code;
    return modulelib::GetCurSubAppCode();
}

std::string ModuleSubAppPath() {
    std::string p = modulelib::GetSubAppPath(ModuleSubAppCode());
    if (!p.empty()) return p;
    return WithSlash(fs::path(ModuleFileName()).parent_path().string());
}

int32_t ModuleSubAppInfoValue() {
    const auto* info = ModuleSubAppInfo();
    return info ? info->SubAppInfoValue : 0;
}

std::string HostExeFileName() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string HostExeFolder() {
    std::string exe = HostExeFileName();
    return exe.empty() ? std::string() : WithSlash(fs::path(exe).parent_path().string());
}

std::string TempFolder() {
    std::error_code ec;
    fs::path t = fs::temp_directory_path(ec);
    return WithSlash(ec ? std::string("/tmp") : t.string());
}

std::string BrowserFolder() {
    const char* home = std::getenv("HOME");
    std::string base = (home && *home) ? std::string(home) : TempFolder();
    return WithSlash(base) + "CorVane/CommonFiles/Ceflib/Browser/";
}

void OutputDebugText(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

// ---- host executable ----

bool IncMultiProcWebBrowser(void* parent, const std::string& url, bool useIE, const std::string& params,
                            void* eventCode, void* eventData) {
    auto proc = reinterpret_cast<TIncMultiProcWebBrowserProc>(dlsym(RTLD_DEFAULT, kIncMultiProcWebBrowserEntry));
    if (!proc) return false;
    return proc(parent, url.c_str(), useIE, params.c_str(), eventCode, eventData);
}

rtl::ComPtr<rtl::IInterface> GetFunNavigation() {
    auto proc = reinterpret_cast<TGetFunNavigationProc>(dlsym(RTLD_DEFAULT, kGetFunNavigationEntry));
    if (!proc) return {};
    return rtl::ComPtr<rtl::IInterface>::Adopt(static_cast<rtl::IInterface*>(proc()));
}

// ---- host functions ----

std::string ExecuteFuncExText(const std::string& funcCode, const std::string& params, int* result,
                              const std::string& subAppCode) {
    std::string buffer = params;
    const int r = modulelib::ExecuteFuncEx(subAppCode.empty() ? ModuleSubAppCode() : subAppCode, funcCode, buffer,
                                           modulelib::kExecuteFuncReplyCapacity);
    if (result) *result = r;
    return buffer;
}

// ---- main-frame messages ----

win::HWND MainFrameWindow() {
    if (win::HWND h = modulelib::GetMainFrameHandle()) return h;
    // The window table is the process's own, so the peer is always in-process.
    return win::FindWindow(kMainFrameClassName);
}

win::LRESULT SendMainFrameMessage(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
    win::HWND h = MainFrameWindow();
    if (!h) return -1;
    return win::SendMessage(h, msg, wParam, lParam);
}

win::LRESULT SendMainFrameSync(win::WPARAM wParam, win::LPARAM lParam) {
    return SendMainFrameMessage(kMsgRunOnMainThread, wParam, lParam);
}

win::LRESULT SendMainFrameText(win::ULONG_PTR code, const std::string& text, win::HWND sender) {
    win::HWND h = MainFrameWindow();
    if (!h) return -1;
    // The main frame reads 8-bit (GBK) text.
    const std::string bytes = win::Utf8ToAnsi(text);
    std::vector<char> buf(bytes.begin(), bytes.end());
    buf.push_back('\0');
    win::COPYDATASTRUCT cds;
    cds.dwData = code;
    cds.cbData = static_cast<win::DWORD>(buf.size());
    cds.lpData = buf.data();
    if (!sender) sender = modulelib::GetAppHandle();
    return win::SendMessage(h, win::WM_COPYDATA, reinterpret_cast<win::WPARAM>(sender),
                            reinterpret_cast<win::LPARAM>(&cds));
}

int DLLSendMsgStrEx(win::UINT msg, std::string& text, std::size_t maxSize, bool addUUID) {
    if (addUUID) text = SetParamValue(text, "innnerMsgParamUUID", NewGUIDText());
    win::HWND h = MainFrameWindow();
    if (!h) return -1;
    // The text travels as 8-bit (GBK) text, and so does the main frame's reply.
    const std::string bytes = win::Utf8ToAnsi(text);
    const std::size_t size = std::max(bytes.size() + 1, maxSize);
    std::vector<char> buf(size, '\0');
    std::memcpy(buf.data(), bytes.data(), bytes.size());
    win::COPYDATASTRUCT cds;
    cds.dwData = msg;
    cds.cbData = static_cast<win::DWORD>(size);
    cds.lpData = buf.data();
    const int answer = static_cast<int>(win::SendMessage(
        h, win::WM_COPYDATA, reinterpret_cast<win::WPARAM>(modulelib::GetAppHandle()),
        reinterpret_cast<win::LPARAM>(&cds)));
    if (answer == modulelib::kReplyTooLong) {
        const std::string sent = text;
        char head[96];
        std::snprintf(head, sizeof head, "传出参数超出最大长度[maxSize = %zu; input Params  = ", size);
        text = std::string(head) + sent + "]，请检查..";
    } else {
        buf.back() = '\0';  // a reply that filled the buffer still ends here
        text = win::AnsiToUtf8(std::string(buf.data()));
    }
    return answer;
}

}  // namespace frame
