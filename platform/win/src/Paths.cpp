#include "win/Paths.h"

#include <cstdlib>

#include <rtl/SysUtils.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace win {

namespace fs = std::filesystem;

namespace {

std::size_t LastDelim(const std::string& p) { return p.find_last_of('/'); }

}  // namespace

std::string ToUnixPath(const std::string& path) {
    std::string r = path;
    std::replace(r.begin(), r.end(), '\\', '/');
    return r;
}

std::string JoinPath(const std::string& a, const std::string& b) {
    std::string x = ToUnixPath(a), y = ToUnixPath(b);
    if (x.empty()) return y;
    if (y.empty()) return x;
    while (!y.empty() && y.front() == '/') y.erase(0, 1);
    return IncludeTrailingPathDelimiter(x) + y;
}

std::string IncludeTrailingPathDelimiter(const std::string& path) {
    std::string r = ToUnixPath(path);
    if (r.empty() || r.back() != '/') r += '/';
    return r;
}

std::string ExcludeTrailingPathDelimiter(const std::string& path) {
    std::string r = ToUnixPath(path);
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    return r;
}

std::string ExtractFileName(const std::string& path) {
    std::string p = ToUnixPath(path);
    auto i = LastDelim(p);
    return i == std::string::npos ? p : p.substr(i + 1);
}

std::string ExtractFilePath(const std::string& path) {
    std::string p = ToUnixPath(path);
    auto i = LastDelim(p);
    return i == std::string::npos ? std::string() : p.substr(0, i + 1);
}

std::string ExtractFileDir(const std::string& path) {
    std::string d = ExtractFilePath(path);
    if (d.size() > 1 && d.back() == '/') d.pop_back();
    return d;
}

std::string ExtractFileExt(const std::string& path) {
    std::string name = ExtractFileName(path);
    auto i = name.find_last_of('.');
    return i == std::string::npos ? std::string() : name.substr(i);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    std::string p = ToUnixPath(path);
    std::string name = ExtractFileName(p);
    auto i = name.find_last_of('.');
    std::string stem = i == std::string::npos ? p : p.substr(0, p.size() - name.size() + i);
    return stem + ext;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    auto st = fs::status(ToUnixPath(path), ec);
    return !ec && fs::exists(st) && !fs::is_directory(st);
}

bool DirectoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(ToUnixPath(path), ec);
}

bool ForceDirectories(const std::string& path) {
    std::string p = ExcludeTrailingPathDelimiter(path);
    if (p.empty()) return false;
    std::error_code ec;
    fs::create_directories(p, ec);
    return fs::is_directory(p, ec);
}

std::string ResolvePath(const std::string& base, const std::string& relative) {
    std::string rel = ToUnixPath(relative);
    const bool trailing = !rel.empty() && rel.back() == '/';
    std::string cur = rel.starts_with("/") ? std::string("/") : ExcludeTrailingPathDelimiter(ToUnixPath(base));

    std::vector<std::string> parts;
    for (std::size_t i = 0; i <= rel.size();) {
        std::size_t j = rel.find('/', i);
        if (j == std::string::npos) j = rel.size();
        if (j > i) parts.push_back(rel.substr(i, j - i));
        i = j + 1;
    }

    bool onDisk = true;  // false once a part was not found
    for (const std::string& part : parts) {
        if (part == ".") continue;
        if (part == "..") {
            // lexically: drop the last part (a path that climbs above its start keeps the "..")
            auto i = cur.find_last_of('/');
            std::string last = i == std::string::npos ? cur : cur.substr(i + 1);
            if (cur.empty() || last == "..") cur = JoinPath(cur, "..");
            else if (cur != "/") cur = i == std::string::npos ? std::string() : (i == 0 ? std::string("/") : cur.substr(0, i));
            continue;
        }
        std::string chosen = part;
        if (onDisk) {
            std::error_code ec;
            const std::string dir = cur.empty() ? std::string(".") : cur;
            if (fs::exists(fs::path(dir) / part, ec)) {
                chosen = part;
            } else {
                const std::string want = rtl::LowerCase(part);
                std::vector<std::string> matches;
                for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
                    std::string name = it->path().filename().string();
                    if (rtl::LowerCase(name) == want) matches.push_back(name);
                }
                if (matches.empty()) {
                    onDisk = false;
                } else {
                    std::sort(matches.begin(), matches.end());
                    chosen = matches.front();
                }
            }
        }
        cur = cur.empty() ? chosen : JoinPath(cur, chosen);
    }
    if (trailing) cur = IncludeTrailingPathDelimiter(cur);
    return cur;
}

bool IsPathInside(const std::string& path, const std::string& folder, bool followLinks) {
    namespace fs = std::filesystem;
    fs::path p(ToUnixPath(path)), root(ToUnixPath(folder));
    if (p.empty() || root.empty() || !p.is_absolute() || !root.is_absolute()) return false;
    if (followLinks) {
        std::error_code ec;
        root = fs::weakly_canonical(root, ec);
        if (ec) return false;
        p = fs::weakly_canonical(p, ec);
        if (ec) return false;
    } else {
        root = root.lexically_normal();
        p = p.lexically_normal();
    }
    auto r = root.begin(), t = p.begin();
    for (; r != root.end(); ++r) {
        if (r->empty()) continue;  // trailing "/" of the folder
        if (t == p.end() || *r != *t) return false;
        ++t;
    }
    for (; t != p.end(); ++t)
        if (!t->empty()) return true;
    return false;
}

std::string SystemDrive() {
    const char* root = std::getenv("KS_SYSTEM_DRIVE");
    return IncludeTrailingPathDelimiter(root && *root ? ToUnixPath(root) : std::string("/"));
}

}  // namespace win
