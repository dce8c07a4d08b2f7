#pragma once
// The JSON values behind ISuperObject/ISuperArray: one node type for every
// kind of value, shared by reference, object members kept in order.

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <servicelib/SuperObject.h>

namespace servicelib::json {

class Node;
using NodePtr = rtl::ComPtr<Node>;

class Node final : public rtl::TInterfacedObject, public ISuperObject, public ISuperArray {
public:
    static NodePtr NewNull();
    static NodePtr NewBool(bool v);
    static NodePtr NewInt(int64_t v);
    static NodePtr NewDouble(double v);
    static NodePtr NewString(std::string v);
    static NodePtr NewObject();
    static NodePtr NewArray();

    int32_t QueryInterface(const rtl::TGUID& iid, void** obj) override;

    // ISuperObject
    TSuperType DataType() override { return type_; }
    std::string S(const std::string& path) override;
    int64_t I(const std::string& path) override;
    bool B(const std::string& path) override;
    double D(const std::string& path) override;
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
    std::string AsString() override { return TextOf(this); }
    int64_t AsInteger() override { return IntOf(this); }
    bool AsBoolean() override { return BoolOf(this); }
    double AsDouble() override { return DoubleOf(this); }
    rtl::ComPtr<ISuperArray> AsArray() override;
    std::string AsJSon(bool indent = false, bool escapeNonAscii = false) override;
    rtl::ComPtr<ISuperObject> Clone() override;

    // ISuperArray
    int Length() override;
    rtl::ComPtr<ISuperObject> O(int index) override;
    std::string S(int index) override { return TextOf(Item(index)); }
    int64_t I(int index) override { return IntOf(Item(index)); }
    bool B(int index) override { return BoolOf(Item(index)); }
    double D(int index) override { return DoubleOf(Item(index)); }
    rtl::ComPtr<ISuperArray> A(int index) override;
    void Add(ISuperObject* value) override;
    void AddS(const std::string& value) override { Append(NewString(value)); }
    void AddI(int64_t value) override { Append(NewInt(value)); }
    void AddB(bool value) override { Append(NewBool(value)); }
    void AddD(double value) override { Append(NewDouble(value)); }
    bool Put(int index, ISuperObject* value) override;
    bool Delete(int index) override;
    void Clear() override;
    rtl::ComPtr<ISuperObject> AsObject() override { return rtl::ComPtr<ISuperObject>(this); }

    // Direct access for the reader, the writer and this library.
    TSuperType type() const { return type_; }
    bool boolValue() const { return b_; }
    int64_t intValue() const { return i_; }
    double doubleValue() const { return d_; }
    const std::string& stringValue() const { return s_; }
    const std::vector<std::pair<std::string, NodePtr>>& members() const { return obj_->members; }
    const std::vector<NodePtr>& items() const { return *arr_; }
    // Sets (replacing, keeping its place) or appends a member.
    void PutMember(std::string name, NodePtr value);
    Node* Member(const std::string& name) const;
    void Append(NodePtr value);
    Node* Item(int index) const;
    NodePtr DeepCopy() const;

    static std::string TextOf(Node* n);
    static int64_t IntOf(Node* n);
    static bool BoolOf(Node* n);
    static double DoubleOf(Node* n);

    // The node of an ISuperObject made by this library (none for foreign ones).
    static Node* From(ISuperObject* o);

private:
    explicit Node(TSuperType t) : type_(t) {}
    ~Node() override = default;

    struct Obj {
        std::vector<std::pair<std::string, NodePtr>> members;
        std::unordered_map<std::string, size_t> index;  // built once members grow
        void Reindex();
    };

    Node* Resolve(const std::string& path) const;
    // The container that holds the last segment of `path`, creating objects
    // on the way; throws rtl::Exception when the path cannot be made.
    void Store(const std::string& path, NodePtr value);
    bool Contains(const Node* other) const;

    TSuperType type_;
    bool b_ = false;
    int64_t i_ = 0;
    double d_ = 0;
    std::string s_;
    std::unique_ptr<Obj> obj_;
    std::unique_ptr<std::vector<NodePtr>> arr_;
};

// Reads JSON leniently: strict text through RapidJSON, anything else through
// the lenient reader. None on error, with `error` set.
NodePtr Parse(const std::string& text, std::string* error = nullptr);
// Writes a node as JSON.
std::string Write(const Node* n, bool indent, bool escapeNonAscii);
// Text of a number as the writer puts it.
std::string DoubleText(double d);

}  // namespace servicelib::json
