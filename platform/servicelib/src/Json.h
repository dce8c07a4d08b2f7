#pragma once
// The JSON values behind ISuperObject/ISuperArray.
//
// A document owns one arena: every value, string and member table of the
// document is allocated in it and the whole arena is freed at once when the
// last interface of the document is released. Values are 16-byte cells
// (`Val`); an object or array cell points to its `Container`, which stays in
// place while the container grows, so a container is shared by every cell
// and view that points to it. The interface objects handed out (`Node`) are
// small views: a reference to the document and a copy of the cell.
//
// Storing a value of one document into another joins the two: the second
// document's arena moves into the first one's, and the second forwards to
// the first from then on, so shared values stay shared and are freed with
// the joined document.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <servicelib/SuperObject.h>

namespace servicelib::json {

// Containers nest at most this deep, in read text and in stored values.
constexpr int kMaxDepth = 512;

// ---- storage ------------------------------------------------------------------

class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena();

    void* Alloc(size_t bytes) {
        bytes = (bytes + 7) & ~size_t(7);
        if (static_cast<size_t>(end_ - cur_) < bytes) return Grow(bytes);
        void* p = cur_;
        cur_ += bytes;
        return p;
    }
    // A copy of the bytes in the arena.
    const char* Copy(const char* s, size_t n) {
        char* p = static_cast<char*>(Alloc(n));
        if (n) std::memcpy(p, s, n);
        return p;
    }
    // Size of the next chunk the arena takes (a reader sets it from the text).
    void Reserve(size_t bytes);
    // Moves every chunk of `other` into this arena.
    void Take(Arena& other);
    size_t BytesReserved() const { return reserved_; }

private:
    struct Chunk {
        Chunk* next;
        size_t size;  // with this header
        bool mapped;
    };
    Chunk* NewChunk(size_t bytes);
    void* Grow(size_t bytes);

    Chunk* chunks_ = nullptr;
    char* cur_ = nullptr;
    char* end_ = nullptr;
    size_t next_ = 256;
    size_t reserved_ = 0;
};

struct Container;

// One value: 16 bytes. Strings of up to 8 bytes are held in the cell itself.
struct Val {
    static constexpr uint32_t kInline = 8;
    uint8_t type = static_cast<uint8_t>(TSuperType::stNull);
    uint8_t pad[3] = {};
    uint32_t len = 0;  // string length
    union {
        int64_t i = 0;
        bool b;
        double d;
        const char* s;
        char inl[kInline];
        Container* c;
    };

    TSuperType Type() const { return static_cast<TSuperType>(type); }
    bool IsContainer() const { return type == uint8_t(TSuperType::stObject) || type == uint8_t(TSuperType::stArray); }
    std::string_view Str() const { return {len <= kInline ? inl : s, len}; }
};
static_assert(sizeof(Val) == 16);

// A member name (up to 8 bytes held inline) with its hash, and its value.
struct Member {
    union {
        const char* s;
        char inl[Val::kInline];
    };
    uint32_t len;
    uint32_t hash;
    Val value;
    std::string_view Name() const { return {len <= Val::kInline ? inl : s, len}; }
};
static_assert(sizeof(Member) == 32);

// The items of an object (Member) or an array (Val). It does not move, so
// every cell that points to it shares it; its items move when it grows.
struct Container {
    uint32_t count = 0;
    uint32_t cap = 0;
    void* items = nullptr;
    uint32_t* index = nullptr;  // member positions by hash (large objects), built on demand
    uint32_t indexCap = 0;
    uint16_t depth = 0;  // the deepest level it has been stored at
    Member* members() const { return static_cast<Member*>(items); }
    Val* values() const { return static_cast<Val*>(items); }
};

// A document: the arena and the reference count of the views into it.
class Doc {
public:
    static Doc* New() { return new Doc; }
    void AddRef() { refs_.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    // The document that holds the arena (itself unless joined into another).
    Doc* Root() { return into_ ? FindRoot() : this; }
    Arena& Storage() { return Root()->arena_; }
    // Joins two documents; afterwards both have one root.
    static void Join(Doc* a, Doc* b);

private:
    Doc() = default;
    ~Doc() = default;
    // Walks to the root and points every document on the way straight at it.
    Doc* FindRoot();
    std::atomic<int32_t> refs_{0};
    Doc* into_ = nullptr;  // holds a reference
    Arena arena_;
};

class DocRef {
public:
    DocRef() = default;
    explicit DocRef(Doc* d) : d_(d) { if (d_) d_->AddRef(); }
    DocRef(const DocRef& o) : DocRef(o.d_) {}
    DocRef& operator=(DocRef o) { std::swap(d_, o.d_); return *this; }
    ~DocRef() { if (d_) d_->Release(); }
    Doc* get() const { return d_; }
    Doc* operator->() const { return d_; }

private:
    Doc* d_ = nullptr;
};

// ---- views --------------------------------------------------------------------

class Node;
using NodePtr = rtl::ComPtr<Node>;

class Node final : public rtl::TInterfacedObject, public ISuperObject, public ISuperArray {
public:
    Node(DocRef doc, const Val& v) : doc_(std::move(doc)), v_(v) {}

