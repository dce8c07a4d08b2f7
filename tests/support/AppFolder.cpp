/*
 * Gives a test its own temporary folder, made by the constructor and deleted with its contents by
 * the destructor. The file helpers resolve names against that folder, while the build and source
 * paths come from the environment, with the current directory as fallback.
 */
#include "support/AppFolder.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kstest {

namespace {
// A variable that is set but empty counts as unset.
std::string EnvOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : std::string(fallback);
}
}  // namespace

AppFolder::AppFolder() {
    // Separates folders within one process; the process id and random number separate those of
    // different runs.
    static std::atomic<int> counter{0};
    std::random_device rd;
    std::ostringstream name;
    name << "ksapp-" << ::getpid() << "-" << counter++ << "-" << std::hex << rd();
    dir_ = fs::temp_directory_path() / name.str();
    fs::create_directories(dir_);
}

AppFolder::~AppFolder() {
    // With an error code remove_all reports failures without throwing, as a destructor must not
    // throw.
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

std::string AppFolder::Path() const { return dir_.string() + "/"; }

std::string AppFolder::WriteFile(const std::string& relative, const std::string& content) const {
    fs::path p = dir_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + p.string());
    out << content;
    return p.string();
}

std::string AppFolder::ReadFile(const std::string& relative) const { return ReadWholeFile((dir_ / relative).string()); }

// A file that cannot be opened reads as an empty string.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool AppFolder::Exists(const std::string& relative) const { return fs::exists(dir_ / relative); }

std::string BuildDir() { return EnvOr("KS_BUILD_DIR", "."); }
std::string LibDir() { return BuildDir() + "/lib"; }
std::string SourceDir() { return EnvOr("KS_SOURCE_DIR", "."); }

}  // namespace kstest
