/*
 * Parses JSON text, keeps it as a tree that can be read and edited by path, and writes it back as
 * text. Reader turns text into small cells (Val) whose longer strings and containers lie in the
 * arena of a document (Doc); a Node pairs one cell with a reference to its document. Copying a
 * container cell copies a pointer, so nodes on the same container see each other's edits. Storing
 * a value of another document joins the two, which moves the chunks of one arena to the other
 * without moving bytes. Edits check place and depth before they link a value, and arena memory is
 * given back only when the arena itself goes.
 */
#include "Json.h"

#include <algorithm>
#include <new>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <sys/mman.h>

#include <rtl/CodePage.h>
#include <rtl/SysUtils.h>

namespace servicelib::json {

namespace {

// From this many members on, FindMember looks names up in a hash index instead of scanning,
// provided the caller hands it an arena to build one in.
constexpr uint32_t kIndexThreshold = 16;

// The type tags as the byte a cell stores, so they can be compared and used as case labels without
// casts.
constexpr uint8_t tNull = uint8_t(TSuperType::stNull);
constexpr uint8_t tBool = uint8_t(TSuperType::stBoolean);
constexpr uint8_t tDouble = uint8_t(TSuperType::stDouble);
constexpr uint8_t tInt = uint8_t(TSuperType::stInt);
constexpr uint8_t tObject = uint8_t(TSuperType::stObject);
constexpr uint8_t tArray = uint8_t(TSuperType::stArray);
constexpr uint8_t tString = uint8_t(TSuperType::stString);

// Raised by edits that would nest too deeply; the reader checks the same bound but reports it
// through Fail with a position.
[[noreturn]] void TooDeep() { throw rtl::Exception("JSON值嵌套过深（最多 " + std::to_string(kMaxDepth) + " 层）"); }

// The n (at most 8) bytes at s as a little-endian word, zero above them;
// fixed-size loads only.
inline uint64_t LoadUpTo8(const char* s, size_t n) {
    // Two 4-byte loads that may overlap cover 4 to 8 bytes. With n = 6, lo holds bytes 0-3 and hi
    // bytes 2-5 shifted up by 16 bits; bytes 2 and 3 land on themselves, so the OR leaves them
    // unchanged.
    if (n >= 4) {
        uint32_t lo, hi;
        std::memcpy(&lo, s, 4);
        std::memcpy(&hi, s + n - 4, 4);
        return lo | (static_cast<uint64_t>(hi) << ((n - 4) * 8));
    }
    if (n == 0) return 0;
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    // For 1 to 3 bytes the first, middle and last are taken, which may coincide: n = 1 reads byte
    // 0 three times with no shift, n = 2 reads byte 1 twice at bit 8, n = 3 reads bytes 0, 1 and 2
    // once each.
    return u[0] | (static_cast<uint64_t>(u[n / 2]) << (n / 2 * 8)) | (static_cast<uint64_t>(u[n - 1]) << ((n - 1) * 8));
}

// The length goes into the seed because the tail word is padded with zeros; without it a name and
// the same name followed by a zero byte would enter the same tail. The hash is stored in each
// member and compared later, so every name must go through this one function.
inline uint32_t NameHash(const char* s, size_t n) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    while (n > 8) {
        uint64_t x;
        std::memcpy(&x, s, 8);
        h = (h ^ x) * 0xFF51AFD7ED558CCDull;
        s += 8;
        n -= 8;
    }
    h = (h ^ LoadUpTo8(s, n)) * 0xFF51AFD7ED558CCDull;
    // The upper half of the product is used because multiplication carries upwards: those bits
    // depend on far more of the input than the low ones do.
    return static_cast<uint32_t>(h >> 32);
}

// ---- cells --------------------------------------------------------------------

Val IntCell(int64_t v) {
    Val c;
    c.type = tInt;
    c.i = v;
    return c;
}
Val DoubleCell(double v) {
    Val c;
    c.type = tDouble;
    c.d = v;
    return c;
}
Val BoolCell(bool v) {
    Val c;
    c.type = tBool;
    c.i = 0;
    c.b = v;
    return c;
}
// Text of up to kInline bytes lives in the cell itself, longer text is copied into the arena.
// Either way the result does not refer to s, so the caller may pass a temporary or a buffer it
// will reuse.
Val StringCell(Arena& a, const char* s, size_t n) {
    if (n > std::numeric_limits<uint32_t>::max()) throw rtl::Exception("JSON字符串过长");
    Val c;
    c.type = tString;
    c.len = static_cast<uint32_t>(n);
    if (n <= Val::kInline) {
        // Writes all 8 bytes, padded with zeros, whatever n is; kInline must therefore not exceed
        // 8.
        uint64_t w = LoadUpTo8(s, n);
        std::memcpy(c.inl, &w, 8);
    } else {
        c.s = a.Copy(s, n);
    }
    return c;
}
// Makes an empty container. The depth counts from 1 for the root of a document and is what later
// depth checks start from.
Val ContainerCell(Arena& a, uint8_t type, uint16_t depth) {
    auto* c = new (a.Alloc(sizeof(Container))) Container;
    c->depth = depth;
    Val v;
    v.type = type;
    v.c = c;
    return v;
}
// The caller passes the hash because it already needed it for the look-up; it must be NameHash of
// the same bytes, or the member cannot be found again.
void SetName(Arena& a, Member& m, const char* s, size_t n, uint32_t hash) {
    if (n > std::numeric_limits<uint32_t>::max()) throw rtl::Exception("JSON成员名过长");
    m.len = static_cast<uint32_t>(n);
    m.hash = hash;
    if (n <= Val::kInline) {
        uint64_t w = LoadUpTo8(s, n);
        std::memcpy(m.inl, &w, 8);
    } else {
        m.s = a.Copy(s, n);
    }
}

// ---- containers ----------------------------------------------------------------

void Reserve(Container* c, Arena& a, uint32_t need, size_t itemSize) {
    if (need <= c->cap) return;
    // Capacity at least doubles, so adding n items one by one copies only on the order of n items
    // in total. A parsed container has cap equal to count: with 5 members, the sixth asks for 6
    // and gets 10.
    uint32_t cap = std::max<uint32_t>(4, c->cap * 2);
    while (cap < need) cap *= 2;
    void* items = a.Alloc(static_cast<size_t>(cap) * itemSize);
    // The old table is left behind in the arena, not freed. Pointers and references into it still
    // read memory but no longer reach the container, so they must be fetched again after this
    // call.
    if (c->count) std::memcpy(items, c->items, static_cast<size_t>(c->count) * itemSize);
    c->items = items;
    c->cap = cap;
}

// Builds an open-addressed table whose size is a power of two and at least twice the member count:
// 16 members get 32 slots, 17 get 64. At least half the slots stay empty, which is what ends every
// probe.
void BuildIndex(Container* c, Arena& a) {
    uint32_t cap = 32;
    while (cap < c->count * 2) cap *= 2;
    auto* idx = static_cast<uint32_t*>(a.Alloc(cap * sizeof(uint32_t)));
    std::memset(idx, 0, cap * sizeof(uint32_t));
    const Member* m = c->members();
    for (uint32_t k = 0; k < c->count; ++k) {
        uint32_t at = m[k].hash & (cap - 1);
        while (idx[at]) at = (at + 1) & (cap - 1);
        // Slots hold position + 1, so that 0 can mean empty.
        idx[at] = k + 1;
    }
    c->index = idx;
    c->indexCap = cap;
}

// Position of a member, or -1.
long FindMember(Container* c, Arena* a, std::string_view name, uint32_t hash) {
    const Member* m = c->members();
    // Without an arena the members are scanned even if an index exists. With one, a plain look-up
    // may build the index, so reading can write to the container.
    if (c->count >= kIndexThreshold && a) {
        if (!c->index) BuildIndex(c, *a);
        for (uint32_t at = hash & (c->indexCap - 1);; at = (at + 1) & (c->indexCap - 1)) {
            uint32_t slot = c->index[at];
            // An empty slot proves the name is absent. This holds because removals drop the whole
            // index and do not empty single slots, which would cut probe chains.
            if (!slot) return -1;
            const Member& x = m[slot - 1];
            if (x.hash == hash && x.Name() == name) return slot - 1;
        }
    }
    for (uint32_t k = 0; k < c->count; ++k)
        if (m[k].hash == hash && m[k].Name() == name) return k;
    return -1;
}

// Overwrites the value of an existing name in its place, or adds the member at the end. It checks
// neither depth nor cycles; callers do that first through Place or CheckPlace.
void PutMemberCell(Container* c, Arena& a, std::string_view name, const Val& v) {
    uint32_t hash = NameHash(name.data(), name.size());
    long at = FindMember(c, &a, name, hash);
    if (at >= 0) {
        c->members()[at].value = v;
        return;
    }
    Reserve(c, a, c->count + 1, sizeof(Member));
    // Taken only after Reserve, which may have moved the table.
    Member& m = c->members()[c->count];
    SetName(a, m, name.data(), name.size(), hash);
    m.value = v;
    ++c->count;
    if (c->index) {
        // Keeps the index at most half full. With 32 slots the 17th member gives 34 > 32 and the
        // index is dropped; up to then the new member is entered directly.
        if (c->count * 2 > c->indexCap) {
            c->index = nullptr;  // rebuilt larger on the next look-up
        } else {
            uint32_t pos = hash & (c->indexCap - 1);
            while (c->index[pos]) pos = (pos + 1) & (c->indexCap - 1);
            // count has already been raised, so it equals the new member's position + 1, the form
            // the slots use.
            c->index[pos] = c->count;
        }
    }
}

void AppendItem(Container* c, Arena& a, const Val& v) {
    // The bound is that of int, not of the 32-bit count, because Length and the index parameters
    // are int.
    if (c->count == std::numeric_limits<int>::max()) throw rtl::Exception("JSON数组过长");
    Reserve(c, a, c->count + 1, sizeof(Val));
    c->values()[c->count++] = v;
}

// Levels of containers in v (0 for a scalar); true in `found` when target is among them.
int Height(const Val& v, const Container* target, bool& found) {
    // Once target is found the loops stop early and the returned height is no longer meaningful,
    // so the caller must look at `found` first.
    if (!v.IsContainer()) return 0;
    const Container* c = v.c;
    if (c == target) found = true;
    int h = 0;
    if (v.type == tObject) {
        for (uint32_t k = 0; k < c->count && !found; ++k) h = std::max(h, Height(c->members()[k].value, target, found));
    } else {
        for (uint32_t k = 0; k < c->count && !found; ++k) h = std::max(h, Height(c->values()[k], target, found));
    }
    return h + 1;
}

// Records that the containers of v now sit at `depth` and below.
void Lower(const Val& v, int depth) {
    // A container can be reachable from several places and keeps its deepest level, so depth only
    // grows here. One that is already deep enough ends the descent, because its children were
    // lowered along with it. Removing a value does not reduce its depth, which makes the field an
    // upper bound.
    if (!v.IsContainer() || v.c->depth >= depth) return;
    Container* c = v.c;
    c->depth = static_cast<uint16_t>(depth);
    if (v.type == tObject) {
        for (uint32_t k = 0; k < c->count; ++k) Lower(c->members()[k].value, depth + 1);
    } else {
        for (uint32_t k = 0; k < c->count; ++k) Lower(c->values()[k], depth + 1);
    }
}

// Checks that v can be stored `below` levels under container `into` (1:
// in it): not inside itself, not deeper than the bound.
void CheckPlace(const Container* into, const Val& v, int below) {
    bool found = false;
    int h = Height(v, into, found);
    if (found) throw rtl::Exception("不能把JSON值放进它自身");
    // into->depth + below - 1 is the level of the container that will hold v, and h adds the
    // levels v brings. With into at depth 3, below 1 and an array of arrays (h = 2), the deepest
    // level is 5. A scalar adds nothing.
    if (into->depth + below - 1 + h > kMaxDepth) TooDeep();
}

// Checks that v can be stored in container `into` and records its new depth.
void Place(const Container* into, const Val& v) {
    if (!v.IsContainer()) return;
    // The check throws before Lower changes a single depth, so a refused value is left as it was.
    CheckPlace(into, v, 1);
    Lower(v, into->depth + 1);
}

// Copies recursively into arena a and shares nothing with the source. Depths are counted afresh
// from `depth`, so a copy does not inherit a raised level, and the member index is not copied but
// built when a look-up wants it. A container reachable twice becomes two.
Val CopyCell(const Val& v, Arena& a, int depth) {
    if (v.type == tString) return v.len <= Val::kInline ? v : StringCell(a, v.s, v.len);
    if (!v.IsContainer()) return v;
    const Container* from = v.c;
    Val out = ContainerCell(a, v.type, static_cast<uint16_t>(depth));
    Container* c = out.c;
    if (from->count) {
        if (v.type == tObject) {
            c->items = a.Alloc(from->count * sizeof(Member));
            for (uint32_t k = 0; k < from->count; ++k) {
                const Member& m = from->members()[k];
                Member& n = c->members()[k];
                SetName(a, n, m.Name().data(), m.len, m.hash);
                n.value = CopyCell(m.value, a, depth + 1);
            }
        } else {
            c->items = a.Alloc(from->count * sizeof(Val));
            for (uint32_t k = 0; k < from->count; ++k) c->values()[k] = CopyCell(from->values()[k], a, depth + 1);
        }
        // Set after the items are complete. The table has no spare room, so the first addition to
        // the copy moves it.
        c->count = c->cap = from->count;
    }
    return out;
}

// ---- paths --------------------------------------------------------------------

struct Segment {
    bool isIndex = false;
    // A view into the path given to SplitPath; it is valid only while that string lives.
    std::string_view name;
    long index = 0;
};

// "a.b[2].c" becomes a, b, index 2, c. Dots are only skipped, so ".a" and "a..b" read as "a" and
// "a.b", and a member whose name contains a dot or "[" cannot be reached by path. An empty path
// gives no segments: Resolve takes that as the value itself, Store refuses it.
std::vector<Segment> SplitPath(const std::string& path) {
    std::vector<Segment> out;
    size_t i = 0, n = path.size();
    while (i < n) {
        if (path[i] == '.') { ++i; continue; }
        if (path[i] == '[') {
            size_t close = path.find(']', i);
            if (close == std::string::npos) throw rtl::Exception("JSON路径格式错误：" + path);
            const char* b = path.data() + i + 1;
            const char* e = path.data() + close;
            long v = 0;
            auto r = std::from_chars(b, e, v);
            // Everything between the brackets must be one non-negative number: "[]", "[x]", "[1 ]"
            // and "[-1]" all throw, as does a number too large for long.
            if (b == e || r.ec != std::errc() || r.ptr != e || v < 0) throw rtl::Exception("JSON路径格式错误：" + path);
            Segment s;
            s.isIndex = true;
            s.index = v;
            out.push_back(s);
            i = close + 1;
            continue;
        }
        size_t end = i;
        while (end < n && path[end] != '.' && path[end] != '[') ++end;
        Segment s;
        s.name = std::string_view(path).substr(i, end - i);
        out.push_back(s);
        i = end;
    }
    return out;
}

// True only if the whole trimmed text is an integer that fits; "12.5" fails, which lets IntOf go
// on to try a double. A leading plus is skipped by hand because from_chars does not accept one.
bool ParseInt64(const std::string& text, int64_t& out) {
    std::string t = rtl::Trim(text);
    if (t.empty()) return false;
    const char* b = t.data();
    if (*b == '+') ++b;
    auto r = std::from_chars(b, t.data() + t.size(), out);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// from_chars also accepts "inf" and "nan", so a caller that needs a finite number must check the
// result itself.
bool ParseDouble(const std::string& text, double& out) {
    std::string t = rtl::Trim(text);
    if (t.empty()) return false;
    const char* b = t.data();
    if (*b == '+') ++b;
    auto r = std::from_chars(b, t.data() + t.size(), out);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// ---- byte scanning ----------------------------------------------------------------

constexpr uint64_t kOnes = 0x0101010101010101ull;
// The masks hold the lowest and the highest bit of each of the eight bytes; a byte that a test
// marks has its highest bit set in the result.
constexpr uint64_t kHighs = 0x8080808080808080ull;

// Works at any alignment but reads 8 bytes, so the scanners call it only while at least 8 are
// left.
inline uint64_t Load8(const char* p) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}
// The lowest marked byte is exact (later marks may be false).
inline uint64_t ZeroBytes(uint64_t x) { return (x - kOnes) & ~x & kHighs; }
// The XOR turns exactly the bytes equal to c into zero bytes.
inline uint64_t BytesEqual(uint64_t x, unsigned char c) { return ZeroBytes(x ^ (kOnes * c)); }
// Subtracting sets the high bit of a byte smaller than c, and ~x leaves out bytes that had it
// already; it holds for c up to 0x80. A borrow only runs upwards, so the lowest mark is exact here
// too.
inline uint64_t BytesBelow(uint64_t x, unsigned char c) { return (x - kOnes * c) & ~x & kHighs; }
// The mask must not be zero. On a little-endian machine the lowest bit belongs to the first byte
// in memory: a mark at bit 23 gives 23 >> 3 = byte 2.
inline int FirstByte(uint64_t mask) { return __builtin_ctzll(mask) >> 3; }

// The first quote q, backslash or non-ASCII byte from p, or e.
inline const char* ScanString(const char* p, const char* e, char q) {
    while (e - p >= 8) {
        uint64_t x = Load8(p);
        // A false mark can only stand above a true one in the same test, so the lowest bit of the
        // combined mask is still exact, and only that one is used.
        uint64_t m = BytesEqual(x, static_cast<unsigned char>(q)) | BytesEqual(x, '\\') | (x & kHighs);
        if (m) return p + FirstByte(m);
        p += 8;
    }
    while (p < e && *p != q && *p != '\\' && static_cast<unsigned char>(*p) < 0x80) ++p;
    return p;
}

// The first byte the writer cannot copy as it stands: a quote, a backslash, a
// control character or a non-ASCII byte.
inline const char* ScanPlainText(const char* p, const char* e) {
    while (e - p >= 8) {
        uint64_t x = Load8(p);
        uint64_t m = BytesEqual(x, '"') | BytesEqual(x, '\\') | BytesBelow(x, 0x20) | (x & kHighs);
        if (m) return p + FirstByte(m);
        p += 8;
    }
    // The last bytes, fewer than 8, are tested singly because a full load would read past e.
    while (p < e) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++p;
    }
    return p;
}

// U+4E2D takes the three-byte branch: 0xE0 | 4, 0x80 | 0x38, 0x80 | 0x2D, that is E4 B8 AD.
// Surrogates must not be passed in; Str replaces lone ones beforehand.
void PutUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// ---- reader ----------------------------------------------------------------------

struct ParseError {
    // Carries the message from any depth of the reader out to Parse, which hands it to its caller
    // as the error text.
    std::string text;
};

// One pass over the text. Values are collected on a stack and each container
// gets its exact-size table in the arena when it closes.
class Reader {
public:
    // Keeps pointers into the text, which must outlive the reader. The cells it returns do not
    // depend on the text, since StringCell and SetName copy.
    Reader(std::string_view t, Arena& a) : p_(t.data()), b_(t.data()), e_(t.data() + t.size()), a_(a) {}
    // The stack comes from realloc; freeing it here also covers a parse that ends with an
    // exception.
    ~Reader() { std::free(stack_); }

