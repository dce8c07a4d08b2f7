#include "host/DemoRemote.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>
#include <win/HttpExchange.h>
#include <win/Library.h>
#include <win/Process.h>
#include <win/Paths.h>

namespace kshost {

namespace fs = std::filesystem;

bool PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields) {
    win::HttpExchange ex;
    ex.Method = "POST";
    ex.Url = url;
    ex.SendBody = true;
    for (const auto& [name, value] : fields)
        ex.Body += (ex.Body.empty() ? "" : "&") + win::UrlEscape(name) + "=" + win::UrlEscape(value);
    ex.Headers = {"Content-Type:application/x-www-form-urlencoded"};
    ex.ConnectTimeoutMs = 5000;
    ex.TotalTimeoutMs = 5000;
    ex.MaxRedirects = 0;
    ex.CaFile = modulelib::GetSysConfigParam("Security", "TrustedCAFile", "");
    const win::HttpAnswer a = win::HttpPerform(ex);
    if (!a.Ok())
        modulelib::WriteLog("[kshost] posting to " + win::UrlForLog(url) + " failed: " + a.ErrorText + " " + a.Detail);
    return a.Ok() && a.Status >= 200 && a.Status < 300;
}

void InstallRemoteDelivery() {
    namespace host = modulelib::host;
    host::SetEnvUpdateHandler([](const host::EnvUpdateCall& c) {
        const std::string url = rtl::Trim(modulelib::GetSysConfigParam("WEBHOST", "EnvUpdateUrl", ""));
        return !url.empty() && PostForm(url, {{"service", c.ServiceName}, {"params", c.Params},
                                              {"sender", c.SenderId}, {"product", c.ProductCode}});
    });
    host::SetAgentHandler([](const host::AgentCall& c) {
        const std::string url = rtl::Trim(modulelib::GetSysConfigParam("WEBHOST", "AgentUrl", ""));
        if (url.empty()) return false;
        if (c.Op == "register")
            return PostForm(url, {{"op", "register"}, {"reg", c.Flag ? "1" : "0"}, {"command", c.Command},
                                  {"flags", std::to_string(c.Flags)}});
        return PostForm(url, {{"op", c.Op}, {"apply", c.Flag ? "1" : "0"}});
    });
}

DemoRemoteFiles DemoRemoteSettingsFiles(const std::string& subAppCode) {
    const std::string appFolder = modulelib::GetAppPath();
    if (appFolder.empty()) throw std::runtime_error("no application folder for the system settings");
    DemoRemoteFiles files;
    files.System = win::ResolvePath("/", appFolder + "Configs/SysConfig.ini");
    const modulelib::TSubAppInfo* subApp = modulelib::GetpSubAppInfo(subAppCode);
    if (subApp && !subApp->Path.empty()) files.SubApp = subApp->Path + "Configs/SysConfig.ini";
    return files;
}

std::unique_ptr<DemoRemote> DemoRemote::Start(const DemoRemoteFiles& files, std::string& error) {
    const std::string self = win::GetModuleFileName(nullptr);
    if (self.empty()) {
        error = "the host program's folder is unknown";
        return nullptr;
    }
    const std::string program = (fs::path(self).parent_path() / "kshost-remote").string();
    // The host keeps its ends of the two pipes to itself (close on exec): the
    // server's input ends when the host closes it or ends, whatever else the
    // host starts.
    int input[2], output[2];
    if (::pipe2(input, O_CLOEXEC) != 0) {
        error = std::string("no pipe for the demo remote server: ") + std::strerror(errno);
        return nullptr;
    }
    if (::pipe2(output, O_CLOEXEC) != 0) {
        error = std::string("no pipe for the demo remote server: ") + std::strerror(errno);
        ::close(input[0]);
        ::close(input[1]);
        return nullptr;
    }
    std::vector<std::string> argv{program, files.System};
    if (!files.SubApp.empty()) argv.push_back(files.SubApp);
    win::ProcessOptions options;
    options.standardInput = input[0];
    options.standardOutput = output[1];
    std::unique_ptr<win::Process> process = win::Process::Start(argv, options);
    ::close(input[0]);
    ::close(output[1]);
    if (!process) {
        error = "the demo remote server could not be started: " + win::GetLastErrorText();
        ::close(input[1]);
        ::close(output[0]);
        return nullptr;
    }
    return std::unique_ptr<DemoRemote>(new DemoRemote(std::move(process), input[1], output[0]));
}

DemoRemote::DemoRemote(std::unique_ptr<win::Process> process, int input, int output)
    : process_(std::move(process)), input_(input), output_(output) {}

bool DemoRemote::WaitReady(std::chrono::milliseconds limit, std::string& error) {
    if (ready_) return true;
    const auto until = std::chrono::steady_clock::now() + limit;
    std::string line;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{output_, POLLIN, 0};
        const int n = left.count() > 0 ? ::poll(&p, 1, static_cast<int>(left.count())) : 0;
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "the demo remote server was not ready within " + std::to_string(limit.count()) + " ms";
            return false;
        }
        char c;
        const ssize_t got = ::read(output_, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            error = line.empty() ? "the demo remote server ended before it was ready" : line;
            return false;
        }
        if (c != '\n') {
            if (line.size() < 1000) line += c;
            continue;
        }
        if (line == "ready") return ready_ = true;
        error = line.rfind("failed: ", 0) == 0 ? line.substr(8) : line;
        return false;
    }
}

DemoRemote::~DemoRemote() {
    ::close(input_);
    ::close(output_);
    if (process_->Wait(2000) != win::WAIT_OBJECT_0) process_->Terminate(1);
}

}  // namespace kshost