    static NodePtr NewNull();
    static NodePtr NewBool(bool v);
    static NodePtr NewInt(int64_t v);
    static NodePtr NewDouble(double v);
    static NodePtr NewString(const std::string& v);
    static NodePtr NewObject();
    static NodePtr NewArray();

    int32_t QueryInterface(const rtl::TGUID& iid, void** obj) override;

    // ISuperObject
    TSuperType DataType() override { return v_.Type(); }
    std::string S(const std::string& path) override;
    int64_t I(const std::string& path) override;
    bool B(const std::string& path) override;
    double D(const std::string& path) override;
    bool TryD(const std::string& path, double& value) override;
    rtl::ComPtr<ISuperObject> O(const std::string& path) override;
    rtl::ComPtr<ISuperArray> A(const std::string& path) override;
    bool Exists(const std::string& path) override;
    void SetS(const std::string& path, const std::string& value) override;
    void SetI(const std::string& path, int64_t value) override;
    void SetB(const std::string& path, bool value) override;
    void SetD(const std::string& path, double value) override;
    void SetNull(const std::string& path) override;
    void SetO(const std::string& path, ISuperObject* value) override;
    bool Delete(const std::string& path) override;
    int Count() override;
    std::string NameAt(int index) override;
    rtl::ComPtr<ISuperObject> ValueAt(int index) override;
    std::vector<std::string> Names() override;
    std::string AsString() override { return TextOf(v_); }
    int64_t AsInteger() override { return IntOf(&v_); }
    bool AsBoolean() override { return BoolOf(&v_); }
    double AsDouble() override { return DoubleOf(&v_); }
    rtl::ComPtr<ISuperArray> AsArray() override;
    std::string AsJSon(bool indent = false, bool escapeNonAscii = false) override;
    rtl::ComPtr<ISuperObject> Clone() override;

    // ISuperArray
    int Length() override;
    rtl::ComPtr<ISuperObject> O(int index) override;
    std::string S(int index) override;
    int64_t I(int index) override { return IntOf(Item(v_, index)); }
    bool B(int index) override { return BoolOf(Item(v_, index)); }
    double D(int index) override { return DoubleOf(Item(v_, index)); }
    rtl::ComPtr<ISuperArray> A(int index) override;
    void Add(ISuperObject* value) override;
    void AddS(const std::string& value) override;
    void AddI(int64_t value) override;
    void AddB(bool value) override;
    void AddD(double value) override;
    bool Put(int index, ISuperObject* value) override;
    bool Delete(int index) override;
    void Clear() override;
    rtl::ComPtr<ISuperObject> AsObject() override { return rtl::ComPtr<ISuperObject>(this); }

    // Direct access for the service library.
    TSuperType type() const { return v_.Type(); }
    const Val& cell() const { return v_; }
    Doc* doc() const { return doc_.get(); }
    std::string stringValue() const { return v_.type == uint8_t(TSuperType::stString) ? std::string(v_.Str()) : std::string(); }
    // Members and items as views (copies of the lists).
    std::vector<std::pair<std::string, NodePtr>> members() const;
    std::vector<NodePtr> items() const;
    // Sets (replacing, keeping its place) or appends a member.
    void PutMember(const std::string& name, const NodePtr& value);
    NodePtr Member(const std::string& name) const;
    void Append(const NodePtr& value);
    NodePtr Item(int index) const;
    NodePtr DeepCopy() const;

    static std::string TextOf(const Val& v);
    static std::string TextOf(const Node* n) { return n ? TextOf(n->v_) : std::string(); }
    static int64_t IntOf(const Val* v);
    static bool BoolOf(const Val* v);
    static double DoubleOf(const Val* v);

    // The view of an ISuperObject made by this library (none for foreign ones).
    static Node* From(ISuperObject* o);

private:
    ~Node() override = default;
    NodePtr View(const Val& v) const { return NodePtr(new Node(doc_, v)); }
    static const Val* Item(const Val& v, int index);
    const Val* Resolve(const std::string& path) const;
    void Store(const std::string& path, const Val& value);
    // The cell of `value` ready to be stored in this document.
    Val Adopt(ISuperObject* value);
    Val MakeString(const std::string& s);
    void AppendCell(const Val& v);

    DocRef doc_;
    Val v_;
};

// Reads JSON: strict text and the lenient forms (unquoted member names,
// single quotes, trailing commas, comments) in one pass. None on error,
// with `error` set.
NodePtr Parse(std::string_view text, std::string* error = nullptr);
// Writes a value as JSON. Throws rtl::Exception on a text that is not UTF-8.
std::string Write(const Val& v, bool indent, bool escapeNonAscii);
// Text of a number as the writer puts it.
std::string DoubleText(double d);

}  // namespace servicelib::json
