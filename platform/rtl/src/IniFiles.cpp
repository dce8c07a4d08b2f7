#include "rtl/IniFiles.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string_view>

#include "rtl/Classes.h"
#include "rtl/CodePage.h"
#include "rtl/SysUtils.h"

namespace fs = std::filesystem;

namespace rtl {

namespace {

// The file's time, size and inode: a file written again within the clock's
// tick with the same size is told apart by the new file that a write (this
// one's or another program's) puts in its place.
bool Stat(const std::string& path, long long& stamp, long long& size, unsigned long long& inode) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return false;
    stamp = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    size = static_cast<long long>(st.st_size);
    inode = static_cast<unsigned long long>(st.st_ino);
    return true;
}

// A file whose time lies within a tick of the file system's clock of the
// moment it was read may be written again within that tick, in place and with
// the same size: it is read again at every use until it is older than that.
// A tick is at most 10 ms where times have nanoseconds; a file system that
// keeps whole seconds (its times end in zero nanoseconds) ticks by 1 or 2 s.
bool Racy(long long stamp) {
    struct timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long tick = stamp % 1000000000LL == 0 ? 2'000'000'000LL : 20'000'000LL;
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec - stamp < tick;
}

std::string Unquote(const std::string& v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

TIniFile::~TIniFile() = default;

TIniFile::Line TIniFile::ParseLine(const std::string& text) {
    Line l;
    l.text = text;
    std::string t = TrimLeft(text);
    if (t.empty() || t[0] == ';' || t[0] == '#') return l;
    std::size_t eq = t.find('=');
    if (eq == std::string::npos) return l;
    l.key = Trim(t.substr(0, eq));
    if (l.key.empty()) return l;
    l.value = Unquote(Trim(t.substr(eq + 1)));
    l.isKey = true;
    return l;
}

void TIniFile::Load() const {
    long long stamp = -1, size = -1;
    unsigned long long inode = 0;
    bool exists = Stat(fileName_, stamp, size, inode);
    // Writes held for an EndUpdate are only in memory: a racy file is not read over them.
    if (loaded_ && (!racy_ || held_) && exists && stamp == stamp_ && size == size_ && inode == inode_) return;
    if (loaded_ && !exists && stamp_ == -1) return;
    sections_.clear();
    sections_.emplace_back();
    utf8_ = false;
    bom_ = false;
    lineBreak_ = "\r\n";
    loaded_ = true;
    stamp_ = exists ? stamp : -1;
    size_ = exists ? size : -1;
    inode_ = exists ? inode : 0;
    racy_ = exists && Racy(stamp);
    if (!exists) return;
    std::ifstream in(fileName_, std::ios::binary);
    if (!in) return;  // unreadable: read as empty, as a missing file is
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    std::string text;
    if (HasUtf8Bom(bytes)) {
        bom_ = utf8_ = true;
        text = bytes.substr(3);
    } else {
        // Pure ASCII reads the same either way; it stays GBK when written.
        if (IsValidUtf8(bytes))
            for (unsigned char c : bytes)
                if (c >= 0x80) { utf8_ = true; break; }
        text = std::move(bytes);  // decoded line by line below
    }
    // Lines with their own breaks, so that a write keeps every other byte.
    std::string_view rest = text;
    bool firstBreak = true;
    while (!rest.empty()) {
        const std::size_t lf = rest.find('\n');
        std::string_view content = rest.substr(0, lf), eol;
        if (lf == std::string_view::npos) {
            rest = {};
        } else {
            eol = rest.substr(lf, 1);
            if (!content.empty() && content.back() == '\r') {
                content.remove_suffix(1);
                eol = std::string_view(content.data() + content.size(), 2);
            }
            rest.remove_prefix(lf + 1);
            if (firstBreak) lineBreak_ = std::string(eol);
            firstBreak = false;
        }
        const std::string raw(content);
        Line line = ParseLine(utf8_ ? raw : GbkToUtf8(raw));
        line.fromFile = line.unchanged = true;
        line.raw = raw;
        line.eol = std::string(eol);
        const std::string t = Trim(line.text);
        if (t.size() >= 2 && t[0] == '[') {
            std::size_t close = t.find(']');
            if (close != std::string::npos) {
                Section sec;
                sec.name = Trim(t.substr(1, close - 1));
                sec.header = std::move(line);
                sections_.push_back(std::move(sec));
                continue;
            }
        }
        sections_.back().lines.push_back(std::move(line));
    }
}

void TIniFile::BeginUpdate() { ++updating_; }

void TIniFile::EndUpdate() {
    if (updating_ == 0 || --updating_ > 0 || !held_) return;
    held_ = false;
    Save();
}

void TIniFile::Save() const {
    if (updating_ > 0) {
        held_ = true;
        return;
    }
    // Lines read from the file go back byte for byte; only new or changed
    // lines are encoded. A line that is no longer the last gets a break.
    std::vector<const Line*> lines;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        if (i > 0) lines.push_back(&sections_[i].header);
        for (const Line& l : sections_[i].lines) lines.push_back(&l);
    }
    std::string bytes = bom_ ? "\xEF\xBB\xBF" : "";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = *lines[i];
        bytes += l.unchanged ? l.raw : (utf8_ ? l.text : Utf8ToGbk(l.text));
        const bool last = i + 1 == lines.size();
        bytes += l.fromFile && (last || !l.eol.empty()) ? l.eol : lineBreak_;
    }
    fs::path target(fileName_);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Write beside the file and rename over it, so that a failed write never
    // leaves a half-written settings file.
    // On failure the next read starts again from the file.
    auto fail = [&] {
        loaded_ = false;
        return EIniFileException("Unable to write to \"" + fileName_ + "\"");
    };
    std::random_device rd;
    fs::path tmp = target;
    tmp += ".tmp" + std::to_string(rd());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw fail();
        out << bytes;
        out.flush();
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            throw fail();
        }
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        fs::remove(tmp, ec);
        throw fail();
    }
    Stat(fileName_, stamp_, size_, inode_);
    racy_ = Racy(stamp_);
}

