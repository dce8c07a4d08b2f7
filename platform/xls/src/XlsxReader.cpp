// Reading .xlsx: the parts of the zip archive through libarchive, their XML
// through pugixml. Only what holds cell values is read: the workbook (sheet
// names and order), its relations (which part is which sheet), the shared
// strings and the sheets.

#include <map>
#include <memory>
#include <stdexcept>

#include <archive.h>
#include <archive_entry.h>
#include <pugixml.hpp>

#include "Internal.h"

namespace xls::detail {

namespace {

// Parts bigger than this are refused (a damaged or hostile archive).
constexpr int64_t kMaxPartSize = 512ll * 1024 * 1024;

// Owns the libarchive reader; archive_read_free also closes the file, so ReadParts can return from
// anywhere.
struct Archive {
    archive* a = archive_read_new();
    ~Archive() { archive_read_free(a); }
};

// The parts whose names start with "xl/" and end with ".xml" or ".rels".
bool ReadParts(const std::string& path, std::map<std::string, std::string>& parts, std::string& error) {
    Archive ar;
    archive_read_support_format_zip(ar.a);
    if (archive_read_open_filename(ar.a, path.c_str(), 64 * 1024) != ARCHIVE_OK) {
        error = std::string("无法读取Excel文件：") + archive_error_string(ar.a);
        return false;
    }
    archive_entry* entry = nullptr;
    for (;;) {
        int rc = archive_read_next_header(ar.a, &entry);
        if (rc == ARCHIVE_EOF) break;
        // A warning still leaves a usable entry, so only worse results count as damage.
        if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) {
            error = std::string("Excel文件已损坏：") + (archive_error_string(ar.a) ? archive_error_string(ar.a) : "");
            return false;
        }
        const char* n = archive_entry_pathname(entry);
        std::string name = n ? n : "";
        // "xl/workbook.xml" is kept; "docProps/core.xml" and "xl/media/image1.png" are passed
        // over. An entry without a name has become "" and fails the prefix test.
        bool wanted = name.rfind("xl/", 0) == 0 &&
                      (name.size() > 4 && (name.ends_with(".xml") || name.ends_with(".rels")));
        // The data needs no reading here: the next header call skips whatever is left of this
        // entry.
        if (!wanted) continue;
        std::string data;
        char buf[64 * 1024];
        for (;;) {
            la_ssize_t got = archive_read_data(ar.a, buf, sizeof buf);
            if (got < 0) {
                error = std::string("Excel文件已损坏：") + (archive_error_string(ar.a) ? archive_error_string(ar.a) : "");
                return false;
            }
            if (got == 0) break;
            data.append(buf, static_cast<size_t>(got));
            // Counts the bytes really unpacked, not a size claimed by the archive. The test
            // follows each chunk, so a part grows at most one buffer past the limit before it is
            // refused.
            if (static_cast<int64_t>(data.size()) > kMaxPartSize) {
                error = "Excel文件内容过大：" + name;
                return false;
            }
        }
        parts[name] = std::move(data);
    }
    return true;
}

// `part` serves only as a label in the message, so the user learns which piece of the file is
// broken.
bool Parse(pugi::xml_document& doc, const std::string& text, const std::string& part, std::string& error) {
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
    if (!r) {
        error = "Excel文件内容不正确（" + part + "）：" + r.description();
        return false;
    }
    return true;
}

// "AB12" -> row 11, column 27; false when it is no cell reference.
bool CellRef(const char* ref, int& row, int& col) {
    // Letters count in base 26 with A as 1, not 0, so that "A" and "AA" differ. For "AB": A gives
    // 1, then 1 * 26 + 2 = 28, and less one that is column 27.
    int c = 0, r = 0;
    const char* p = ref;
    while (*p >= 'A' && *p <= 'Z') c = c * 26 + (*p++ - 'A' + 1);
    if (c == 0) return false;
    while (*p >= '0' && *p <= '9') r = r * 10 + (*p++ - '0');
    // Row 0 and anything left after the digits are refused, so "A0" and "A1:B2" both fail. The
    // outputs are set only below this line; on false the caller's values are untouched.
    if (r == 0 || *p) return false;
    row = r - 1;
    col = c - 1;
    return true;
}

// All text of a string item: its <t>, or the <t> of its runs (phonetic runs left out).
std::string ItemText(const pugi::xml_node& si) {
    // Runs are joined without a separator: two runs "Ab" and "c" give "Abc". Other child tags
    // match neither test and add nothing.
    std::string out;
    for (pugi::xml_node n : si.children()) {
        std::string tag = n.name();
        if (tag == "t") out += n.text().get();
        else if (tag == "r") out += n.child("t").text().get();
    }
    return out;
}

// The result has to equal a key of the parts map, which is the entry name without a leading slash.
// Both "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" become "xl/worksheets/sheet1.xml".
std::string Resolve(const std::string& target) {
    // Targets are relative to "xl/" unless absolute ("/xl/worksheets/...").
    if (!target.empty() && target.front() == '/') return target.substr(1);
    return "xl/" + target;
}

}  // namespace

