#include "Json.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include <rapidjson/encodings.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <rtl/SysUtils.h>

namespace servicelib::json {

namespace {

constexpr size_t kIndexThreshold = 16;
constexpr int kMaxDepth = 512;

struct Segment {
    bool isIndex = false;
    std::string name;
    long index = 0;
};

std::vector<Segment> SplitPath(const std::string& path) {
    std::vector<Segment> out;
    size_t i = 0, n = path.size();
    while (i < n) {
        if (path[i] == '.') { ++i; continue; }
        if (path[i] == '[') {
            size_t close = path.find(']', i);
            if (close == std::string::npos) throw rtl::Exception("JSON路径格式错误：" + path);
            std::string digits = path.substr(i + 1, close - i - 1);
            long v = 0;
            auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
            if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size() || v < 0)
                throw rtl::Exception("JSON路径格式错误：" + path);
            Segment s;
            s.isIndex = true;
            s.index = v;
            out.push_back(std::move(s));
            i = close + 1;
            continue;
        }
        size_t end = i;
        while (end < n && path[end] != '.' && path[end] != '[') ++end;
        Segment s;
        s.name = path.substr(i, end - i);
        out.push_back(std::move(s));
        i = end;
    }
    return out;
}

bool ParseInt64(const std::string& text, int64_t& out) {
    std::string t = rtl::Trim(text);
    if (t.empty()) return false;
    const char* b = t.data();
    if (*b == '+') ++b;
    auto r = std::from_chars(b, t.data() + t.size(), out);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

bool ParseDouble(const std::string& text, double& out) {
    std::string t = rtl::Trim(text);
    if (t.empty()) return false;
    const char* b = t.data();
    if (*b == '+') ++b;
    auto r = std::from_chars(b, t.data() + t.size(), out);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// ---- writer -----------------------------------------------------------------

template <class W>
bool WriteValue(W& w, const Node* n) {
    switch (n->type()) {
    case TSuperType::stNull: return w.Null();
    case TSuperType::stBoolean: return w.Bool(n->boolValue());
    case TSuperType::stInt: return w.Int64(n->intValue());
    case TSuperType::stDouble:
        if (!std::isfinite(n->doubleValue())) return w.Null();
        return w.Double(n->doubleValue());
    case TSuperType::stString:
        return w.String(n->stringValue().data(), static_cast<rapidjson::SizeType>(n->stringValue().size()));
    case TSuperType::stObject:
        if (!w.StartObject()) return false;
        for (const auto& [k, v] : n->members()) {
            if (!w.Key(k.data(), static_cast<rapidjson::SizeType>(k.size()))) return false;
            if (!WriteValue(w, v.get())) return false;
        }
        return w.EndObject();
    case TSuperType::stArray:
        if (!w.StartArray()) return false;
        for (const auto& v : n->items())
            if (!WriteValue(w, v.get())) return false;
        return w.EndArray();
    }
    return false;
}

template <class Target>
bool WriteWith(const Node* n, bool indent, std::string& out) {
    rapidjson::GenericStringBuffer<Target> buf;
    bool ok;
    if (indent) {
        rapidjson::PrettyWriter<rapidjson::GenericStringBuffer<Target>, rapidjson::UTF8<>, Target> w(buf);
        w.SetIndent(' ', 2);
        ok = WriteValue(w, n);
    } else {
        rapidjson::Writer<rapidjson::GenericStringBuffer<Target>, rapidjson::UTF8<>, Target> w(buf);
        ok = WriteValue(w, n);
    }
    if (ok) out.assign(reinterpret_cast<const char*>(buf.GetString()), buf.GetSize());
    return ok;
}

// ---- strict reader over RapidJSON --------------------------------------------

struct Builder : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Builder> {
    NodePtr root;
    std::vector<Node*> stack;
    std::string key;

    bool Put(NodePtr v) {
        if (stack.empty()) {
            root = std::move(v);
            return true;
        }
        Node* top = stack.back();
        if (top->DataType() == TSuperType::stObject) top->PutMember(std::move(key), std::move(v));
        else top->Append(std::move(v));
        return true;
    }
    bool Null() { return Put(Node::NewNull()); }
    bool Bool(bool b) { return Put(Node::NewBool(b)); }
    bool Int(int i) { return Put(Node::NewInt(i)); }
    bool Uint(unsigned u) { return Put(Node::NewInt(u)); }
    bool Int64(int64_t i) { return Put(Node::NewInt(i)); }
    bool Uint64(uint64_t u) {
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Put(Node::NewDouble(static_cast<double>(u)));
        return Put(Node::NewInt(static_cast<int64_t>(u)));
    }
    bool Double(double d) { return Put(Node::NewDouble(d)); }
    bool String(const char* s, rapidjson::SizeType len, bool) { return Put(Node::NewString(std::string(s, len))); }
    bool Key(const char* s, rapidjson::SizeType len, bool) {
        key.assign(s, len);
        return true;
    }
    bool StartObject() { return Open(Node::NewObject()); }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool StartArray() { return Open(Node::NewArray()); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

    // A container starts: it joins its parent and takes the members that follow.
    bool Open(NodePtr n) {
        if (stack.size() >= static_cast<size_t>(kMaxDepth)) return false;
        Node* raw = n.get();
        Put(std::move(n));
        stack.push_back(raw);
        return true;
    }
    bool Close() {
        stack.pop_back();
        return true;
    }
};

// ---- lenient reader -------------------------------------------------------------

class Lenient {
public:
    explicit Lenient(const std::string& t) : p_(t.data()), b_(t.data()), e_(t.data() + t.size()) {}

    NodePtr Run(std::string& error) {
        try {
            Skip();
            NodePtr v = Value(0);
            Skip();
            if (p_ != e_) Fail("值之后有多余的内容");
            return v;
        } catch (const rtl::Exception& ex) {
            error = ex.Message();
            return {};
        }
    }

private:
    [[noreturn]] void Fail(const std::string& what) {
        throw rtl::Exception("JSON格式错误（位置 " + std::to_string(p_ - b_) + "）：" + what);
    }

    void Skip() {
        while (p_ < e_) {
            char c = *p_;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') { ++p_; continue; }
            if (c == '/' && p_ + 1 < e_ && p_[1] == '/') {
                while (p_ < e_ && *p_ != '\n') ++p_;
                continue;
            }
            if (c == '/' && p_ + 1 < e_ && p_[1] == '*') {
                const char* end = static_cast<const char*>(memmem(p_ + 2, e_ - p_ - 2, "*/", 2));
                if (!end) Fail("注释没有结束");
                p_ = end + 2;
                continue;
            }
            if (static_cast<unsigned char>(c) == 0xEF && e_ - p_ >= 3 && static_cast<unsigned char>(p_[1]) == 0xBB &&
                static_cast<unsigned char>(p_[2]) == 0xBF && p_ == b_) {  // BOM
                p_ += 3;
                continue;
            }
            break;
        }
    }

    bool Word(const char* w) {
        size_t n = std::strlen(w);
        if (static_cast<size_t>(e_ - p_) < n || std::memcmp(p_, w, n) != 0) return false;
        const char* after = p_ + n;
        if (after < e_ && (std::isalnum(static_cast<unsigned char>(*after)) || *after == '_')) return false;
        p_ = after;
        return true;
    }

    NodePtr Value(int depth) {
        if (depth > kMaxDepth) Fail("嵌套过深");
        if (p_ >= e_) Fail("缺少值");
        char c = *p_;
        if (c == '{') return Object(depth);
        if (c == '[') return Array(depth);
        if (c == '"' || c == '\'') return Node::NewString(Str());
        if (c == '-' || (c >= '0' && c <= '9')) return Number();
        if (Word("true")) return Node::NewBool(true);
        if (Word("false")) return Node::NewBool(false);
        if (Word("null")) return Node::NewNull();
        Fail("无法识别的值");
    }

    NodePtr Object(int depth) {
        ++p_;
        NodePtr obj = Node::NewObject();
        for (;;) {
            Skip();
            if (p_ >= e_) Fail("对象没有结束");
            if (*p_ == '}') { ++p_; return obj; }
            std::string key;
            if (*p_ == '"' || *p_ == '\'') key = Str();
            else key = Bare();
            Skip();
            if (p_ >= e_ || *p_ != ':') Fail("成员名之后缺少冒号");
            ++p_;
            Skip();
            obj->PutMember(std::move(key), Value(depth + 1));
            Skip();
            if (p_ < e_ && *p_ == ',') { ++p_; continue; }
            if (p_ < e_ && *p_ == '}') { ++p_; return obj; }
            Fail("对象成员之间缺少逗号");
        }
    }

    NodePtr Array(int depth) {
        ++p_;
        NodePtr arr = Node::NewArray();
        for (;;) {
            Skip();
            if (p_ >= e_) Fail("数组没有结束");
            if (*p_ == ']') { ++p_; return arr; }
            arr->Append(Value(depth + 1));
            Skip();
            if (p_ < e_ && *p_ == ',') { ++p_; continue; }
            if (p_ < e_ && *p_ == ']') { ++p_; return arr; }
            Fail("数组元素之间缺少逗号");
        }
    }

    // An unquoted member name: letters, digits, "_", "$", "-", "." and any non-ASCII byte.
    std::string Bare() {
        const char* s = p_;
        while (p_ < e_) {
            unsigned char c = static_cast<unsigned char>(*p_);
            if (std::isalnum(c) || c == '_' || c == '$' || c == '-' || c == '.' || c >= 0x80) ++p_;
            else break;
        }
        if (p_ == s) Fail("缺少成员名");
        return std::string(s, p_);
    }

    static void PutUtf8(std::string& out, uint32_t cp) {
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

    std::string Str() {
        char q = *p_++;
        std::string out;
        for (;;) {
            const char* s = p_;
            while (p_ < e_ && *p_ != q && *p_ != '\\') ++p_;
            out.append(s, p_);
            if (p_ >= e_) Fail("字符串没有结束");
            if (*p_ == q) { ++p_; return out; }
            ++p_;  // backslash
            if (p_ >= e_) Fail("字符串没有结束");
            char c = *p_++;
            switch (c) {
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t cp = Hex4();
                if (cp >= 0xD800 && cp <= 0xDBFF && e_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u') {
                    const char* save = p_;
                    p_ += 2;
                    uint32_t lo = Hex4();
                    if (lo >= 0xDC00 && lo <= 0xDFFF) cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    else { p_ = save; cp = 0xFFFD; }
                } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                    cp = 0xFFFD;
                }
                PutUtf8(out, cp);
                break;
            }
            default: out += c; break;  // \" \\ \/ \' and anything else as it stands
            }
        }
    }

    NodePtr Number() {
        const char* s = p_;
        if (*p_ == '-') ++p_;
        bool isFloat = false;
        while (p_ < e_ && std::isdigit(static_cast<unsigned char>(*p_))) ++p_;
        if (p_ < e_ && *p_ == '.') {
            isFloat = true;
            ++p_;
            while (p_ < e_ && std::isdigit(static_cast<unsigned char>(*p_))) ++p_;
        }
        if (p_ < e_ && (*p_ == 'e' || *p_ == 'E')) {
            isFloat = true;
            ++p_;
            if (p_ < e_ && (*p_ == '+' || *p_ == '-')) ++p_;
            while (p_ < e_ && std::isdigit(static_cast<unsigned char>(*p_))) ++p_;
        }
        if (!isFloat) {
            int64_t v = 0;
            auto r = std::from_chars(s, p_, v);
            if (r.ec == std::errc() && r.ptr == p_) return Node::NewInt(v);
        }
        double d = 0;
        auto r = std::from_chars(s, p_, d);
        if (r.ptr != p_ || (r.ec != std::errc() && r.ec != std::errc::result_out_of_range)) Fail("数字格式错误");
        return Node::NewDouble(d);
    }

    const char* p_;
    const char* b_;
    const char* e_;
};

}  // namespace

// ---- Node ---------------------------------------------------------------------

NodePtr Node::NewNull() { return NodePtr(new Node(TSuperType::stNull)); }
NodePtr Node::NewBool(bool v) {
    NodePtr n(new Node(TSuperType::stBoolean));
    n->b_ = v;
    return n;
}
NodePtr Node::NewInt(int64_t v) {
    NodePtr n(new Node(TSuperType::stInt));
    n->i_ = v;
    return n;
}
NodePtr Node::NewDouble(double v) {
    NodePtr n(new Node(TSuperType::stDouble));
    n->d_ = v;
    return n;
}
NodePtr Node::NewString(std::string v) {
    NodePtr n(new Node(TSuperType::stString));
    n->s_ = std::move(v);
    return n;
}
NodePtr Node::NewObject() {
    NodePtr n(new Node(TSuperType::stObject));
    n->obj_ = std::make_unique<Obj>();
    return n;
}
NodePtr Node::NewArray() {
    NodePtr n(new Node(TSuperType::stArray));
    n->arr_ = std::make_unique<std::vector<NodePtr>>();
    return n;
}

int32_t Node::QueryInterface(const rtl::TGUID& iid, void** obj) {
    if (iid == IID_ISuperObject) {
        *obj = static_cast<ISuperObject*>(this);
        AddRef();
        return rtl::S_OK;
    }
    if (iid == IID_ISuperArray && type_ == TSuperType::stArray) {
        *obj = static_cast<ISuperArray*>(this);
        AddRef();
        return rtl::S_OK;
    }
    return TInterfacedObject::QueryInterface(iid, obj);
}

Node* Node::From(ISuperObject* o) { return o ? dynamic_cast<Node*>(o) : nullptr; }

void Node::Obj::Reindex() {
    index.clear();
    if (members.size() < kIndexThreshold) return;
    index.reserve(members.size() * 2);
    for (size_t k = 0; k < members.size(); ++k) index.emplace(members[k].first, k);
}

Node* Node::Member(const std::string& name) const {
    if (type_ != TSuperType::stObject) return nullptr;
    if (!obj_->index.empty()) {
        auto it = obj_->index.find(name);
        return it == obj_->index.end() ? nullptr : obj_->members[it->second].second.get();
    }
    for (const auto& [k, v] : obj_->members)
        if (k == name) return v.get();
    return nullptr;
}

void Node::PutMember(std::string name, NodePtr value) {
    auto& m = obj_->members;
    if (!obj_->index.empty()) {
        auto it = obj_->index.find(name);
        if (it != obj_->index.end()) {
            m[it->second].second = std::move(value);
            return;
        }
        obj_->index.emplace(name, m.size());
        m.emplace_back(std::move(name), std::move(value));
        return;
    }
    for (auto& [k, v] : m)
        if (k == name) {
            v = std::move(value);
            return;
        }
    m.emplace_back(std::move(name), std::move(value));
    if (m.size() >= kIndexThreshold) obj_->Reindex();
}

void Node::Append(NodePtr value) { arr_->push_back(std::move(value)); }

Node* Node::Item(int index) const {
    if (type_ != TSuperType::stArray || index < 0 || static_cast<size_t>(index) >= arr_->size()) return nullptr;
    return (*arr_)[index].get();
}

Node* Node::Resolve(const std::string& path) const {
    const Node* cur = this;
    for (const Segment& s : SplitPath(path)) {
        if (!cur) return nullptr;
        if (s.isIndex) cur = s.index > std::numeric_limits<int>::max() ? nullptr : cur->Item(static_cast<int>(s.index));
        else cur = cur->Member(s.name);
    }
    return const_cast<Node*>(cur);
}

bool Node::Contains(const Node* other) const {
    if (this == other) return true;
    if (type_ == TSuperType::stObject) {
        for (const auto& [k, v] : obj_->members)
            if (v->Contains(other)) return true;
    } else if (type_ == TSuperType::stArray) {
        for (const auto& v : *arr_)
            if (v->Contains(other)) return true;
    }
    return false;
}

void Node::Store(const std::string& path, NodePtr value) {
    std::vector<Segment> segs = SplitPath(path);
    if (segs.empty()) throw rtl::Exception("JSON路径为空，无法写入");
    Node* cur = this;
    for (size_t k = 0; k + 1 < segs.size(); ++k) {
        const Segment& s = segs[k];
        Node* next;
        if (s.isIndex) {
            next = cur->Item(static_cast<int>(std::min<long>(s.index, std::numeric_limits<int>::max())));
            if (!next) throw rtl::Exception("JSON路径[" + path + "]中的数组下标不存在");
        } else {
            if (cur->type_ != TSuperType::stObject) throw rtl::Exception("JSON路径[" + path + "]经过的值不是对象");
            next = cur->Member(s.name);
            if (!next) {
                NodePtr created = NewObject();
                next = created.get();
                cur->PutMember(s.name, std::move(created));
            }
        }
        cur = next;
    }
    if ((value->type_ == TSuperType::stObject || value->type_ == TSuperType::stArray) && value->Contains(cur))
        throw rtl::Exception("不能把JSON值放进它自身");
    const Segment& last = segs.back();
    if (last.isIndex) {
        if (cur->type_ != TSuperType::stArray) throw rtl::Exception("JSON路径[" + path + "]的下标用在了非数组上");
        if (static_cast<size_t>(last.index) < cur->arr_->size()) (*cur->arr_)[last.index] = std::move(value);
        else if (static_cast<size_t>(last.index) == cur->arr_->size()) cur->arr_->push_back(std::move(value));
        else throw rtl::Exception("JSON路径[" + path + "]中的数组下标越界");
    } else {
        if (cur->type_ != TSuperType::stObject) throw rtl::Exception("JSON路径[" + path + "]经过的值不是对象");
        cur->PutMember(last.name, std::move(value));
    }
}

std::string Node::TextOf(Node* n) {
    if (!n) return {};
    switch (n->type_) {
    case TSuperType::stNull: return {};
    case TSuperType::stBoolean: return n->b_ ? "true" : "false";
    case TSuperType::stInt: return std::to_string(n->i_);
    case TSuperType::stDouble: return DoubleText(n->d_);
    case TSuperType::stString: return n->s_;
    default: return Write(n, false, false);
    }
}

int64_t Node::IntOf(Node* n) {
    if (!n) return 0;
    switch (n->type_) {
    case TSuperType::stBoolean: return n->b_ ? 1 : 0;
    case TSuperType::stInt: return n->i_;
    case TSuperType::stDouble:
        if (!std::isfinite(n->d_) || std::fabs(n->d_) >= 9.2e18) return 0;
        return static_cast<int64_t>(n->d_);
    case TSuperType::stString: {
        int64_t v;
        if (ParseInt64(n->s_, v)) return v;
        double d;
        if (ParseDouble(n->s_, d) && std::isfinite(d) && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
        return 0;
    }
    default: return 0;
    }
}

bool Node::BoolOf(Node* n) {
    if (!n) return false;
    switch (n->type_) {
    case TSuperType::stBoolean: return n->b_;
    case TSuperType::stInt: return n->i_ != 0;
    case TSuperType::stDouble: return n->d_ != 0;
    case TSuperType::stString: {
        if (rtl::SameText(rtl::Trim(n->s_), "true")) return true;
        double d;
        return ParseDouble(n->s_, d) && d != 0;
    }
    default: return false;
    }
}

double Node::DoubleOf(Node* n) {
    if (!n) return 0;
    switch (n->type_) {
    case TSuperType::stBoolean: return n->b_ ? 1 : 0;
    case TSuperType::stInt: return static_cast<double>(n->i_);
    case TSuperType::stDouble: return n->d_;
    case TSuperType::stString: {
        double d;
        return ParseDouble(n->s_, d) ? d : 0;
    }
    default: return 0;
    }
}

std::string Node::S(const std::string& path) { return TextOf(Resolve(path)); }
int64_t Node::I(const std::string& path) { return IntOf(Resolve(path)); }
bool Node::B(const std::string& path) { return BoolOf(Resolve(path)); }
double Node::D(const std::string& path) { return DoubleOf(Resolve(path)); }
rtl::ComPtr<ISuperObject> Node::O(const std::string& path) { return rtl::ComPtr<ISuperObject>(Resolve(path)); }
rtl::ComPtr<ISuperArray> Node::A(const std::string& path) {
    Node* n = Resolve(path);
    return n && n->type_ == TSuperType::stArray ? rtl::ComPtr<ISuperArray>(n) : rtl::ComPtr<ISuperArray>();
}
bool Node::Exists(const std::string& path) { return Resolve(path) != nullptr; }

void Node::SetS(const std::string& path, const std::string& value) { Store(path, NewString(value)); }
void Node::SetI(const std::string& path, int64_t value) { Store(path, NewInt(value)); }
void Node::SetB(const std::string& path, bool value) { Store(path, NewBool(value)); }
void Node::SetD(const std::string& path, double value) { Store(path, NewDouble(value)); }
void Node::SetNull(const std::string& path) { Store(path, NewNull()); }

namespace {
NodePtr Adopt(ISuperObject* value) {
    if (!value) return Node::NewNull();
    if (Node* n = Node::From(value)) return NodePtr(n);
    std::string err;
    NodePtr parsed = Parse(value->AsJSon(), &err);
    if (!parsed) throw rtl::Exception(err);
    return parsed;
}
}  // namespace

void Node::SetO(const std::string& path, ISuperObject* value) { Store(path, Adopt(value)); }

bool Node::Delete(const std::string& path) {
    std::vector<Segment> segs = SplitPath(path);
    if (segs.empty()) return false;
    Node* parent = this;
    for (size_t k = 0; k + 1 < segs.size() && parent; ++k)
        parent = segs[k].isIndex
                     ? parent->Item(static_cast<int>(std::min<long>(segs[k].index, std::numeric_limits<int>::max())))
                     : parent->Member(segs[k].name);
    if (!parent) return false;
    const Segment& last = segs.back();
    if (last.isIndex) return parent->type_ == TSuperType::stArray &&
                             last.index <= std::numeric_limits<int>::max() && parent->Delete(static_cast<int>(last.index));
    if (parent->type_ != TSuperType::stObject) return false;
    auto& m = parent->obj_->members;
    for (size_t k = 0; k < m.size(); ++k)
        if (m[k].first == last.name) {
            m.erase(m.begin() + static_cast<long>(k));
            parent->obj_->Reindex();
            return true;
        }
    return false;
}

int Node::Count() { return type_ == TSuperType::stObject ? static_cast<int>(obj_->members.size()) : 0; }
std::string Node::NameAt(int index) {
    if (type_ != TSuperType::stObject || index < 0 || static_cast<size_t>(index) >= obj_->members.size()) return {};
    return obj_->members[index].first;
}
rtl::ComPtr<ISuperObject> Node::ValueAt(int index) {
    if (type_ != TSuperType::stObject || index < 0 || static_cast<size_t>(index) >= obj_->members.size()) return {};
    return rtl::ComPtr<ISuperObject>(obj_->members[index].second.get());
}
std::vector<std::string> Node::Names() {
    std::vector<std::string> out;
    if (type_ == TSuperType::stObject)
        for (const auto& [k, v] : obj_->members) out.push_back(k);
    return out;
}

rtl::ComPtr<ISuperArray> Node::AsArray() {
    return type_ == TSuperType::stArray ? rtl::ComPtr<ISuperArray>(this) : rtl::ComPtr<ISuperArray>();
}
std::string Node::AsJSon(bool indent, bool escapeNonAscii) { return Write(this, indent, escapeNonAscii); }
rtl::ComPtr<ISuperObject> Node::Clone() { return rtl::ComPtr<ISuperObject>(DeepCopy().get()); }

NodePtr Node::DeepCopy() const {
    switch (type_) {
    case TSuperType::stObject: {
        NodePtr n = NewObject();
        n->obj_->members.reserve(obj_->members.size());
        for (const auto& [k, v] : obj_->members) n->obj_->members.emplace_back(k, v->DeepCopy());
        n->obj_->Reindex();
        return n;
    }
    case TSuperType::stArray: {
        NodePtr n = NewArray();
        n->arr_->reserve(arr_->size());
        for (const auto& v : *arr_) n->arr_->push_back(v->DeepCopy());
        return n;
    }
    default: {
        NodePtr n(new Node(type_));
        n->b_ = b_;
        n->i_ = i_;
        n->d_ = d_;
        n->s_ = s_;
        return n;
    }
    }
}

int Node::Length() { return type_ == TSuperType::stArray ? static_cast<int>(arr_->size()) : 0; }
rtl::ComPtr<ISuperObject> Node::O(int index) { return rtl::ComPtr<ISuperObject>(Item(index)); }
rtl::ComPtr<ISuperArray> Node::A(int index) {
    Node* n = Item(index);
    return n && n->type_ == TSuperType::stArray ? rtl::ComPtr<ISuperArray>(n) : rtl::ComPtr<ISuperArray>();
}
void Node::Add(ISuperObject* value) {
    if (type_ != TSuperType::stArray) throw rtl::Exception("只能向JSON数组添加元素");
    NodePtr v = Adopt(value);
    if (v->Contains(this)) throw rtl::Exception("不能把JSON值放进它自身");
    Append(std::move(v));
}
bool Node::Put(int index, ISuperObject* value) {
    if (type_ != TSuperType::stArray || index < 0 || static_cast<size_t>(index) > arr_->size()) return false;
    NodePtr v = Adopt(value);
    if (v->Contains(this)) throw rtl::Exception("不能把JSON值放进它自身");
    if (static_cast<size_t>(index) == arr_->size()) arr_->push_back(std::move(v));
    else (*arr_)[index] = std::move(v);
    return true;
}
bool Node::Delete(int index) {
    if (type_ != TSuperType::stArray || index < 0 || static_cast<size_t>(index) >= arr_->size()) return false;
    arr_->erase(arr_->begin() + index);
    return true;
}
void Node::Clear() {
    if (type_ == TSuperType::stArray) arr_->clear();
    else if (type_ == TSuperType::stObject) {
        obj_->members.clear();
        obj_->index.clear();
    }
}

// ---- free functions ----------------------------------------------------------

NodePtr Parse(const std::string& text, std::string* error) {
    {
        Builder b;
        rapidjson::Reader reader;
        rapidjson::StringStream ss(text.c_str());
        constexpr unsigned kFlags = rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag |
                                    rapidjson::kParseFullPrecisionFlag;
        // The text must not hold a NUL before its end for the strict pass.
        if (std::strlen(text.c_str()) == text.size()) {
            rapidjson::ParseResult r = reader.Parse<kFlags>(ss, b);
            if (r && b.root) {
                if (error) error->clear();
                return b.root;
            }
        }
    }
    std::string err;
    NodePtr n = Lenient(text).Run(err);
    if (error) *error = n ? std::string() : err;
    return n;
}

std::string Write(const Node* n, bool indent, bool escapeNonAscii) {
    std::string out;
    if (escapeNonAscii && WriteWith<rapidjson::ASCII<>>(n, indent, out)) return out;
    if (WriteWith<rapidjson::UTF8<>>(n, indent, out)) return out;
    return "null";
}

std::string DoubleText(double d) {
    if (!std::isfinite(d)) return {};
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.Double(d);
    return std::string(buf.GetString(), buf.GetSize());
}

}  // namespace servicelib::json
