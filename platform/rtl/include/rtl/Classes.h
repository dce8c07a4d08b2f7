#pragma once
// TStringList: an ordered list of UTF-8 lines, each with an optional object
// pointer, with name=value access, delimited text and optional sorting.

#include <string>
#include <vector>

namespace rtl {

enum class TDuplicates { dupIgnore, dupAccept, dupError };

// Encoding of a text file. Auto reads a UTF-8 file (with or without BOM) as
// UTF-8 and anything else as GBK.
enum class TTextEncoding { Auto, Utf8, Utf8Bom, Gbk };

class TStringList {
public:
    TStringList() = default;
    TStringList(const TStringList&) = default;
    TStringList& operator=(const TStringList&) = default;
    TStringList(TStringList&&) = default;
    TStringList& operator=(TStringList&&) = default;
    virtual ~TStringList() = default;

    int Count() const { return static_cast<int>(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }

    // Index of the new line. Sorted lists insert in order and apply
    // Duplicates (dupIgnore returns the existing index; dupError throws).
    int Add(const std::string& s);
    int AddObject(const std::string& s, void* obj);
    // Adds "name=value".
    int AddPair(const std::string& name, const std::string& value);
    void AddStrings(const TStringList& other);
    // Throws EListError on a sorted list or an index outside 0..Count().
    void Insert(int index, const std::string& s);
    void InsertObject(int index, const std::string& s, void* obj);
    void Delete(int index);  // throws EListError outside 0..Count()-1
    void Clear();
    void Exchange(int a, int b);
    void Move(int from, int to);
    // Copies lines, objects and settings.
    void Assign(const TStringList& other) { *this = other; }

    // Throw EListError outside 0..Count()-1.
    const std::string& Strings(int index) const;
    void SetStrings(int index, const std::string& s);
    const std::string& operator[](int index) const { return Strings(index); }
    void* Objects(int index) const;
    void SetObjects(int index, void* obj);

    // First line equal to `s` (CaseSensitive decides), -1 when absent.
    int IndexOf(const std::string& s) const;
    int IndexOfObject(const void* obj) const;
    // First line whose name (text before NameValueSeparator) equals `name`.
    int IndexOfName(const std::string& name) const;
    // Sorted lists: binary search; true and the index when found, otherwise
    // false and where it would go.
    bool Find(const std::string& s, int& index) const;

    // Name of line i ("" when the line has no separator).
    std::string Names(int index) const;
    // Value of the first line named `name` ("" when absent).
    std::string Values(const std::string& name) const;
    // Sets the value of `name`, adding a line when absent; an empty value
    // deletes the line, as Delphi does.
    void SetValues(const std::string& name, const std::string& value);
    std::string ValueFromIndex(int index) const;
    void SetValueFromIndex(int index, const std::string& value);

    char NameValueSeparator() const { return nameValueSeparator_; }
    void SetNameValueSeparator(char c) { nameValueSeparator_ = c; }
    char Delimiter() const { return delimiter_; }
    void SetDelimiter(char c) { delimiter_ = c; }
    char QuoteChar() const { return quoteChar_; }
    void SetQuoteChar(char c) { quoteChar_ = c; }
    // When false (the default), blanks and control characters also delimit
    // items in DelimitedText.
    bool StrictDelimiter() const { return strictDelimiter_; }
    void SetStrictDelimiter(bool b) { strictDelimiter_ = b; }

    // Items joined by Delimiter; an item holding a delimiter, a quote or
    // (without StrictDelimiter) a blank is quoted with QuoteChar.
    std::string DelimitedText() const;
    // Replaces the list with the items of `text` (quoted items unquoted).
    void SetDelimitedText(const std::string& text);
    // DelimitedText with ',' and '"' and StrictDelimiter off.
    std::string CommaText() const;
    void SetCommaText(const std::string& text);
    // Lines each ended by LineBreak ("\r\n" by default).
    std::string Text() const;
    // Splits on CR LF, LF or CR; a final line break adds no empty line.
    void SetText(const std::string& text);
    const std::string& LineBreak() const { return lineBreak_; }
    void SetLineBreak(const std::string& lb) { lineBreak_ = lb; }

    bool Sorted() const { return sorted_; }
    // Turning sorting on sorts the list.
    void SetSorted(bool b);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates d) { duplicates_ = d; }
    // False by default: comparisons ignore the case of ASCII letters.
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool b);
    void Sort();
    // Sorts with a comparison returning <0, 0, >0 (the list is not Sorted after).
    void CustomSort(int (*compare)(const TStringList& list, int a, int b));

    // Throw EFileError when the file cannot be read / written. Saving
    // creates the file's folder.
    void LoadFromFile(const std::string& path, TTextEncoding encoding = TTextEncoding::Auto);
    void SaveToFile(const std::string& path, TTextEncoding encoding = TTextEncoding::Utf8) const;

    std::vector<std::string> ToVector() const;

private:
    struct Item {
        std::string text;
        void* obj = nullptr;
    };
    int Compare(const std::string& a, const std::string& b) const;
    bool Equal(const std::string& a, const std::string& b) const { return Compare(a, b) == 0; }
    void CheckIndex(int index) const;
    void InsertItem(int index, const std::string& s, void* obj);
    std::string DelimitedWith(char delimiter, char quote, bool strict) const;
    void SetDelimitedWith(const std::string& text, char delimiter, char quote, bool strict);

    std::vector<Item> items_;
    char delimiter_ = ',';
    char quoteChar_ = '"';
    char nameValueSeparator_ = '=';
    bool strictDelimiter_ = false;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    TDuplicates duplicates_ = TDuplicates::dupIgnore;
    std::string lineBreak_ = "\r\n";
};

// Delphi's hashed variant behaves the same here.
using THashedStringList = TStringList;

}  // namespace rtl
