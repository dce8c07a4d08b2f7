/*
 * Implements an ordered list of strings, each paired with an object pointer that these methods
 * store but never delete, and reads and writes it as name=value lines, delimited text or a text
 * file. Additions run through AddObject, which appends to a plain list and, in a sorted one, asks
 * Find for the place. Find is a binary search, so sorted_ may only be true while items_ follows
 * Compare; that is why Insert and SetStrings refuse a sorted list. Loading turns the file's bytes
 * into UTF-8, then SetText splits them into lines; saving goes the other way through Text.
 */
#include "rtl/Classes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "rtl/CodePage.h"
#include "rtl/SysUtils.h"

namespace rtl {

namespace {
// Bytes from 0x80 up, such as parts of UTF-8 characters, do not count as blank, whether char is
// signed or not.
bool IsBlankOrControl(char c) { return c >= 1 && static_cast<unsigned char>(c) <= ' '; }
}  // namespace

// Sets the order of a sorted list. Sort and Find both go through it, and the binary search works
// only as long as they agree.
int TStringList::Compare(const std::string& a, const std::string& b) const {
    return caseSensitive_ ? CompareStr(a, b) : CompareText(a, b);
}

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// Checks nothing: the caller passes an index from 0 to Count() and, for a sorted list, the one
// that keeps the order.
void TStringList::InsertItem(int index, const std::string& s, void* obj) {
    items_.insert(items_.begin() + index, Item{s, obj});
}

int TStringList::Add(const std::string& s) { return AddObject(s, nullptr); }

// The duplicates setting counts only in a sorted list; a plain one takes repeated strings. When
// dupIgnore meets an equal string, the index of the existing item comes back and obj is not
// stored.
int TStringList::AddObject(const std::string& s, void* obj) {
    int index = Count();
    if (sorted_) {
        // Find sets index even when it returns false; it is then the place where s belongs.
        // Accepted duplicates go in front of their equals.
        if (Find(s, index)) {
            if (duplicates_ == TDuplicates::dupIgnore) return index;
            if (duplicates_ == TDuplicates::dupError) throw EListError("String list does not allow duplicates");
        }
    }
    InsertItem(index, s, obj);
    return index;
}

int TStringList::AddPair(const std::string& name, const std::string& value) {
    return Add(name + nameValueSeparator_ + value);
}

void TStringList::AddStrings(const TStringList& other) {
    std::vector<Item> copy = other.items_;  // other may be this list
    for (const Item& it : copy) AddObject(it.text, it.obj);
}

void TStringList::Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }

// An index equal to Count() is valid and appends. A sorted list refuses, since the caller's
// position could break the order.
void TStringList::InsertObject(int index, const std::string& s, void* obj) {
    if (sorted_) throw EListError("Operation not allowed on sorted list");
    if (index < 0 || index > Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    InsertItem(index, s, obj);
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    items_.erase(items_.begin() + index);
}

void TStringList::Clear() { items_.clear(); }

void TStringList::Exchange(int a, int b) {
    CheckIndex(a);
    CheckIndex(b);
    std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
}

// The target is the item's index after the move: in A, B, C, moving 0 to 2 gives B, C, A.
void TStringList::Move(int from, int to) {
    if (from == to) return;
    CheckIndex(from);
    CheckIndex(to);
    // Copied first, because erase destroys the element and shifts those behind it.
    Item it = items_[static_cast<std::size_t>(from)];
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, it);
}

// The reference points into the list itself, so do not hold it across calls that add, remove or
// reorder items.
const std::string& TStringList::Strings(int index) const {
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)].text;
}

void TStringList::SetStrings(int index, const std::string& s) {
    if (sorted_) throw EListError("Operation not allowed on sorted list");
    CheckIndex(index);
    items_[static_cast<std::size_t>(index)].text = s;
}

void* TStringList::Objects(int index) const {
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)].obj;
}

// Allowed on a sorted list too, as the pointer plays no part in the order.
void TStringList::SetObjects(int index, void* obj) {
    CheckIndex(index);
    items_[static_cast<std::size_t>(index)].obj = obj;
}

// With duplicates, both the binary and the linear search give the first match.
int TStringList::IndexOf(const std::string& s) const {
    if (sorted_) {
        int index;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (Equal(items_[static_cast<std::size_t>(i)].text, s)) return i;
    return -1;
}

int TStringList::IndexOfObject(const void* obj) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<std::size_t>(i)].obj == obj) return i;
    return -1;
}

