// A child process that runs one synchronisation or one restore (or only opens
// the back end, as the next start does) and stops at a chosen step of the
// file replacement: it creates the file <signal> and waits to be killed.
//
//   sync    <app folder> <portable folder> <tax number> <step> <signal>
//   backup  <app folder> <database> <tax number> <target folder>
//   restore <app folder> <database> <tax number> <zip> <step> <signal>
//   open    <app folder> <database>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <backend/BackendControl.h>
#include <modulelib/HostState.h>
#include <servicelib/Provider.h>

#include "frame/ServiceLib.h"
#include "frame/f_KestraDataSync.h"

extern "C" int KsProviderOpen(const char* settingsJson);
extern "C" int KsProviderCall(const KsProviderRequest* request, KsProviderReply* reply);
extern "C" void KsProviderClose();

namespace {

std::function<void(const std::string&, const std::string&)> StopAt(int step, const std::string& signal) {
    auto count = std::make_shared<int>(0);
    return [count, step, signal](const std::string&, const std::string&) {
        if (++*count != step) return;
        std::ofstream(signal) << "stopped";
        for (int i = 0; i < 300; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::_Exit(3);  // never killed: the test fails on the exit code
    };
}

int OpenBackend(const std::string& app, const std::string& db) {
    const std::string settings = "{\"appPath\":\"" + app + "\",\"database\":\"" + db + "\"}";
    return KsProviderOpen(settings.c_str());
}

char* AnswerYes(void*, const char*) {
    const char* yes = "{\"SelectResult\":\"true\"}";
    char* p = static_cast<char*>(std::malloc(std::strlen(yes) + 1));
    std::strcpy(p, yes);
    return p;
}

int Call(const char* url, std::initializer_list<const char*> pairs) {
    std::vector<const char*> p(pairs);
    KsProviderRequest r{};
    r.size = sizeof r;
    r.verb = "GET";
    r.url = url;
    r.pairs = p.data();
    r.pairCount = p.size();
    r.callback = &AnswerYes;
    KsProviderReply reply{};
    if (KsProviderCall(&r, &reply) != 0 || !reply.json) return 1;
    const bool ok = std::strstr(reply.json, "\"success\":true") != nullptr;
    if (!ok) std::fprintf(stderr, "%s\n", reply.json);
    std::free(reply.json);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string mode = argv[1], app = argv[2];
    if (mode == "sync" && argc == 7) {
        modulelib::host::Reset();
        modulelib::host::SetAppPath(app);
        if (!frame::LoadServiceLib(app + "AppModules/Kestra/libServiceLib.so")) return 4;
        frame::TKestraDataSync sync(frame::kVuskToKestra, argv[3], argv[4]);
        std::string error;
        const bool ok = sync.CopyPairs(sync.CollectPairs(), error, StopAt(std::stoi(argv[5]), argv[6]));
        if (!ok) std::fprintf(stderr, "%s\n", error.c_str());
        return ok ? 0 : 1;
    }
    if (OpenBackend(app, argv[3]) != 0) return 5;
    int rc = 0;
    if (mode == "backup" && argc == 6) {
        rc = Call("svrlib://qnportal.kestra/taxCompanyDataBaseBackup.svr", {"qylist", argv[4], "target", argv[5]});
    } else if (mode == "restore" && argc == 8) {
        backend::SetRestoreStepHook(StopAt(std::stoi(argv[6]), argv[7]));
        rc = Call("svrlib://qnportal.kestra/taxCompanyDataBaseRestore.svr", {"qysh", argv[4], "sourcefile", argv[5]});
    } else if (mode != "open") {
        rc = 2;
    }
    KsProviderClose();
    return rc;
}
