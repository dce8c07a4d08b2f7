#include "win/FileTransaction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace win {

namespace {

constexpr const char* kTempSuffix = ".ks-new";

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

bool Exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// Backup of an existing file: a hard link (`linked`), else a copy.
bool KeepCopy(const std::string& from, const std::string& to, bool& linked, std::string& error) {
    linked = ::link(from.c_str(), to.c_str()) == 0;
    return linked || CopyRegularFile(from, to, error);
}

std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    return out;
}

std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            out += n == 'n' ? '\n' : n == 't' ? '\t' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

bool CopyRegularFile(const std::string& from, const std::string& to, std::string& error) {
    Fd in{::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    if (in.fd < 0) {
        error = Errno("open " + from);
        return false;
    }
    struct stat st;
    if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = from + " is not a regular file";
        return false;
    }
    Fd out{::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)};
    if (out.fd < 0) {
        error = Errno("create " + to);
        return false;
    }
    bool ok = true;
    off_t left = st.st_size;
    while (ok && left > 0) {
        const ssize_t n = ::copy_file_range(in.fd, nullptr, out.fd, nullptr, size_t(left), 0);
        if (n > 0) {
            left -= n;
            continue;
        }
        if (n == 0) break;  // the file shrank
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
            ok = false;
            error = Errno("copy " + from);
            break;
        }
        // no kernel copy between these files: read and write
        char buffer[1 << 16];
        for (;;) {
            const ssize_t r = ::read(in.fd, buffer, sizeof buffer);
            if (r == 0) break;
            if (r < 0) {
                ok = false;
                error = Errno("read " + from);
                break;
            }
            for (ssize_t done = 0; done < r;) {
                const ssize_t w = ::write(out.fd, buffer + done, size_t(r - done));
                if (w < 0) {
                    ok = false;
                    error = Errno("write " + to);
                    break;
                }
                done += w;
            }
            if (!ok) break;
        }
        break;
    }
    if (ok) {
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out.fd, times);
    }
    if (::close(out.fd) != 0 && ok) {
        ok = false;
        error = Errno("close " + to);
    }
    out.fd = -1;
    if (!ok) ::unlink(to.c_str());
    return ok;
}

std::string CreateUniqueFolder(const std::string& base, std::string& error) {
    std::error_code ec;
    fs::create_directories(fs::path(base).parent_path(), ec);
    for (int n = 1; n < 1000; ++n) {
        const std::string name = n == 1 ? base : base + "_" + std::to_string(n);
        if (::mkdir(name.c_str(), 0755) == 0) return name;
        if (errno != EEXIST) {
            error = Errno("mkdir " + name);
            return {};
        }
    }
    error = "no free folder name for " + base;
    return {};
}

FileSetReplace::FileSetReplace(std::string journal, std::string backupFolder)
    : journal_(std::move(journal)), backupFolder_(std::move(backupFolder)) {}

void FileSetReplace::Copy(const std::string& source, const std::string& target, const std::string& backupName) {
    items_.push_back({source, target, target + kTempSuffix, "", backupName});
}

void FileSetReplace::Adopt(const std::string& staged, const std::string& target, const std::string& backupName) {
    items_.push_back({staged, target, staged, "", backupName, true});
}

void FileSetReplace::Remove(const std::string& target, const std::string& backupName) {
    items_.push_back({"", target, "", "", backupName});
}

// The journal's first line is its state, padded to one width, so that the
// change to "COMMITTING" is one small write in place: no second journal file
// is made and freed on the way.
namespace {
constexpr size_t kStateWidth = 10;

std::string StateLine(const char* state) {
    std::string line(state);
    line.resize(kStateWidth, ' ');
    return line + "\n";
}
}  // namespace

bool FileSetReplace::WriteJournal(const char* state, std::string& error) {
    const std::string temp = journal_ + kTempSuffix;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << StateLine(state);
        for (const Item& i : items_)
            out << Escape(i.target) << "\t" << Escape(i.temp) << "\t" << Escape(i.backup) << "\n";
        if (!out.flush()) {
            error = "cannot write " + temp;
            return false;
        }
    }
    if (::rename(temp.c_str(), journal_.c_str()) != 0) {
        error = Errno("rename " + temp);
        return false;
    }
    return true;
}

bool FileSetReplace::MarkJournal(const char* state, std::string& error) {
    Fd f{::open(journal_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW)};
    const std::string line = StateLine(state);
    if (f.fd < 0 || ::pwrite(f.fd, line.data(), line.size(), 0) != ssize_t(line.size())) {
        error = Errno("write " + journal_);
        return false;
    }
    return true;
}