    Val Run() {
        if (e_ - p_ >= 3 && static_cast<unsigned char>(p_[0]) == 0xEF && static_cast<unsigned char>(p_[1]) == 0xBB &&
            static_cast<unsigned char>(p_[2]) == 0xBF)
            p_ += 3;  // BOM
        Skip();
        Val v = Value(1);
        Skip();
        if (p_ != e_) Fail("值之后有多余的内容");
        return v;
    }

private:
    // The position is a zero-based byte offset, not a character count, and includes a leading BOM.
    [[noreturn]] void Fail(const std::string& what) {
        throw ParseError{"JSON格式错误（位置 " + std::to_string(p_ - b_) + "）：" + what};
    }

    template <class T>
    T* Push() {
        if (top_ + sizeof(T) > cap_) {
            // realloc may move the stack, so a pointer into it is good only until the next Push.
            // Object and Array therefore remember their start as an offset.
            size_t cap = std::max<size_t>(cap_ * 2, 4096);
            void* s = std::realloc(stack_, cap);
            if (!s) throw std::bad_alloc();
            stack_ = static_cast<char*>(s);
            cap_ = cap;
        }
        T* at = reinterpret_cast<T*>(stack_ + top_);
        top_ += sizeof(T);
        return at;
    }

    void Skip() {
        while (p_ < e_) {
            char c = *p_;
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') { ++p_; continue; }
            if (c == '/' && e_ - p_ >= 2 && p_[1] == '/') {
                while (p_ < e_ && *p_ != '\n') ++p_;
                continue;
            }
            if (c == '/' && e_ - p_ >= 2 && p_[1] == '*') {
                const char* end = static_cast<const char*>(memmem(p_ + 2, e_ - p_ - 2, "*/", 2));
                if (!end) Fail("注释没有结束");
                p_ = end + 2;
                continue;
            }
            break;
        }
    }

