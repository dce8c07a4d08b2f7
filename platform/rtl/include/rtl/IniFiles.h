#pragma once
// TIniFile: a Windows-style settings file. Sections and keys are compared
// without regard to case. The file on disk is GBK; a file with a UTF-8 BOM,
// or one that is valid UTF-8, is read as UTF-8 and written back the same way.
// Every write goes to disk at once and changes only the lines it writes:
// every other line keeps its bytes and its line break exactly (a byte that
// is not GBK included); reads see changes other writers made to the file.

#include <string>
#include <vector>

#include "rtl/SysUtils.h"

namespace rtl {

class TStringList;

// A settings file that cannot be written, or a section, key or value that
// cannot be stored in one (a line break, a "]" in a section, a "=" in a key).
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

class TIniFile {
public:
    explicit TIniFile(std::string fileName);
    virtual ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& FileName() const { return fileName_; }

    // A missing section or key gives the default.
    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // A missing key or a value that is not an integer gives the default.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    // "1"/"0" as written by WriteBool; other integers non-zero true; "true"/"false"
    // case ignored; anything else the default.
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    double ReadFloat(const std::string& section, const std::string& key, double def) const;

    // Writes create the file (and its folder) when missing; a write that
    // cannot reach the disk, or a name or value the file format cannot hold,
    // throws EIniFileException and leaves the file as it was.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void WriteFloat(const std::string& section, const std::string& key, double value);

    // Section names in file order.
    void ReadSections(TStringList& out) const;
    // Key names of a section in file order.
    void ReadSection(const std::string& section, TStringList& out) const;
    // "key=value" lines of a section in file order.
    void ReadSectionValues(const std::string& section, TStringList& out) const;
    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);
    // Writes are immediate; this writes the current content once more.
    void UpdateFile();
    // Between BeginUpdate and its EndUpdate writes change only this object;
    // EndUpdate writes the file once with all of them (and throws as a write
    // would). Pairs nest. An object that goes before its EndUpdate writes
    // nothing of them.
    void BeginUpdate();
    void EndUpdate();

private:
    struct Line {
        std::string text;  // the line as UTF-8 (comments and blanks too)
        std::string key;   // trimmed key of a key line
        std::string value; // trimmed value (quotes around it removed)
        bool isKey = false;
        // A line read from the file keeps its line break ("" for a last line
        // without one); while unchanged also its bytes as they stood.
        bool fromFile = false;
        bool unchanged = false;
        std::string raw;
        std::string eol;
    };
    struct Section {
        std::string name;  // trimmed name between the brackets
        Line header;       // the header line
        std::vector<Line> lines;
    };
    void Load() const;
    void Save() const;
    Section* FindSection(const std::string& name) const;
    const Line* FindKey(const std::string& section, const std::string& key) const;
    static Line ParseLine(const std::string& text);

    std::string fileName_;
    // Content as last read or written; reloaded when the file changes.
    mutable std::vector<Section> sections_;  // sections_[0] holds lines before the first header
    mutable bool loaded_ = false;
    mutable long long stamp_ = -1;
    mutable long long size_ = -1;
    mutable unsigned long long inode_ = 0;
    mutable bool racy_ = false;  // written so lately that time and size may not show a change
    mutable bool utf8_ = false;
    mutable bool bom_ = false;
    mutable std::string lineBreak_ = "\r\n";
    int updating_ = 0;           // open BeginUpdate calls
    mutable bool held_ = false;  // a write waits for the last EndUpdate
};

// The same file semantics under the name Delphi uses for a buffered copy.
using TMemIniFile = TIniFile;

}  // namespace rtl