// Relations and shared strings are loaded before the sheets, since a sheet is found through its
// relation and its text cells hold only indexes into the strings.
bool ReadXlsx(const std::string& path, TWorkbook& book, std::string& error) {
    std::map<std::string, std::string> parts;
    if (!ReadParts(path, parts, error)) return false;
    auto wb = parts.find("xl/workbook.xml");
    if (wb == parts.end()) {
        error = "不是Excel文件（缺少工作簿）：" + path;
        return false;
    }
    pugi::xml_document workbook, rels, shared;
    if (!Parse(workbook, wb->second, "workbook", error)) return false;
    std::map<std::string, std::string> targets;
    // This part may be absent; the sheets are then looked up by their position.
    if (auto r = parts.find("xl/_rels/workbook.xml.rels"); r != parts.end()) {
        if (!Parse(rels, r->second, "relations", error)) return false;
        for (pugi::xml_node rel : rels.child("Relationships").children("Relationship"))
            targets[rel.attribute("Id").value()] = Resolve(rel.attribute("Target").value());
    }
    std::vector<std::string> strings;
    if (auto s = parts.find("xl/sharedStrings.xml"); s != parts.end()) {
        if (!Parse(shared, s->second, "shared strings", error)) return false;
        // An item without text is added too: cells refer to strings by position, and leaving one
        // out would shift all later ones.
        for (pugi::xml_node si : shared.child("sst").children("si")) strings.push_back(ItemText(si));
    }
    int index = 0;
    for (pugi::xml_node sh : workbook.child("workbook").child("sheets").children("sheet")) {
        ++index;
        TSheet sheet;
        sheet.Name = sh.attribute("name").value();
        std::string rid = sh.attribute("r:id").value();
        // Without a known relation the second sheet, for example, is expected at
        // "xl/worksheets/sheet2.xml".
        std::string part = targets.count(rid) ? targets[rid] : "xl/worksheets/sheet" + std::to_string(index) + ".xml";
        auto it = parts.find(part);
        if (it == parts.end()) {
            error = "Excel文件缺少工作表“" + sheet.Name + "”";
            return false;
        }
        pugi::xml_document doc;
        if (!Parse(doc, it->second, part, error)) return false;
        int row = -1;
        for (pugi::xml_node rn : doc.child("worksheet").child("sheetData").children("row")) {
            int rAttr = rn.attribute("r").as_int(0);
            // The row number is optional in the format. After r="5" (index 4) a row without one is
            // index 5; starting from -1 makes a first unnumbered row index 0.
            row = rAttr > 0 ? rAttr - 1 : row + 1;
            int col = -1;
            for (pugi::xml_node c : rn.children("c")) {
                int rr = row, cc = col + 1;
                // A cell without a reference, or with an unreadable one, goes right after the cell
                // before it.
                if (const char* ref = c.attribute("r").value(); *ref && !CellRef(ref, rr, cc)) cc = col + 1;
                // Moves on even when the cell turns out to have no text, so that later cells
                // without a reference keep their place.
                col = cc;
                std::string t = c.attribute("t").value();
                std::string v = c.child("v").text().get();
                std::string text;
                if (t == "s") {
                    char* end = nullptr;
                    long k = std::strtol(v.c_str(), &end, 10);
                    // An index that is no number or lies outside the table leaves the cell empty
                    // instead of failing the read.
                    if (end != v.c_str() && k >= 0 && static_cast<size_t>(k) < strings.size()) text = strings[k];
                } else if (t == "inlineStr") {
                    text = ItemText(c.child("is"));
                } else if (t == "str" || t == "e") {
                    // Formula results that are strings, and error values such as "#DIV/0!", are
                    // taken as they stand.
                    text = v;
                } else if (t == "b") {
                    text = v == "1" ? "TRUE" : "FALSE";
                } else if (!v.empty()) {
                    char* end = nullptr;
                    double d = std::strtod(v.c_str(), &end);
                    // "1.5E3" becomes "1500" through NumberText. A value that strtod does not
                    // consume to its end is kept as written.
                    text = end && *end == 0 ? NumberText(d) : v;
                }
                if (!text.empty()) PutCell(sheet.Rows, rr, cc, std::move(text));
            }
        }
        TrimRows(sheet.Rows);
        book.Sheets.push_back(std::move(sheet));
    }
    if (book.Sheets.empty()) {
        error = "Excel文件中没有工作表：" + path;
        return false;
    }
    return true;
}

}  // namespace xls::detail