    bool Word(const char* w, size_t n) {
        if (static_cast<size_t>(e_ - p_) < n || std::memcmp(p_, w, n) != 0) return false;
        const char* after = p_ + n;
        // The word must end here: "nullable" is not null followed by rubbish. On failure p_ has
        // not moved, so the next word can be tried.
        if (after < e_ && (std::isalnum(static_cast<unsigned char>(*after)) || *after == '_')) return false;
        p_ = after;
        return true;
    }

    Val Value(int depth) {
        // Expects p_ on the first byte of the value, with white space already skipped. depth is
        // the level a container starting here would have; scalars ignore it.
        if (p_ >= e_) Fail("缺少值");
        switch (*p_) {
        case '{': return Object(depth);
        case '[': return Array(depth);
        case '"':
        case '\'': {
            std::string_view s = Str();
            return StringCell(a_, s.data(), s.size());
        }
        case '-':
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9': return Number();
        default: break;
        }
        if (Word("true", 4)) return BoolCell(true);
        if (Word("false", 5)) return BoolCell(false);
        if (Word("null", 4)) return Val();
        Fail("无法识别的值");
    }

    Val Object(int depth) {
        if (depth > kMaxDepth) Fail("嵌套过深");
        ++p_;
        // All open containers share one stack. Everything above base belongs to this object once
        // the nested ones have removed their own entries.
        const size_t base = top_;
        for (;;) {
            Skip();
            if (p_ >= e_) Fail("对象没有结束");
            if (*p_ == '}') break;
            std::string_view key = (*p_ == '"' || *p_ == '\'') ? Str() : Bare();
            // Kept in a local until its value has been read: nested containers use the same stack,
            // and pushing the member earlier would put their items behind a half-filled entry.
            Member m;
            // The name is copied before the value is read because key may view the scratch buffer,
            // which the next string with escapes overwrites.
            SetName(a_, m, key.data(), key.size(), NameHash(key.data(), key.size()));
            Skip();
            if (p_ >= e_ || *p_ != ':') Fail("成员名之后缺少冒号");
            ++p_;
            Skip();
            m.value = Value(depth + 1);
            *Push<Member>() = m;
            Skip();
            // After a comma the loop looks for "}" again, so one trailing comma, as in {"a":1,},
            // is accepted.
            if (p_ < e_ && *p_ == ',') { ++p_; continue; }
            if (p_ < e_ && *p_ == '}') break;
            Fail("对象成员之间缺少逗号");
        }
        ++p_;
        auto* m = reinterpret_cast<Member*>(stack_ + base);
        // Works in place on the stack, before the table is copied at its final size.
        size_t n = Dedupe(m, (top_ - base) / sizeof(Member));
        Val v = Close(tObject, depth, m, n, sizeof(Member));
        top_ = base;
        return v;
    }

    Val Array(int depth) {
        // Same scheme as Object: items gather above base, a trailing comma is accepted, and the
        // elements leave the stack once they have been copied.
        if (depth > kMaxDepth) Fail("嵌套过深");
        ++p_;
        const size_t base = top_;
        for (;;) {
            Skip();
            if (p_ >= e_) Fail("数组没有结束");
            if (*p_ == ']') break;
            Val v = Value(depth + 1);
            *Push<Val>() = v;
            Skip();
            if (p_ < e_ && *p_ == ',') { ++p_; continue; }
            if (p_ < e_ && *p_ == ']') break;
            Fail("数组元素之间缺少逗号");
        }
        ++p_;
        size_t n = (top_ - base) / sizeof(Val);
        if (n > static_cast<size_t>(std::numeric_limits<int>::max())) Fail("数组过长");
        Val v = Close(tArray, depth, stack_ + base, n, sizeof(Val));
        top_ = base;
        return v;
    }

    Val Close(uint8_t type, int depth, const void* items, size_t n, size_t itemSize) {
        // Header and table share one block. cap is set equal to count, so the first addition moves
        // the table elsewhere; an empty container gets no table at all.
        void* block = a_.Alloc(sizeof(Container) + n * itemSize);
        auto* c = new (block) Container;
        c->depth = static_cast<uint16_t>(depth);
        if (n) {
            c->items = static_cast<char*>(block) + sizeof(Container);
            std::memcpy(c->items, items, n * itemSize);
            c->count = c->cap = static_cast<uint32_t>(n);
        }
        Val v;
        v.type = type;
        v.c = c;
        return v;
    }