// Scans line by line even in a sorted list, because the order is that of whole lines, not of
// names. Lines without the separator are passed over, and the first of several equal names wins.
int TStringList::IndexOfName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& t = items_[static_cast<std::size_t>(i)].text;
        std::size_t p = t.find(nameValueSeparator_);
        if (p != std::string::npos && Equal(t.substr(0, p), name)) return i;
    }
    return -1;
}

// Finds the first item not less than s; the list must already be in Compare order. In a, c, c a
// search for c ends at index 1 with true, and one for b also ends at 1 but with false, which makes
// 1 the insertion point.
bool TStringList::Find(const std::string& s, int& index) const {
    int lo = 0, hi = Count();
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (Compare(items_[static_cast<std::size_t>(mid)].text, s) < 0) lo = mid + 1;
        else hi = mid;
    }
    index = lo;
    return lo < Count() && Equal(items_[static_cast<std::size_t>(lo)].text, s);
}

std::string TStringList::Names(int index) const {
    const std::string& t = Strings(index);
    std::size_t p = t.find(nameValueSeparator_);
    return p == std::string::npos ? std::string() : t.substr(0, p);
}

std::string TStringList::Values(const std::string& name) const {
    int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

// An empty value removes the line, so a name cannot be given an empty value this way; if the name
// is absent, nothing happens.
void TStringList::SetValues(const std::string& name, const std::string& value) {
    int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    std::string line = name + nameValueSeparator_ + value;
    if (i < 0) {
        Add(line);
    } else if (sorted_) {
        // Names sort with their lines; re-add so the order holds.
        void* obj = Objects(i);
        Delete(i);
        AddObject(line, obj);
    } else {
        SetStrings(i, line);
    }
}

// Splits at the first separator only: with '=' as separator, a=b=c has the name a and the value
// b=c.
std::string TStringList::ValueFromIndex(int index) const {
    const std::string& t = Strings(index);
    std::size_t p = t.find(nameValueSeparator_);
    return p == std::string::npos ? std::string() : t.substr(p + 1);
}

void TStringList::SetValueFromIndex(int index, const std::string& value) {
    // Names also checks the index, so a bad one throws before the list changes.
    std::string name = Names(index);
    if (value.empty()) {
        Delete(index);
        return;
    }
    std::string line = name + nameValueSeparator_ + value;
    if (sorted_) {
        void* obj = Objects(index);
        Delete(index);
        AddObject(line, obj);
    } else {
        SetStrings(index, line);
    }
}

std::string TStringList::DelimitedWith(char delimiter, char quote, bool strict) const {
    // A single empty item is written as a pair of quotes; otherwise it would look the same as an
    // empty list, which gives an empty string.
    if (Count() == 1 && items_[0].text.empty()) return std::string(2, quote);
    std::string out;
    for (int i = 0; i < Count(); ++i) {
        const std::string& s = items_[static_cast<std::size_t>(i)].text;
        bool needsQuote = false;
        for (char c : s) {
            // The cast keeps UTF-8 bytes from 0x80 up out of the blank test where char is signed.
            // In strict mode blanks do not separate items and need no quotes.
            if (c == '\0' || c == quote || c == delimiter || (!strict && static_cast<unsigned char>(c) <= ' ')) {
                needsQuote = true;
                break;
            }
        }
        if (i > 0) out += delimiter;
        out += needsQuote ? QuotedStr(s, quote) : s;
    }
    return out;
}

void TStringList::SetDelimitedWith(const std::string& text, char delimiter, char quote, bool strict) {
    // As Delphi reads delimited text: quoted items may hold anything, with the
    // quote doubled; without StrictDelimiter blanks also end an item.
    Clear();
    const std::size_t n = text.size();
    std::size_t p = 0;
    auto skipBlanks = [&] {
        if (!strict)
            while (p < n && IsBlankOrControl(text[p])) ++p;
    };
    skipBlanks();
    while (p < n) {
        std::string item;
        if (text[p] == quote) {
            ++p;
            while (p < n) {
                if (text[p] == quote) {
                    // Two quotes in a row stand for one and the item goes on: "a""b" reads as a"b.
                    // A single quote ends the item, and without one it runs to the end of the
                    // text.
                    if (p + 1 < n && text[p + 1] == quote) {
                        item += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            std::size_t start = p;
            while (p < n && text[p] != delimiter && (strict || static_cast<unsigned char>(text[p]) > ' ')) ++p;
            item = text.substr(start, p - start);
        }
        Add(item);
        skipBlanks();
        if (p < n && text[p] == delimiter) {
            // A delimiter at the very end has an empty item after it that the loop would not
            // reach: a, with its closing comma gives two items, a and an empty one.
            if (p + 1 == n) Add(std::string());
            ++p;
            skipBlanks();
        }
    }
}

std::string TStringList::DelimitedText() const { return DelimitedWith(delimiter_, quoteChar_, strictDelimiter_); }

void TStringList::SetDelimitedText(const std::string& text) {
    SetDelimitedWith(text, delimiter_, quoteChar_, strictDelimiter_);
}

std::string TStringList::CommaText() const { return DelimitedWith(',', '"', false); }

void TStringList::SetCommaText(const std::string& text) { SetDelimitedWith(text, ',', '"', false); }

// Each line gets a line break, the last one included, so a list of one empty string differs from
// an empty list.
std::string TStringList::Text() const {
    std::string out;
    for (const Item& it : items_) {
        out += it.text;
        out += lineBreak_;
    }
    return out;
}

// Takes CR LF, a lone CR or a lone LF as a line end, whatever lineBreak_ holds. Lines go through
// Add, so a sorted list reorders them and applies its duplicates setting.
void TStringList::SetText(const std::string& text) {
    Clear();
    std::size_t start = 0, i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            Add(text.substr(start, i - start));
            // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty
            // line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    // Only text after the last line end makes another item, so a closing line break adds no empty
    // line.
    if (start < text.size()) Add(text.substr(start));
}

// Existing items are sorted before Find may rely on the order. Duplicates already in the list
// stay, and switching off leaves the order as it is.
void TStringList::SetSorted(bool b) {
    if (b && !sorted_) Sort();
    sorted_ = b;
}

void TStringList::SetCaseSensitive(bool b) {
    if (b == caseSensitive_) return;
    caseSensitive_ = b;
    // The order depends on letter case, so the list is sorted again; a search by the new
    // comparison could miss items in the old order.
    if (sorted_) Sort();
}

// Stable, so strings that compare equal keep their relative order. sorted_ is left alone, and
// later additions to a plain list are still appended.
void TStringList::Sort() {
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const Item& a, const Item& b) { return Compare(a.text, b.text) < 0; });
}

void TStringList::CustomSort(int (*compare)(const TStringList& list, int a, int b)) {
    if (!compare || Count() < 2) return;
    // Sort an index permutation, since the comparison reads the list by index.
    std::vector<int> order(static_cast<std::size_t>(Count()));
    for (int i = 0; i < Count(); ++i) order[static_cast<std::size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> sortedItems;
    sortedItems.reserve(items_.size());
    for (int i : order) sortedItems.push_back(items_[static_cast<std::size_t>(i)]);
    items_ = std::move(sortedItems);
    // The caller's order need not match Compare, so binary search must be off from here on.
    sorted_ = false;
}

void TStringList::LoadFromFile(const std::string& path, TTextEncoding encoding) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EFileError("Cannot open file \"" + path + "\"");
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    std::string text;
    // A byte order mark overrides the requested encoding. Auto takes valid UTF-8 as it is, plain
    // ASCII included, and reads anything else as GBK.
    if (HasUtf8Bom(bytes)) text = bytes.substr(3);
    else if (encoding == TTextEncoding::Gbk) text = GbkToUtf8(bytes);
    else if (encoding == TTextEncoding::Auto) text = IsValidUtf8(bytes) ? bytes : GbkToUtf8(bytes);
    else text = bytes;
    // The file's order is kept unless the list sorts.
    SetText(text);
}

void TStringList::SaveToFile(const std::string& path, TTextEncoding encoding) const {
    std::error_code ec;
    std::filesystem::path p(path);
    // A failure is left in ec unread; if the folder is missing, opening the file below fails and
    // throws.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::string text = Text();
    std::string bytes;
    if (encoding == TTextEncoding::Gbk) bytes = Utf8ToGbk(text);
    else if (encoding == TTextEncoding::Utf8Bom) bytes = "\xEF\xBB\xBF" + text;
    else bytes = text;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw EFileError("Cannot create file \"" + path + "\"");
    out << bytes;
    // Pushes buffered bytes out before the last check; an error that came up only in the
    // destructor would go unnoticed.
    out.flush();
    if (!out) throw EFileError("Cannot write file \"" + path + "\"");
}

std::vector<std::string> TStringList::ToVector() const {
    std::vector<std::string> r;
    r.reserve(items_.size());
    for (const Item& it : items_) r.push_back(it.text);
    return r;
}

}  // namespace rtl