bool FileSetReplace::Rollback(const std::vector<Item>& items, std::string& error) {
    bool ok = true;
    for (const Item& i : items) {
        if (!i.temp.empty()) ::unlink(i.temp.c_str());
        if (i.backup.empty()) {
            // the target did not exist before the run
            if (!i.source.empty() || i.temp.empty()) ::unlink(i.target.c_str());
            continue;
        }
        const std::string temp = i.target + kTempSuffix;
        ::unlink(temp.c_str());
        std::string e;
        if (!CopyRegularFile(i.backup, temp, e) || ::rename(temp.c_str(), i.target.c_str()) != 0) {
            ::unlink(temp.c_str());
            ok = false;
            error += (error.empty() ? "" : "; ") + (e.empty() ? Errno("restore " + i.target) : e);
        }
    }
    return ok;
}

bool FileSetReplace::Run(std::string& error) {
    // 1. what exists now goes to the backup folder
    for (Item& i : items_) {
        if (!Exists(i.target)) continue;
        const std::string backup = (fs::path(backupFolder_) / i.backupName).string();
        std::string e;
        if (!KeepCopy(i.target, backup, i.linked, e)) {
            error = "备份文件拷贝出错：" + e;
            for (Item& j : items_) {
                if (!j.backup.empty()) ::unlink(j.backup.c_str());
                j.backup.clear();
                if (j.adopted) ::unlink(j.temp.c_str());
            }
            return false;
        }
        i.backup = backup;
        Step("backup", i.target);
    }
    if (!WriteJournal("STAGING", error)) return false;
    // 2. new files next to their targets, checked before anything changes
    for (Item& i : items_) {
        if (i.source.empty()) continue;
        std::string e;
        bool ok = true;
        if (!i.adopted) {
            ::unlink(i.temp.c_str());
            ok = CopyRegularFile(i.source, i.temp, e);
        }
        if (ok && check_) ok = check_(i.temp, i.target, e);
        if (!ok) {
            error = e;
            for (const Item& j : items_)
                if (!j.temp.empty()) ::unlink(j.temp.c_str());
            ::unlink(journal_.c_str());
            return false;
        }
        Step("stage", i.target);
    }
    // 3. renames; from here on a failure rolls back
    if (!MarkJournal("COMMITTING", error)) {
        for (const Item& j : items_)
            if (!j.temp.empty()) ::unlink(j.temp.c_str());
        ::unlink(journal_.c_str());
        return false;
    }
    for (const Item& i : items_) {
        // A target whose backup is a hard link is unlinked before its new
        // file takes the name: its data stay with the backup, and the new
        // file is renamed to a free name, which does not make the file
        // system flush it then and there as a rename over a file does. The
        // journal makes the gap atomic: a run stopped here is rolled back.
        // The writing of a file copied here is started first (without a
        // wait), so that a file system that orders data before names writes
        // it before the rename; an adopted file's writer starts its own.
        if (!i.source.empty() && i.linked) {
            if (!i.adopted) {
                Fd staged{::open(i.temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
                if (staged.fd >= 0) ::sync_file_range(staged.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            }
            ::unlink(i.target.c_str());
        }
        const bool ok = i.source.empty() ? (::unlink(i.target.c_str()) == 0 || errno == ENOENT)
                                         : ::rename(i.temp.c_str(), i.target.c_str()) == 0;
        if (!ok) {
            error = Errno("replace " + i.target);
            std::string e;
            Step("rollback", i.target);
            if (Rollback(items_, e)) ::unlink(journal_.c_str());
            else error += "; " + e;
            return false;
        }
        Step("commit", i.target);
    }
    ::unlink(journal_.c_str());
    return true;
}

bool FileSetReplace::Recover(const std::string& journal, std::string& error) {
    std::ifstream in(journal, std::ios::binary);
    if (!in) return true;
    std::string state, line;
    std::getline(in, state);
    state = state.substr(0, state.find_last_not_of(' ') + 1);
    std::vector<Item> items;
    while (std::getline(in, line)) {
        const size_t a = line.find('\t'), b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos) continue;
        Item i;
        i.target = Unescape(line.substr(0, a));
        i.temp = Unescape(line.substr(a + 1, b - a - 1));
        i.backup = Unescape(line.substr(b + 1));
        i.source = i.temp.empty() ? "" : "staged";
        items.push_back(std::move(i));
    }
    in.close();
    bool ok = true;
    if (state == "COMMITTING") {
        ok = Rollback(items, error);
    } else {
        for (const Item& i : items)
            if (!i.temp.empty()) ::unlink(i.temp.c_str());
    }
    if (ok) ::unlink(journal.c_str());
    return ok;
}

}  // namespace win