TIniFile::Section* TIniFile::FindSection(const std::string& name) const {
    for (std::size_t i = 1; i < sections_.size(); ++i)
        if (SameText(sections_[i].name, name)) return &sections_[i];
    return nullptr;
}

const TIniFile::Line* TIniFile::FindKey(const std::string& section, const std::string& key) const {
    Load();
    Section* s = FindSection(section);
    if (!s) return nullptr;
    std::string k = Trim(key);
    for (const Line& l : s->lines)
        if (l.isKey && SameText(l.key, k)) return &l;
    return nullptr;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    const Line* l = FindKey(section, key);
    return l ? l->value : def;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    std::string v = ReadString(section, key, "");
    if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) v = "$" + v.substr(2);
    return StrToIntDef(v, def);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    std::string v = Trim(ReadString(section, key, ""));
    if (SameText(v, "true")) return true;
    if (SameText(v, "false")) return false;
    int n;
    return TryStrToInt(v, n) ? n != 0 : def;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
    return StrToFloatDef(ReadString(section, key, ""), def);
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    std::string sec = Trim(section), k = Trim(key);
    if (sec.empty() || HasLineBreak(sec) || sec.find(']') != std::string::npos)
        throw EIniFileException("Invalid section name \"" + section + "\"");
    if (k.empty() || HasLineBreak(k) || k.find('=') != std::string::npos || k[0] == '[' || k[0] == ';')
        throw EIniFileException("Invalid key name \"" + key + "\"");
    if (HasLineBreak(value)) throw EIniFileException("A value for \"" + key + "\" cannot hold a line break");
    Load();
    Section* s = FindSection(sec);
    if (!s) {
        Section ns;
        ns.name = sec;
        ns.header = ParseLine("[" + sec + "]");
        sections_.push_back(std::move(ns));
        s = &sections_.back();
    }
    std::string line = k + "=" + value;
    std::size_t lastKey = std::string::npos;
    for (std::size_t i = 0; i < s->lines.size(); ++i) {
        Line& l = s->lines[i];
        if (!l.isKey) continue;
        if (SameText(l.key, k)) {
            if (l.value == value && Unquote(value) == value && stamp_ != -1) return;
            Line changed = ParseLine(l.key + "=" + value);
            changed.fromFile = l.fromFile;
            changed.eol = l.eol;
            l = std::move(changed);
            Save();
            return;
        }
        lastKey = i;
    }
    std::size_t at = lastKey == std::string::npos ? 0 : lastKey + 1;
    if (lastKey == std::string::npos) {
        // No key yet: after the section's leading comments, before its blank tail.
        while (at < s->lines.size() && !Trim(s->lines[at].text).empty()) ++at;
    }
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), ParseLine(line));
    Save();
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    WriteString(section, key, FloatToStr(value));
}

void TIniFile::ReadSections(TStringList& out) const {
    Load();
    out.Clear();
    for (std::size_t i = 1; i < sections_.size(); ++i)
        if (!sections_[i].name.empty()) {
            bool seen = false;
            for (std::size_t j = 1; j < i; ++j) seen = seen || SameText(sections_[j].name, sections_[i].name);
            if (!seen) out.Add(sections_[i].name);
        }
}

void TIniFile::ReadSection(const std::string& section, TStringList& out) const {
    Load();
    out.Clear();
    if (Section* s = FindSection(section))
        for (const Line& l : s->lines)
            if (l.isKey) out.Add(l.key);
}

void TIniFile::ReadSectionValues(const std::string& section, TStringList& out) const {
    Load();
    out.Clear();
    if (Section* s = FindSection(section))
        for (const Line& l : s->lines)
            if (l.isKey) out.Add(l.key + "=" + l.value);
}

bool TIniFile::SectionExists(const std::string& section) const {
    Load();
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    return FindKey(section, key) != nullptr;
}

void TIniFile::EraseSection(const std::string& section) {
    Load();
    bool changed = false;
    for (std::size_t i = sections_.size(); i-- > 1;) {
        if (SameText(sections_[i].name, section)) {
            sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        }
    }
    if (changed) Save();
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
    Load();
    Section* s = FindSection(section);
    if (!s) return;
    std::string k = Trim(key);
    for (std::size_t i = 0; i < s->lines.size(); ++i) {
        if (s->lines[i].isKey && SameText(s->lines[i].key, k)) {
            s->lines.erase(s->lines.begin() + static_cast<std::ptrdiff_t>(i));
            Save();
            return;
        }
    }
}

void TIniFile::UpdateFile() {
    Load();
    if (stamp_ != -1 || sections_.size() > 1 || !sections_[0].lines.empty()) Save();
}

}  // namespace rtl