    // A name given twice keeps its first place and takes its last value.
    // Linear: small objects compare with the names kept so far, large ones
    // look them up in a table of positions.
    size_t Dedupe(Member* m, size_t n) {
        if (n < 2) return n;
        size_t out = 0;
        if (n <= 32) {
            // Most objects have no name twice: look before moving anything.
            size_t first = 0;
            // At most 32 names means at most 496 pairs, and the stored hashes settle nearly all of
            // them without comparing text.
            for (size_t i = 1; i < n && !first; ++i)
                for (size_t j = 0; j < i; ++j)
                    if (m[i].hash == m[j].hash && m[i].Name() == m[j].Name()) {
                        first = i;
                        break;
                    }
            if (!first) return n;
            // For a, b, a, c the first repeat is at 2. The members before it stay, the second a
            // passes its value to position 0, and c moves down to position 2, leaving a, b, c.
            out = first;
            for (size_t i = first; i < n; ++i) {
                size_t j = 0;
                while (j < out && !(m[j].hash == m[i].hash && m[j].Name() == m[i].Name())) ++j;
                if (j < out) m[j].value = m[i].value;
                else m[out++] = m[i];
            }
            return out;
        }
        size_t cap = 64;
        while (cap < n * 2) cap *= 2;
        // The table is shared by all objects of the parse, so it must be cleared each time. Slots
        // hold the kept position + 1, 0 being empty, and at least half stay empty.
        seen_.assign(cap, 0);
        for (size_t i = 0; i < n; ++i) {
            size_t at = m[i].hash & (cap - 1);
            bool dup = false;
            for (; seen_[at]; at = (at + 1) & (cap - 1)) {
                Member& o = m[seen_[at] - 1];
                if (o.hash == m[i].hash && o.Name() == m[i].Name()) {
                    o.value = m[i].value;
                    dup = true;
                    break;
                }
            }
            if (dup) continue;
            if (out != i) m[out] = m[i];
            // `at` is the empty slot where the probe ended; ++out stores the new member's position
            // + 1 and counts it in one step.
            seen_[at] = static_cast<uint32_t>(++out);
        }
        return out;
    }

    // An unquoted member name: letters, digits, "_", "$", "-", "." and any non-ASCII character.
    std::string_view Bare() {
        const char* s = p_;
        while (p_ < e_) {
            unsigned char c = static_cast<unsigned char>(*p_);
            if (c >= 0x80) {
                uint32_t cp;
                size_t n = rtl::DecodeUtf8(p_, e_, cp);
                if (!n) Fail("成员名中有无效的UTF-8字节");
                p_ += n;
            } else if (std::isalnum(c) || c == '_' || c == '$' || c == '-' || c == '.') {
                ++p_;
            } else {
                break;
            }
        }
        // A byte that cannot begin a name, such as a second comma in {"a":1,,}, ends up here.
        if (p_ == s) Fail("缺少成员名");
        return {s, static_cast<size_t>(p_ - s)};
    }

    uint32_t Hex4() {
        if (e_ - p_ < 4) Fail("\\u 之后缺少四位十六进制数");
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            char c = *p_++;
            v <<= 4;
            if (c >= '0' && c <= '9') v |= c - '0';
            else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
            else Fail("\\u 之后不是十六进制数");
        }
        return v;
    }

    // A quoted string (either quote); the text is valid UTF-8. The view is
    // into the text, or into the scratch buffer when the string had escapes.
    std::string_view Str() {
        // Begins on the opening quote, and the same character must close the string, so the other
        // kind may stand inside it unescaped. Raw control characters such as a line break are
        // accepted as they are.
        const char q = *p_++;
        const char* s = p_;
        bool escaped = false;
        for (;;) {
            const char* t = ScanString(p_, e_, q);
            // Until the first escape nothing is copied; from then on each plain run is appended.
            if (escaped) scratch_.append(p_, t);
            p_ = t;
            if (p_ >= e_) Fail("字符串没有结束");
            const char c = *p_;
            if (c == q) {
                ++p_;
                // This view lasts only until another string with an escape is read, so callers
                // store the text before reading on.
                if (escaped) return scratch_;
                return {s, static_cast<size_t>(p_ - 1 - s)};
            }
            if (static_cast<unsigned char>(c) >= 0x80) {
                // A run of non-ASCII characters, checked one by one.
                const char* run = p_;
                do {
                    uint32_t cp;
                    size_t n = rtl::DecodeUtf8(p_, e_, cp);
                    if (!n) Fail("字符串中有无效的UTF-8字节");
                    p_ += n;
                } while (p_ < e_ && static_cast<unsigned char>(*p_) >= 0x80);
                if (escaped) scratch_.append(run, p_);
                continue;
            }
            // A backslash.
            if (!escaped) {
                escaped = true;
                // The first backslash moves everything read so far into the buffer; assign also
                // discards what an earlier string left there.
                scratch_.assign(s, p_);
            }
            ++p_;
            if (p_ >= e_) Fail("字符串没有结束");
            const char x = *p_;
            // Only the backslash is dropped; the next round checks the character as UTF-8 and
            // appends it.
            if (static_cast<unsigned char>(x) >= 0x80) continue;  // "\中" is "中"
            ++p_;
            switch (x) {
            case 'b': scratch_ += '\b'; break;
            case 'f': scratch_ += '\f'; break;
            case 'n': scratch_ += '\n'; break;
            case 'r': scratch_ += '\r'; break;
            case 't': scratch_ += '\t'; break;
            case 'u': {
                uint32_t cp = Hex4();
                if (cp >= 0xD800 && cp <= 0xDBFF && e_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u') {
                    const char* save = p_;
                    p_ += 2;
                    uint32_t lo = Hex4();
                    if (lo >= 0xDC00 && lo <= 0xDFFF) cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    else {
                        // The second escape is not a low surrogate, so it is read again as a
                        // character of its own, and the unpaired first half becomes U+FFFD.
                        p_ = save;
                        cp = 0xFFFD;
                    }
                } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                    cp = 0xFFFD;
                }
                PutUtf8(scratch_, cp);
                break;
            }
            default: scratch_ += x; break;  // \" \\ \/ \' and anything else as it stands
            }
        }
    }

    Val Number() {
        // Leading zeros are accepted, so 007 is 7. A number without fraction or exponent becomes
        // an integer if it fits in 64 bits and a double otherwise.
        const char* s = p_;
        if (*p_ == '-') ++p_;
        const char* digits = p_;
        uint64_t u = 0;
        while (p_ < e_ && static_cast<unsigned>(*p_ - '0') < 10) {
            // May wrap for long numbers, which does no harm: u is used only for up to 18 digits,
            // and 10^18 - 1 fits in int64_t.
            u = u * 10 + static_cast<unsigned>(*p_ - '0');
            ++p_;
        }
        const size_t ndigits = static_cast<size_t>(p_ - digits);
        bool isFloat = false;
        if (p_ < e_ && *p_ == '.') {
            isFloat = true;
            ++p_;
            while (p_ < e_ && static_cast<unsigned>(*p_ - '0') < 10) ++p_;
        }
        if (p_ < e_ && (*p_ == 'e' || *p_ == 'E')) {
            isFloat = true;
            ++p_;
            if (p_ < e_ && (*p_ == '+' || *p_ == '-')) ++p_;
            while (p_ < e_ && static_cast<unsigned>(*p_ - '0') < 10) ++p_;
        }
        if (!isFloat && ndigits) {
            if (ndigits <= 18) return IntCell(*s == '-' ? -static_cast<int64_t>(u) : static_cast<int64_t>(u));
            int64_t v = 0;
            // With 19 or more digits the range decides: 9223372036854775807 is still an integer,
            // one more falls through and is kept as the nearest double.
            auto r = std::from_chars(s, p_, v);
            if (r.ec == std::errc() && r.ptr == p_) return IntCell(v);
        }
        double d = 0;
        auto r = std::from_chars(s, p_, d);
        // The scan above is lenient; this is the real check. "-" alone has no digits, and in "1e"
        // from_chars stops behind the 1, so r.ptr differs from p_ and both fail.
        if (r.ptr != p_ || (r.ec != std::errc() && r.ec != std::errc::result_out_of_range)) Fail("数字格式错误");
        if (r.ec == std::errc::result_out_of_range) {
            // Too large for a double is an error; too small is the nearest
            // value a correct strtod gives (zero or a subnormal).
            std::string text(s, p_);
            errno = 0;
            d = std::strtod(text.c_str(), nullptr);
            // 1e400 is infinite and refused; 1e-400 comes back as zero and is kept.
            if (std::isinf(d)) Fail("数字超出范围：" + text);
        }
        return DoubleCell(d);
    }

    const char* p_;
    const char* b_;
    const char* e_;
    Arena& a_;
    // Raw bytes holding the members and elements of the containers still open; top_ is the used
    // length, cap_ the allocated one.
    char* stack_ = nullptr;
    size_t top_ = 0, cap_ = 0;
    std::string scratch_;
    std::vector<uint32_t> seen_;
};

