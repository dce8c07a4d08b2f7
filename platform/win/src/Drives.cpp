#include "win/Drives.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "win/Paths.h"

namespace win {

namespace {

struct State {
    std::mutex lock;
    std::optional<std::vector<std::string>> drives;
    std::optional<uint64_t> freeBytes;
};

State& S() {
    static State s;
    return s;
}

// Mount points as /proc/mounts writes them ("\040" for a blank).
std::string Unoctal(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size()) {
            const std::string oct = s.substr(i + 1, 3);
            if (oct.size() == 3 && oct.find_first_not_of("01234567") == std::string::npos) {
                out += char(std::stoi(oct, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::vector<std::string> MountPoints() {
    std::vector<std::string> out;
    std::ifstream in("/proc/mounts");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, mount;
        if (fields >> device >> mount) out.push_back(Unoctal(mount));
    }
    return out;
}

}  // namespace

std::vector<std::string> RemovableDrives() {
    {
        std::lock_guard<std::mutex> g(S().lock);
        if (S().drives) return *S().drives;
    }
    std::vector<std::string> out;
    for (const std::string& m : MountPoints())
        if (m.rfind("/media/", 0) == 0 || m.rfind("/run/media/", 0) == 0) out.push_back(IncludeTrailingPathDelimiter(m));
    return out;
}

void SetRemovableDrives(std::optional<std::vector<std::string>> drives) {
    std::lock_guard<std::mutex> g(S().lock);
    S().drives = std::move(drives);
}

std::string DriveOf(const std::string& path) {
    const std::string p = IncludeTrailingPathDelimiter(ToUnixPath(path));
    std::string best = "/";
    auto consider = [&](const std::string& mount) {
        const std::string m = IncludeTrailingPathDelimiter(mount);
        if (p.rfind(m, 0) == 0 && m.size() > best.size()) best = m;
    };
    for (const std::string& m : RemovableDrives()) consider(m);
    for (const std::string& m : MountPoints()) consider(m);
    return best;
}

bool DiskFreeSpace(const std::string& path, uint64_t& freeBytes) {
    {
        std::lock_guard<std::mutex> g(S().lock);
        if (S().freeBytes) {
            freeBytes = *S().freeBytes;
            return true;
        }
    }
    struct statvfs st;
    if (::statvfs(ToUnixPath(path).c_str(), &st) != 0) return false;
    freeBytes = uint64_t(st.f_bavail) * uint64_t(st.f_frsize);
    return true;
}

void SetDiskFreeSpace(std::optional<uint64_t> freeBytes) {
    std::lock_guard<std::mutex> g(S().lock);
    S().freeBytes = freeBytes;
}

}  // namespace win
