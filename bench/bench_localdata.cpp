// A company data folder of about 200 MB (four companies' SQLite databases
// with their "-wal" and "-shm" companions) in the demo back end's data
// folder, each measure beside the anchor its work is judged by, in one run:
// - the backup service writing the four companies' extraction files, and
//   the restore service putting each company's data back from its file
//   (one replacement step with the old files kept), against `cp -r` of the
//   same folder;
// - the file digests that the synchronisation compares, against `sha1sum`
//   of the same files.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <backend/BackendControl.h>
#include <modulelib/HostState.h>
#include <servicelib/Restful.h>
#include <win/Library.h>
#include <win/Process.h>

#include "BackendApp.h"
#include "RatioReport.h"
#include "frame/ServiceLib.h"
#include "frame/SqliteBase.h"

namespace {

namespace fs = std::filesystem;
namespace host = modulelib::host;

const char* const kTaxNos[] = {"91110000MA01BENCH1", "91110000MA01BENCH2", "91110000MA01BENCH3",
                               "91110000MA01BENCH4"};
constexpr size_t kDbBytes = 46u << 20;
constexpr size_t kWalBytes = 4u << 20;
constexpr size_t kShmBytes = 32u << 10;

// Writes `size` bytes that begin with `header` and go on with random data.
void WriteFile(const fs::path& file, const std::string& header, size_t size, std::mt19937_64& rng) {
    std::vector<uint64_t> block(1 << 17);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    size_t left = size;
    bool first = true;
    while (left > 0) {
        for (auto& v : block) v = rng();
        if (first) std::copy(header.begin(), header.end(), reinterpret_cast<char*>(block.data()));
        first = false;
        const size_t n = std::min(left, block.size() * sizeof(uint64_t));
        if (::write(fd, block.data(), n) != ssize_t(n)) std::abort();
        left -= n;
    }
    ::close(fd);
}

// Runs a program with an argument vector and waits for it; its output goes away.
void RunProgram(const std::vector<std::string>& argv) {
    const int saved = ::dup(STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::fflush(stdout);
    ::dup2(null, STDOUT_FILENO);
    auto p = win::Process::Start(argv);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(null);
    if (!p || p->Wait(win::INFINITE) != win::WAIT_OBJECT_0 || p->ExitCode() != 0) std::abort();
}

class TYes final : public rtl::TInterfaced<rtl::Implements<servicelib::IRestfulCallback, servicelib::IID_IRestfulCallback>> {
public:
    // Every question of the restore answered yes.
    rtl::ComPtr<servicelib::ISuperObject> Invoke(servicelib::ISuperObject*) override {
        return frame::SO("{\"SelectResult\": \"true\"}");
    }
};

// An application folder with the service library, the back end and the
// crypto library, the module's service client over them, and the four
// companies' files in the back end's data folder.
struct Env {
    bench::TBackendApp app{"ksbench-localdata"};
    fs::path dir = app.dir, sub = app.sub, data = sub / "data", work = dir / "work";
    std::vector<std::string> files;
    std::vector<std::string> zips;  // one extraction file per company

    Env() {
        fs::create_directories(work);
        fs::create_hard_link(fs::path(KS_LIB_DIR) / "libcryptkit.so", dir / win::LibraryFileName("cryptkit.dll"));
        std::mt19937_64 rng(11);
        const std::string dbHeader("SQLite format 3\0", 16);
        const std::string walHeader("\x37\x7f\x06\x82\x00\x2d\xe2\x18", 8);
        for (const char* t : kTaxNos) {
            const fs::path db = data / ("Data_" + std::string(t) + ".db");
            WriteFile(db, dbHeader, kDbBytes, rng);
            WriteFile(db.string() + "-wal", walHeader, kWalBytes, rng);
            WriteFile(db.string() + "-shm", "", kShmBytes, rng);
            for (const char* end : {"", "-wal", "-shm"}) files.push_back(db.string() + end);
        }
        // the extraction files the restores read
        const fs::path zipFolder = dir / "zips";
        fs::create_directories(zipFolder);
        if (!Backup(zipFolder)) std::abort();
        for (const char* t : kTaxNos)
            for (const auto& e : fs::directory_iterator(zipFolder))
                if (e.path().filename().string().rfind(t, 0) == 0) zips.push_back(e.path().string());
        if (zips.size() != std::size(kTaxNos)) std::abort();
    }
    bool Backup(const fs::path& target) {
        std::string qylist;
        for (const char* t : kTaxNos) qylist += (qylist.empty() ? "" : ";") + std::string(t);
        return frame::Restful()
            ->Get(frame::KestraServiceUrl("taxCompanyDataBaseBackup.svr"), {"qylist", qylist, "target", target.string()})
            ->Succeeded();
    }
    bool Restore(size_t i) {
        rtl::ComPtr<servicelib::IRestfulCallback> yes(new TYes());
        return frame::Restful()
            ->Get(frame::KestraServiceUrl("taxCompanyDataBaseRestore.svr"), {"qysh", kTaxNos[i], "sourcefile", zips[i]},
                  yes.get())
            ->Succeeded();
    }
    // The restores' backup folders beside the data folder, and the work folder's content.
    void Tidy() {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(sub))
            if (e.is_directory() && e.path().filename().string().rfind("data_", 0) == 0) fs::remove_all(e.path(), ec);
        fs::remove_all(work, ec);
        fs::create_directories(work);
    }
};

std::unique_ptr<Env> gEnv;
Env& E() {
    if (!gEnv) gEnv = std::make_unique<Env>();
    return *gEnv;
}

void BM_CopyFolder(benchmark::State& state) {
    Env& e = E();
    for (auto _ : state) {
        RunProgram({"cp", "-r", e.data.string(), (e.work / "copy").string()});
        state.PauseTiming();
        e.Tidy();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Backup(benchmark::State& state) {
    Env& e = E();
    for (auto _ : state) {
        if (!e.Backup(e.work)) state.SkipWithError("backup failed");
        state.PauseTiming();
        e.Tidy();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Restore(benchmark::State& state) {
    Env& e = E();
    for (auto _ : state) {
        for (size_t i = 0; i < std::size(kTaxNos); ++i)
            if (!e.Restore(i)) state.SkipWithError("restore failed");
        state.PauseTiming();
        e.Tidy();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sha1sum(benchmark::State& state) {
    Env& e = E();
    std::vector<std::string> argv{"sha1sum"};
    argv.insert(argv.end(), e.files.begin(), e.files.end());
    for (auto _ : state) RunProgram(argv);
}
BENCHMARK(BM_Sha1sum)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FileDigest(benchmark::State& state) {
    Env& e = E();
    std::string digest;
    for (auto _ : state)
        for (const std::string& f : e.files)
            if (!frame::FileDigest(f, digest)) state.SkipWithError("digest failed");
    benchmark::DoNotOptimize(digest);
}
BENCHMARK(BM_FileDigest)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    const int rc = bench::RunAndPrintRatios(
        argc, argv, {{"BM_Backup/real_time", "BM_CopyFolder/real_time"},
                     {"BM_Restore/real_time", "BM_CopyFolder/real_time"},
                     {"BM_FileDigest/real_time", "BM_Sha1sum/real_time"}});
    gEnv.reset();
    return rc;
}