// ---- writer -------------------------------------------------------------------------

class Writer {
public:
    Writer(std::string& out, bool indent, bool escape) : out_(out), indent_(indent), escape_(escape) {}

    void Value(const Val& v, int level) {
        switch (v.type) {
        case tNull: out_ += "null"; return;
        case tBool: out_ += v.b ? "true" : "false"; return;
        case tInt: {
            char buf[24];
            auto r = std::to_chars(buf, buf + sizeof buf, v.i);
            out_.append(buf, r.ptr);
            return;
        }
        case tDouble:
            // JSON has no notation for NaN or infinity, so both are written as null.
            if (!std::isfinite(v.d)) out_ += "null";
            else out_ += DoubleText(v.d);
            return;
        case tString: String(v.Str()); return;
        case tObject: {
            const Container* c = v.c;
            out_ += '{';
            for (uint32_t k = 0; k < c->count; ++k) {
                if (k) out_ += ',';
                Break(level + 1);
                const Member& m = c->members()[k];
                String(m.Name());
                out_ += indent_ ? ": " : ":";
                Value(m.value, level + 1);
            }
            // Skipped for an empty container, which is written as {} even when indenting.
            if (c->count) Break(level);
            out_ += '}';
            return;
        }
        case tArray: {
            const Container* c = v.c;
            out_ += '[';
            for (uint32_t k = 0; k < c->count; ++k) {
                if (k) out_ += ',';
                Break(level + 1);
                Value(c->values()[k], level + 1);
            }
            if (c->count) Break(level);
            out_ += ']';
            return;
        }
        default: out_ += "null"; return;
        }
    }

private:
    void Break(int level) {
        // Without indentation nothing is written, so callers need not test for it; otherwise two
        // spaces per level.
        if (!indent_) return;
        out_ += '\n';
        out_.append(static_cast<size_t>(level) * 2, ' ');
    }

    void Hex4(uint32_t v) {
        static const char kHex[] = "0123456789ABCDEF";
        char b[6] = {'\\', 'u', kHex[(v >> 12) & 15], kHex[(v >> 8) & 15], kHex[(v >> 4) & 15], kHex[v & 15]};
        out_.append(b, 6);
    }

    void String(std::string_view s) {
        const char* p = s.data();
        const char* e = p + s.size();
        out_ += '"';
        for (;;) {
            const char* t = ScanPlainText(p, e);
            out_.append(p, t);
            p = t;
            if (p >= e) break;
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c >= 0x80) {
                uint32_t cp;
                size_t n = rtl::DecodeUtf8(p, e, cp);
                // Text stored through SetS or AddS is not checked at that point, so invalid bytes
                // show up here, as an exception instead of malformed output.
                if (!n)
                    throw rtl::Exception("JSON文本中有无效的UTF-8字节（第 " + std::to_string(p - s.data()) +
                                         " 字节），无法写成JSON");
                if (!escape_) out_.append(p, n);
                else if (cp < 0x10000) Hex4(cp);
                else {
                    // Beyond U+FFFF two UTF-16 units are needed. U+1F600 less 0x10000 is 0xF600;
                    // its upper ten bits give D83D, its lower ten DE00.
                    cp -= 0x10000;
                    Hex4(0xD800 + (cp >> 10));
                    Hex4(0xDC00 + (cp & 0x3FF));
                }
                p += n;
                continue;
            }
            switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\b': out_ += "\\b"; break;
            case '\f': out_ += "\\f"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default: Hex4(c); break;
            }
            ++p;
        }
        out_ += '"';
    }

    std::string& out_;
    bool indent_, escape_;
};

}  // namespace

// ---- storage ---------------------------------------------------------------------

// Small documents take their chunks from the heap, growing to 64 KB. A large
// one (from 1 MB on) maps chunks of two huge pages of its own: reading it
// takes few page faults, and freeing it hands back few pages.
constexpr size_t kMaxHeapChunk = size_t(64) << 10;
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kMappedChunk = 2 * kHugePage;
constexpr size_t kMapFrom = size_t(1) << 20;
// Bytes set aside at the start of a chunk for its Chunk record; being a multiple of 8, it keeps
// the data behind it aligned for cells.
constexpr size_t kChunkHeader = 32;

namespace {
// A mapping of `bytes` (a multiple of the huge page) aligned to a huge page; none when it cannot be made.
void* MapAligned(size_t bytes) {
    // mmap promises only ordinary page alignment, so one huge page more is mapped and the excess
    // cut off. For 4 MB landing at address 3 MB, 6 MB are mapped, the first 1 MB and the last 1 MB
    // are returned, and 4 MB to 8 MB remain.
    const size_t len = bytes + kHugePage;
    void* p = mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const auto base = reinterpret_cast<uintptr_t>(p);
    const uintptr_t at = (base + kHugePage - 1) & ~(kHugePage - 1);
    if (at > base) munmap(p, at - base);
    if (base + len > at + bytes) munmap(reinterpret_cast<void*>(at + bytes), base + len - at - bytes);
    // Only a hint: its result is ignored, because the mapping works with ordinary pages as well.
    madvise(reinterpret_cast<void*>(at), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(at);
}
}  // namespace

// Returns a chunk not yet linked into the list. A failed mapping falls back to the heap, and
// `mapped` records which way the destructor has to free it.
Arena::Chunk* Arena::NewChunk(size_t bytes) {
    static_assert(sizeof(Chunk) <= kChunkHeader);
    const size_t total = kChunkHeader + bytes;
    Chunk* c = nullptr;
    if (total >= kMapFrom) {
        // munmap needs the full mapped length, so size holds the rounded value. The chunk may thus
        // be larger than asked for, and Grow uses all of it by taking the end from size.
        const size_t len = (total + kHugePage - 1) & ~(kHugePage - 1);
        if (void* p = MapAligned(len)) {
            c = static_cast<Chunk*>(p);
            c->mapped = true;
            c->size = len;
        }
    }
    if (!c) {
        c = static_cast<Chunk*>(std::malloc(total));
        if (!c) throw std::bad_alloc();
        c->mapped = false;
        c->size = total;
    }
    c->next = nullptr;
    reserved_ += c->size;
    return c;
}

// Frees the chunks without running destructors for what lies in them, so nothing stored in an
// arena may own memory outside it.
Arena::~Arena() {
    for (Chunk* c = chunks_; c;) {
        Chunk* next = c->next;
        if (c->mapped) munmap(c, c->size);
        else std::free(c);
        c = next;
    }
}

void Arena::Reserve(size_t bytes) {
    // Allocates nothing, only sets the size of the next chunk. The header is subtracted so that
    // header and data together fill exactly two huge pages.
    if (bytes >= kMapFrom) next_ = kMappedChunk - kChunkHeader;
    else next_ = std::max(next_, std::min(bytes, kMaxHeapChunk));
}

void* Arena::Grow(size_t bytes) {
    // A large block gets a chunk of its own behind the current one, so the
    // space left in the current chunk stays in use.
    if (bytes > next_ / 4 && chunks_) {
        Chunk* c = NewChunk(bytes);
        // Linked second: the head of the list must stay the chunk that cur_ and end_ point into.
        c->next = chunks_->next;
        chunks_->next = c;
        return reinterpret_cast<char*>(c) + kChunkHeader;
    }
    // An arena that has grown to 1 MB in small steps switches to mapped chunks as well.
    if (reserved_ >= kMapFrom) next_ = kMappedChunk - kChunkHeader;
    Chunk* c = NewChunk(std::max(next_, bytes));
    c->next = chunks_;
    chunks_ = c;
    cur_ = reinterpret_cast<char*>(c) + kChunkHeader;
    end_ = reinterpret_cast<char*>(c) + c->size;
    // Heap chunks double up to 64 KB; the size for mapped chunks is above that limit and stays as
    // it is.
    if (next_ < kMaxHeapChunk) next_ = std::min(next_ * 2, kMaxHeapChunk);
    void* p = cur_;
    // Rounded up to 8, so a request for 13 bytes uses 16 and the next block starts aligned.
    cur_ += (bytes + 7) & ~size_t(7);
    return p;
}

void Arena::Take(Arena& other) {
    // Only list links change. The blocks stay where they are, so cells pointing into the other
    // arena remain valid under the new owner.
    if (!other.chunks_) return;
    Chunk* last = other.chunks_;
    while (last->next) last = last->next;
    if (chunks_) {
        // Behind the current chunk, which stays the one allocations come from.
        last->next = chunks_->next;
        chunks_->next = other.chunks_;
    } else {
        last->next = nullptr;
        chunks_ = other.chunks_;
        cur_ = other.cur_;
        end_ = other.end_;
    }
    reserved_ += other.reserved_;
    // The source must be left empty, or its destructor would free chunks that now belong here.
    other.chunks_ = nullptr;
    other.cur_ = other.end_ = nullptr;
    other.reserved_ = 0;
}


// A document joined into another holds a reference to it: freeing one may
// free the next, so the chain is released in a loop, not by recursion.
void Doc::Release() {
    Doc* d = this;
    while (d && d->refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // Read before the delete. The reference d held on the next document is then dropped by the
        // next round of the loop.
        Doc* next = d->into_;
        delete d;
        d = next;
    }
}

Doc* Doc::FindRoot() {
    // Needs into_ to be set, so it is only for a document that has been joined into another. It
    // also shortens the chain: every document passed then points straight at the root.
    Doc* root = into_;
    while (root->into_) root = root->into_;
    // The reference each document held to the next one is handed on while
    // the walk is on it, so the document walked stays alive until it is left.
    Doc* held = nullptr;
    for (Doc* d = this; d->into_ && d->into_ != root;) {
        Doc* next = d->into_;
        // For a -> b -> c -> root, a is redirected first and its old reference to b is kept in
        // held. b is then redirected in turn, and only after that is b released, which may delete
        // it; c follows the same way after the loop.
        root->AddRef();
        d->into_ = root;
        if (held) held->Release();
        held = next;
        d = next;
    }
    if (held) held->Release();
    return root;
}

void Doc::Join(Doc* a, Doc* b) {
    Doc* ra = a->Root();
    Doc* rb = b->Root();
    // Already one document; taking an arena into itself would corrupt the chunk list.
    if (ra == rb) return;
    // The smaller arena moves into the larger one: a value shared by many
    // new documents in turn does not move its chunks every time.
    if (ra->arena_.BytesReserved() < rb->arena_.BytesReserved()) std::swap(ra, rb);
    ra->arena_.Take(rb->arena_);
    rb->into_ = ra;
    // This reference belongs to rb->into_ and is dropped in Release when rb goes.
    ra->AddRef();
}

// ---- Node ------------------------------------------------------------------------

namespace {
NodePtr RootView(Doc* d, const Val& v) { return NodePtr(new Node(DocRef(d), v)); }
}  // namespace

NodePtr Node::NewNull() { return RootView(Doc::New(), Val()); }
NodePtr Node::NewBool(bool v) { return RootView(Doc::New(), BoolCell(v)); }
NodePtr Node::NewInt(int64_t v) { return RootView(Doc::New(), IntCell(v)); }
NodePtr Node::NewDouble(double v) { return RootView(Doc::New(), DoubleCell(v)); }
NodePtr Node::NewString(const std::string& v) {
    Doc* d = Doc::New();
    // Holds the document while the cell is made, so that an exception from StringCell releases it.
    DocRef keep(d);
    return RootView(d, StringCell(d->Storage(), v.data(), v.size()));
}
NodePtr Node::NewObject() {
    Doc* d = Doc::New();
    DocRef keep(d);
    return RootView(d, ContainerCell(d->Storage(), tObject, 1));
}
NodePtr Node::NewArray() {
    Doc* d = Doc::New();
    DocRef keep(d);
    return RootView(d, ContainerCell(d->Storage(), tArray, 1));
}

int32_t Node::QueryInterface(const rtl::TGUID& iid, void** obj) {
    if (iid == IID_ISuperObject) {
        *obj = static_cast<ISuperObject*>(this);
        AddRef();
        return rtl::S_OK;
    }
    // The array interface is offered only when the value is an array; the object interface is
    // there for every value, scalars included.
    if (iid == IID_ISuperArray && v_.type == tArray) {
        *obj = static_cast<ISuperArray*>(this);
        AddRef();
        return rtl::S_OK;
    }
    return TInterfacedObject::QueryInterface(iid, obj);
}

// Null for a null pointer and for an ISuperObject that is implemented by some other class.
Node* Node::From(ISuperObject* o) { return o ? dynamic_cast<Node*>(o) : nullptr; }

const Val* Node::Item(const Val& v, int index) {
    if (v.type != tArray || index < 0 || static_cast<uint32_t>(index) >= v.c->count) return nullptr;
    return &v.c->values()[index];
}

const Val* Node::Resolve(const std::string& path) const {
    // Returns the cell in place, not a copy, so the pointer must not be used after an insertion
    // into the container, which may move its table. A missing step gives null, while a malformed
    // path throws.
    const Val* cur = &v_;
    Arena& a = doc_->Storage();
    for (const Segment& s : SplitPath(path)) {
        if (s.isIndex) {
            // An index beyond int counts as missing; a plain cast could turn it into a valid one.
            cur = s.index > std::numeric_limits<int>::max() ? nullptr : Item(*cur, static_cast<int>(s.index));
        } else {
            if (cur->type != tObject) return nullptr;
            long at = FindMember(cur->c, &a, s.name, NameHash(s.name.data(), s.name.size()));
            cur = at < 0 ? nullptr : &cur->c->members()[at].value;
        }
        if (!cur) return nullptr;
    }
    return cur;
}

NodePtr Node::Member(const std::string& name) const {
    // The name is taken literally, not as a path, so this also finds names with dots or brackets.
    // A member that is JSON null gives a node, a missing one an empty pointer.
    if (v_.type != tObject) return {};
    long at = FindMember(v_.c, &doc_->Storage(), name, NameHash(name.data(), name.size()));
    return at < 0 ? NodePtr() : View(v_.c->members()[at].value);
}

NodePtr Node::Item(int index) const {
    const Val* v = Item(v_, index);
    return v ? View(*v) : NodePtr();
}

std::vector<std::pair<std::string, NodePtr>> Node::members() const {
    std::vector<std::pair<std::string, NodePtr>> out;
    if (v_.type != tObject) return out;
    out.reserve(v_.c->count);
    for (uint32_t k = 0; k < v_.c->count; ++k) {
        const json::Member& m = v_.c->members()[k];
        out.emplace_back(std::string(m.Name()), View(m.value));
    }
    return out;
}

std::vector<NodePtr> Node::items() const {
    std::vector<NodePtr> out;
    if (v_.type != tArray) return out;
    out.reserve(v_.c->count);
    for (uint32_t k = 0; k < v_.c->count; ++k) out.push_back(View(v_.c->values()[k]));
    return out;
}

Val Node::MakeString(const std::string& s) { return StringCell(doc_->Storage(), s.data(), s.size()); }

Val Node::Adopt(ISuperObject* value) {
    // A null pointer is stored as JSON null.
    if (!value) return Val();
    Node* n = From(value);
    NodePtr parsed;
    if (!n) {
        std::string err;
        // Another implementation of the interface has no cells to share, so its value is taken
        // through its JSON text and becomes an independent copy.
        parsed = Parse(value->AsJSon(), &err);
        if (!parsed) throw rtl::Exception(err);
        n = parsed.get();
    }
    // Without the join the returned cell would point into an arena that may be freed before this
    // document. The container itself is shared, so later changes through `value` show up here too.
    Doc::Join(doc_.get(), n->doc_.get());
    return n->v_;
}

void Node::PutMember(const std::string& name, const NodePtr& value) {
    if (v_.type != tObject) throw rtl::Exception("JSON值不是对象");
    Val v = value ? Adopt(value.get()) : Val();
    // Has to precede the store: a container placed inside itself would make every recursive walk
    // endless.
    Place(v_.c, v);
    PutMemberCell(v_.c, doc_->Storage(), name, v);
}

void Node::AppendCell(const Val& v) {
    if (v_.type != tArray) throw rtl::Exception("只能向JSON数组添加元素");
    Place(v_.c, v);
    AppendItem(v_.c, doc_->Storage(), v);
}

void Node::Append(const NodePtr& value) { AppendCell(value ? Adopt(value.get()) : Val()); }

void Node::Store(const std::string& path, const Val& value) {
    std::vector<Segment> segs = SplitPath(path);
    if (segs.empty()) throw rtl::Exception("JSON路径为空，无法写入");
    if (segs.size() > static_cast<size_t>(kMaxDepth)) TooDeep();
    Arena& a = doc_->Storage();
    // A copy of the cell is enough to walk with, since its container is shared and changes made
    // through cur.c reach the document.
    Val cur = v_;
    bool checked = false;
    for (size_t k = 0; k + 1 < segs.size(); ++k) {
        const Segment& s = segs[k];
        if (s.isIndex) {
            const Val* next = Item(cur, static_cast<int>(std::min<long>(s.index, std::numeric_limits<int>::max())));
            // Missing objects on the way are created, but missing array elements are not:
            // "list[3].x" needs the element to exist. An existing member that is not an object,
            // even null, is an error too and is not replaced.
            if (!next) throw rtl::Exception("JSON路径[" + path + "]中的数组下标不存在");
            cur = *next;
        } else {
            if (cur.type != tObject) throw rtl::Exception("JSON路径[" + path + "]经过的值不是对象");
            long at = FindMember(cur.c, &a, s.name, NameHash(s.name.data(), s.name.size()));
            if (at >= 0) {
                cur = cur.c->members()[at].value;
            } else {
                // The objects made from here on must all be kept: check
                // the rest of the path and the value before making one.
                if (!checked) {
                    for (size_t j = k + 1; j < segs.size(); ++j)
                        if (segs[j].isIndex) throw rtl::Exception("JSON路径[" + path + "]的下标用在了非数组上");
                    // For path a.b.c with a missing, k is 0 and below is 3: a and b will be
                    // created one and two levels under cur.c, and the value goes into b.
                    CheckPlace(cur.c, value, static_cast<int>(segs.size() - k));
                    checked = true;
                }
                Val created = ContainerCell(a, tObject, static_cast<uint16_t>(cur.c->depth + 1));
                // Linked in at once. A new object is empty, so the remaining names are missing as
                // well and are created in the same way without a second check.
                PutMemberCell(cur.c, a, s.name, created);
                cur = created;
            }
        }
    }
    const Segment& last = segs.back();
    if (last.isIndex) {
        if (cur.type != tArray) throw rtl::Exception("JSON路径[" + path + "]的下标用在了非数组上");
        Container* c = cur.c;
        // An index equal to the length appends; anything beyond would leave a gap and throws.
        if (static_cast<size_t>(last.index) > c->count) throw rtl::Exception("JSON路径[" + path + "]中的数组下标越界");
        Place(c, value);
        if (static_cast<size_t>(last.index) < c->count) c->values()[last.index] = value;
        else AppendItem(c, a, value);
    } else {
        if (cur.type != tObject) throw rtl::Exception("JSON路径[" + path + "]经过的值不是对象");
        Place(cur.c, value);
        PutMemberCell(cur.c, a, last.name, value);
    }
}

// Text for reading, not JSON: strings come without quotes and null as an empty string. Containers
// are given as compact JSON.
std::string Node::TextOf(const Val& v) {
    switch (v.type) {
    case tNull: return {};
    case tBool: return v.b ? "true" : "false";
    case tInt: return std::to_string(v.i);
    case tDouble: return DoubleText(v.d);
    case tString: return std::string(v.Str());
    default: return Write(v, false, false);
    }
}

int64_t Node::IntOf(const Val* v) {
    if (!v) return 0;
    switch (v->type) {
    case tBool: return v->b ? 1 : 0;
    case tInt: return v->i;
    case tDouble:
        // Casting a double outside the range of int64_t is undefined, so values from 9.2e18 on,
        // just under 2^63, give 0. Others lose their fraction towards zero.
        if (!std::isfinite(v->d) || std::fabs(v->d) >= 9.2e18) return 0;
        return static_cast<int64_t>(v->d);
    case tString: {
        std::string s(v->Str());
        int64_t i;
        // Tried first because a double would lose digits of large integers. "12.7" and "1e3" fail
        // here and give 12 and 1000 by way of the double.
        if (ParseInt64(s, i)) return i;
        double d;
        if (ParseDouble(s, d) && std::isfinite(d) && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
        return 0;
    }
    default: return 0;
    }
}

bool Node::BoolOf(const Val* v) {
    if (!v) return false;
    switch (v->type) {
    case tBool: return v->b;
    case tInt: return v->i != 0;
    case tDouble: return v->d != 0;
    case tString: {
        std::string s(v->Str());
        // Text is true if it is "true" in any case or a number other than zero; "0", "yes" and an
        // empty text are false.
        if (rtl::SameText(rtl::Trim(s), "true")) return true;
        double d;
        return ParseDouble(s, d) && d != 0;
    }
    default: return false;
    }
}

double Node::DoubleOf(const Val* v) {
    if (!v) return 0;
    switch (v->type) {
    case tBool: return v->b ? 1 : 0;
    // Integers beyond 2^53 may be rounded.
    case tInt: return static_cast<double>(v->i);
    case tDouble: return v->d;
    case tString: {
        double d;
        return ParseDouble(std::string(v->Str()), d) ? d : 0;
    }
    default: return 0;
    }
}

std::string Node::S(const std::string& path) {
    const Val* v = Resolve(path);
    return v ? TextOf(*v) : std::string();
}
int64_t Node::I(const std::string& path) { return IntOf(Resolve(path)); }
bool Node::B(const std::string& path) { return BoolOf(Resolve(path)); }
double Node::D(const std::string& path) { return DoubleOf(Resolve(path)); }
// Unlike D, this converts nothing: a string such as "5" or a boolean gives false, and then `value`
// is left untouched.
bool Node::TryD(const std::string& path, double& value) {
    const Val* v = nullptr;
    if (path.empty() || path.find_first_of(".[") != std::string::npos) {
        v = Resolve(path);
    } else if (v_.type == tObject) {
        // One member name, looked up without splitting the path. A row-sized
        // object is scanned in place: building its member index for one read
        // costs more than the scan.
        Arena* index = v_.c->count > 64 ? &doc_->Storage() : nullptr;
        const long at = FindMember(v_.c, index, path, NameHash(path.data(), path.size()));
        if (at >= 0) v = &v_.c->members()[at].value;
    }
    if (!v || (v->type != tInt && v->type != tDouble)) return false;
    value = v->type == tInt ? static_cast<double>(v->i) : v->d;
    return true;
}
rtl::ComPtr<ISuperObject> Node::O(const std::string& path) {
    // Any type is returned, JSON null included; an empty pointer means the path does not exist.
    // The result is a view, so changing a container through it changes this document.
    const Val* v = Resolve(path);
    return v ? rtl::ComPtr<ISuperObject>(View(*v).get()) : rtl::ComPtr<ISuperObject>();
}
rtl::ComPtr<ISuperArray> Node::A(const std::string& path) {
    const Val* v = Resolve(path);
    return v && v->type == tArray ? rtl::ComPtr<ISuperArray>(View(*v).get()) : rtl::ComPtr<ISuperArray>();
}
// A member whose value is JSON null does exist.
bool Node::Exists(const std::string& path) { return Resolve(path) != nullptr; }

void Node::SetS(const std::string& path, const std::string& value) { Store(path, MakeString(value)); }
void Node::SetI(const std::string& path, int64_t value) { Store(path, IntCell(value)); }
void Node::SetB(const std::string& path, bool value) { Store(path, BoolCell(value)); }
void Node::SetD(const std::string& path, double value) { Store(path, DoubleCell(value)); }
void Node::SetNull(const std::string& path) { Store(path, Val()); }
// Adopt runs before Store asks for the arena. That order is needed because a join can move this
// document's storage to another root.
void Node::SetO(const std::string& path, ISuperObject* value) { Store(path, Adopt(value)); }

bool Node::Delete(const std::string& path) {
    std::vector<Segment> segs = SplitPath(path);
    // An empty path names the value itself, which cannot be removed from within. Missing steps
    // also give false, but a malformed path throws.
    if (segs.empty()) return false;
    Arena& a = doc_->Storage();
    const Val* parent = &v_;
    for (size_t k = 0; k + 1 < segs.size() && parent; ++k) {
        const Segment& s = segs[k];
        if (s.isIndex) {
            parent = Item(*parent, static_cast<int>(std::min<long>(s.index, std::numeric_limits<int>::max())));
        } else if (parent->type != tObject) {
            parent = nullptr;
        } else {
            long at = FindMember(parent->c, &a, s.name, NameHash(s.name.data(), s.name.size()));
            parent = at < 0 ? nullptr : &parent->c->members()[at].value;
        }
    }
    if (!parent) return false;
    const Segment& last = segs.back();
    if (last.isIndex) {
        if (parent->type != tArray || last.index > std::numeric_limits<int>::max()) return false;
        // The view shares the container, so deleting by index through it changes this document.
        return View(*parent)->Delete(static_cast<int>(last.index));
    }
    if (parent->type != tObject) return false;
    Container* c = parent->c;
    long at = FindMember(c, &a, last.name, NameHash(last.name.data(), last.name.size()));
    if (at < 0) return false;
    std::memmove(c->members() + at, c->members() + at + 1, (c->count - at - 1) * sizeof(json::Member));
    --c->count;
    // Every member behind the removed one has moved down by one, so the positions in the index are
    // wrong; the next indexed look-up rebuilds it.
    c->index = nullptr;
    return true;
}

// Counts object members only; an array gives 0 here and its size through Length.
int Node::Count() { return v_.type == tObject ? static_cast<int>(v_.c->count) : 0; }
std::string Node::NameAt(int index) {
    if (v_.type != tObject || index < 0 || static_cast<uint32_t>(index) >= v_.c->count) return {};
    return std::string(v_.c->members()[index].Name());
}
rtl::ComPtr<ISuperObject> Node::ValueAt(int index) {
    if (v_.type != tObject || index < 0 || static_cast<uint32_t>(index) >= v_.c->count) return {};
    return rtl::ComPtr<ISuperObject>(View(v_.c->members()[index].value).get());
}
std::vector<std::string> Node::Names() {
    std::vector<std::string> out;
    if (v_.type == tObject) {
        out.reserve(v_.c->count);
        for (uint32_t k = 0; k < v_.c->count; ++k) out.emplace_back(v_.c->members()[k].Name());
    }
    return out;
}

rtl::ComPtr<ISuperArray> Node::AsArray() {
    return v_.type == tArray ? rtl::ComPtr<ISuperArray>(this) : rtl::ComPtr<ISuperArray>();
}
std::string Node::AsJSon(bool indent, bool escapeNonAscii) { return Write(v_, indent, escapeNonAscii); }
rtl::ComPtr<ISuperObject> Node::Clone() { return rtl::ComPtr<ISuperObject>(DeepCopy().get()); }

NodePtr Node::DeepCopy() const {
    Doc* d = Doc::New();
    DocRef keep(d);
    // The copy is a document of its own starting at depth 1; neither side sees later changes of
    // the other.
    return RootView(d, CopyCell(v_, d->Storage(), 1));
}

int Node::Length() { return v_.type == tArray ? static_cast<int>(v_.c->count) : 0; }
rtl::ComPtr<ISuperObject> Node::O(int index) {
    const Val* v = Item(v_, index);
    return v ? rtl::ComPtr<ISuperObject>(View(*v).get()) : rtl::ComPtr<ISuperObject>();
}
std::string Node::S(int index) {
    const Val* v = Item(v_, index);
    return v ? TextOf(*v) : std::string();
}
rtl::ComPtr<ISuperArray> Node::A(int index) {
    const Val* v = Item(v_, index);
    return v && v->type == tArray ? rtl::ComPtr<ISuperArray>(View(*v).get()) : rtl::ComPtr<ISuperArray>();
}
void Node::Add(ISuperObject* value) {
    // Tested before Adopt, so that a refused call does not join the two documents.
    if (v_.type != tArray) throw rtl::Exception("只能向JSON数组添加元素");
    AppendCell(Adopt(value));
}
void Node::AddS(const std::string& value) { AppendCell(MakeString(value)); }
void Node::AddI(int64_t value) { AppendCell(IntCell(value)); }
void Node::AddB(bool value) { AppendCell(BoolCell(value)); }
void Node::AddD(double value) { AppendCell(DoubleCell(value)); }
bool Node::Put(int index, ISuperObject* value) {
    // An index equal to the length appends. Only a bad index or a value that is not an array gives
    // false; a cycle or excessive depth throws.
    if (v_.type != tArray || index < 0 || static_cast<uint32_t>(index) > v_.c->count) return false;
    Val v = Adopt(value);
    Place(v_.c, v);
    if (static_cast<uint32_t>(index) == v_.c->count) AppendItem(v_.c, doc_->Storage(), v);
    else v_.c->values()[index] = v;
    return true;
}
bool Node::Delete(int index) {
    if (v_.type != tArray || index < 0 || static_cast<uint32_t>(index) >= v_.c->count) return false;
    Container* c = v_.c;
    // Closes the gap and keeps the order. Arrays have no name index to drop.
    std::memmove(c->values() + index, c->values() + index + 1, (c->count - index - 1) * sizeof(Val));
    --c->count;
    return true;
}
void Node::Clear() {
    if (v_.IsContainer()) {
        // The table keeps its capacity for new items. Every node sharing the container sees it
        // empty, and the index must go because its slots name members that are no longer there.
        v_.c->count = 0;
        v_.c->index = nullptr;
    }
}

// ---- free functions ----------------------------------------------------------------

NodePtr Parse(std::string_view text, std::string* error) {
    Doc* d = Doc::New();
    // Keeps the document alive during the parse and frees it, with all cells read so far, when the
    // parse fails.
    DocRef keep(d);
    Arena& a = d->Storage();
    // Most documents need a little less than their text; a large text starts
    // with one chunk of that size, a small one with the arena's own steps.
    if (text.size() > 4096) a.Reserve(text.size());
    try {
        Reader r(text, a);
        Val v = r.Run();
        // On success the error text is emptied, so a caller may reuse the same string.
        if (error) error->clear();
        return RootView(d, v);
    } catch (ParseError& e) {
        // The failed parse gives an empty pointer, with the reason in *error if the caller wants
        // it.
        if (error) *error = std::move(e.text);
        return {};
    }
}

std::string Write(const Val& v, bool indent, bool escapeNonAscii) {
    std::string out;
    Writer(out, indent, escapeNonAscii).Value(v, 0);
    return out;
}

std::string DoubleText(double d) {
    // Not a number JSON can show; Writer tests for this itself and writes null, while TextOf
    // passes the empty text on.
    if (!std::isfinite(d)) return {};
    // The shortest digits that read back as d, laid out as 1234.5, 0.00012,
    // 1e30 or 1.5e-7 with ".0" behind an integral value.
    char sci[40];
    // 1234.5 gives 1.2345e+03, from which digits becomes 12345 and exp10 becomes 3.
    auto r = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific);
    std::string_view t(sci, static_cast<size_t>(r.ptr - sci));
    std::string out;
    if (!t.empty() && t[0] == '-') {
        out += '-';
        t.remove_prefix(1);
    }
    size_t epos = t.find('e');
    std::string digits;
    for (char c : t.substr(0, epos))
        if (c != '.') digits += c;
    int exp10 = 0;
    // from_chars rejects a plus sign, so it is stepped over; a minus is read as part of the
    // number.
    std::from_chars(t.data() + epos + 1 + (t[epos + 1] == '+' ? 1 : 0), t.data() + t.size(), exp10);
    // Zero has no leading digit to place, so it is handled apart; the sign is kept and -0.0 stays
    // "-0.0".
    if (digits == "0") return out + "0.0";
    const int length = static_cast<int>(digits.size());
    const int kk = exp10 + 1;  // 10^(kk-1) <= |d| < 10^kk
    const int k = kk - length;
    if (k >= 0 && kk <= 21) {
        // 100 has digits 1 and kk 3, hence two zeros. 1e20 is still written out in full, while
        // 1e21 has kk 22 and takes the exponent form.
        out += digits;
        out.append(static_cast<size_t>(k), '0');
        // Without this the reader would take the text for an integer, and the value would change
        // type on a round trip.
        out += ".0";
    } else if (kk > 0 && kk <= 21) {
        // The point falls inside the digits: 12345 with kk 4 gives 1234.5.
        out += digits.substr(0, static_cast<size_t>(kk));
        out += '.';
        out += digits.substr(static_cast<size_t>(kk));
    } else if (kk > -6 && kk <= 0) {
        // 0.00012 has digits 12 and kk -3, so three zeros follow the point. 0.000001 is the
        // smallest power of ten written this way.
        out += "0.";
        out.append(static_cast<size_t>(-kk), '0');
        out += digits;
    } else {
        // One digit stands before the point: 1.5e-7 has kk -6, and kk - 1 restores the exponent
        // -7. A single digit gets no point, as in 1e30.
        out += digits[0];
        if (length > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += std::to_string(kk - 1);
    }
    return out;
}

}  // namespace servicelib::json
