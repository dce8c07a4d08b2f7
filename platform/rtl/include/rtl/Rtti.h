#pragma once
// Published properties: a class describes its properties (name, kind, how to
// read and write them) once; code that knows nothing of the class lists them
// in declaration order (ancestors' first) and reads and writes them by name.
//
//   class TViewThing : public rtl::TPersistent {
//       RTL_DECLARE_CLASSINFO(TViewThing)
//   public:
//       std::string name;
//       int count = 0;
//   };
//   // in the .cpp (or a header, once per class):
//   RTL_IMPLEMENT_CLASSINFO(TViewThing, rtl::TPersistent) {
//       b.Property("name", &TViewThing::name);
//       b.Property("count", &TViewThing::count);
//   }

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "rtl/Clock.h"
#include "rtl/SysUtils.h"

namespace rtl {

class TPersistent;
class TPersistentClassInfo;

// An unknown property name or a write to a read-only property.
class EPropertyError : public Exception {
public:
    using Exception::Exception;
};

// Kinds of published properties.
enum class TPropKind { String, Integer, Int64, Float, DateTime, Boolean, Object };

// A variant-like value: empty, a text, an integer, a float, a date-time, a
// flag or an object reference. Conversions follow Delphi's variants: a number
// reads as its text, a text reads as a number when it is one (otherwise
// EConvertError), empty reads as "" / 0 / false.
class TPropValue {
public:
    enum class Type { Empty, String, Integer, Float, DateTime, Boolean, Object };

    TPropValue() = default;
    TPropValue(const std::string& s) : type_(Type::String), v_(s) {}
    TPropValue(std::string&& s) : type_(Type::String), v_(std::move(s)) {}
    TPropValue(const char* s) : type_(Type::String), v_(std::string(s ? s : "")) {}
    TPropValue(int v) : type_(Type::Integer), v_(int64_t(v)) {}
    TPropValue(long v) : type_(Type::Integer), v_(int64_t(v)) {}
    TPropValue(long long v) : type_(Type::Integer), v_(int64_t(v)) {}
    TPropValue(unsigned v) : type_(Type::Integer), v_(int64_t(v)) {}
    TPropValue(unsigned long v) : type_(Type::Integer), v_(static_cast<int64_t>(v)) {}
    TPropValue(unsigned long long v) : type_(Type::Integer), v_(static_cast<int64_t>(v)) {}
    TPropValue(double v) : type_(Type::Float), v_(v) {}
    TPropValue(bool v) : type_(Type::Boolean), v_(v) {}
    TPropValue(TPersistent* obj) : type_(Type::Object), v_(obj) {}
    static TPropValue FromDateTime(TDateTime dt) {
        TPropValue r(dt);
        r.type_ = Type::DateTime;
        return r;
    }

    Type type() const { return type_; }
    bool IsEmpty() const { return type_ == Type::Empty; }

    std::string AsString() const;
    int64_t AsInteger() const;
    double AsFloat() const;
    TDateTime AsDateTime() const { return AsFloat(); }
    bool AsBoolean() const;
    TPersistent* AsObject() const;

    friend bool operator==(const TPropValue& a, const TPropValue& b) {
        return a.type_ == b.type_ && a.v_ == b.v_;
    }

private:
    Type type_ = Type::Empty;
    std::variant<std::monostate, std::string, int64_t, double, bool, TPersistent*> v_;
};

// One published property.
struct TPropInfo {
    std::string Name;
    TPropKind Kind = TPropKind::String;
    // Type name of a non-object property: "string", "Integer", "Int64",
    // "Double", "TDateTime", "TDate", "Boolean" (or what Custom gave).
    std::string ValueTypeName;
    // Class of an object property (looked up when asked, so that classes may
    // refer to each other).
    const TPersistentClassInfo& (*ObjectClass)() = nullptr;
    const TPersistentClassInfo* Owner = nullptr;
    std::function<TPropValue(const TPersistent&)> Get;
    // Converts the value to the property's kind (EConvertError when it cannot);
    // empty when the property is read-only.
    std::function<void(TPersistent&, const TPropValue&)> Set;
    bool IsWritable() const { return static_cast<bool>(Set); }
    // Delphi's type name; the class name for an object property.
    std::string TypeName() const;
};

// The run-time description of a class: its name, its parent and its own
// published properties.
class TPersistentClassInfo {
public:
    TPersistentClassInfo(std::string className, const TPersistentClassInfo* parent)
        : className_(std::move(className)), parent_(parent) {}
    TPersistentClassInfo(const TPersistentClassInfo&) = delete;
    TPersistentClassInfo& operator=(const TPersistentClassInfo&) = delete;

    const std::string& ClassName() const { return className_; }
    const TPersistentClassInfo* Parent() const { return parent_; }
    // Every published property, ancestors' first, each class in declaration order.
    std::vector<const TPropInfo*> Properties() const;
    // Case-insensitive lookup through the class and its ancestors (a derived
    // class's property hides an ancestor's of the same name); nullptr when absent.
    const TPropInfo* FindProperty(const std::string& name) const;
    bool InheritsFrom(const TPersistentClassInfo* other) const;

    // Used by TClassInfoBuilder.
    void AddProperty(TPropInfo info);
    TPropInfo& LastProperty() { return *own_.back(); }

private:
    std::string className_;
    const TPersistentClassInfo* parent_;
    std::vector<std::unique_ptr<TPropInfo>> own_;
};

// Base of classes with published properties.
class TPersistent {
public:
    virtual ~TPersistent() = default;
    static const TPersistentClassInfo& StaticClassInfo();
    virtual const TPersistentClassInfo* ClassInfo() const { return &StaticClassInfo(); }
    std::string ClassName() const { return ClassInfo()->ClassName(); }
};

// Class lookup by name (case ignored) among classes whose info was built.
const TPersistentClassInfo* FindClassInfo(const std::string& className);

// Published properties of an object (nullptr: none).
std::vector<const TPropInfo*> GetPropList(const TPersistent* obj);
const TPropInfo* GetPropInfo(const TPersistent* obj, const std::string& name);
bool IsPublishedProp(const TPersistent* obj, const std::string& name);
// Value of a property by name (case ignored); an unknown name gives an empty value.
TPropValue GetPropValue(const TPersistent& obj, const std::string& name);
// Writes a property by name, converting the value to its kind. An unknown
// name or a read-only property throws EPropertyError; a value that does not
// convert throws EConvertError. An empty value writes "" / 0 / false.
void SetPropValue(TPersistent& obj, const std::string& name, const TPropValue& value);

namespace detail {
template <class F>
struct PropTraits;
template <>
struct PropTraits<std::string> {
    static constexpr TPropKind kind = TPropKind::String;
    static const char* TypeName() { return "string"; }
    static TPropValue Wrap(const std::string& v) { return TPropValue(v); }
    static std::string Unwrap(const TPropValue& v) { return v.AsString(); }
};
template <>
struct PropTraits<int> {
    static constexpr TPropKind kind = TPropKind::Integer;
    static const char* TypeName() { return "Integer"; }
    static TPropValue Wrap(int v) { return TPropValue(v); }
    static int Unwrap(const TPropValue& v);
};
template <>
struct PropTraits<int64_t> {
    static constexpr TPropKind kind = TPropKind::Int64;
    static const char* TypeName() { return "Int64"; }
    static TPropValue Wrap(int64_t v) { return TPropValue(static_cast<long long>(v)); }
    static int64_t Unwrap(const TPropValue& v) { return v.AsInteger(); }
};
template <>
struct PropTraits<double> {
    static constexpr TPropKind kind = TPropKind::Float;
    static const char* TypeName() { return "Double"; }
    static TPropValue Wrap(double v) { return TPropValue(v); }
    static double Unwrap(const TPropValue& v) { return v.AsFloat(); }
};
template <>
struct PropTraits<bool> {
    static constexpr TPropKind kind = TPropKind::Boolean;
    static const char* TypeName() { return "Boolean"; }
    static TPropValue Wrap(bool v) { return TPropValue(v); }
    static bool Unwrap(const TPropValue& v) { return v.AsBoolean(); }
};
void RegisterClassInfo(const TPersistentClassInfo* info);
}  // namespace detail

// Fills a class's info; T is the class described.
template <class T>
class TClassInfoBuilder {
public:
    explicit TClassInfoBuilder(TPersistentClassInfo& info) : info_(info) {}

    // A field of type std::string, int, int64_t, double or bool, read and
    // written directly.
    template <class F>
    TClassInfoBuilder& Property(const std::string& name, F T::*field) {
        using Tr = detail::PropTraits<F>;
        Add(name, Tr::kind, Tr::TypeName(),
            [field](const TPersistent& o) { return Tr::Wrap(static_cast<const T&>(o).*field); },
            [field](TPersistent& o, const TPropValue& v) { static_cast<T&>(o).*field = Tr::Unwrap(v); });
        return *this;
    }
    // A property read through a getter and written through a setter
    // (nullptr: read-only).
    template <class F, class S>
    TClassInfoBuilder& Property(const std::string& name, F (T::*getter)() const, void (T::*setter)(S)) {
        using V = std::remove_cvref_t<F>;
        using Tr = detail::PropTraits<V>;
        std::function<void(TPersistent&, const TPropValue&)> set;
        if (setter)
            set = [setter](TPersistent& o, const TPropValue& v) { (static_cast<T&>(o).*setter)(Tr::Unwrap(v)); };
        Add(name, Tr::kind, Tr::TypeName(),
            [getter](const TPersistent& o) { return Tr::Wrap((static_cast<const T&>(o).*getter)()); }, std::move(set));
        return *this;
    }
    template <class F>
    TClassInfoBuilder& ReadOnly(const std::string& name, F (T::*getter)() const) {
        using Tr = detail::PropTraits<std::remove_cvref_t<F>>;
        Add(name, Tr::kind, Tr::TypeName(),
            [getter](const TPersistent& o) { return Tr::Wrap((static_cast<const T&>(o).*getter)()); }, {});
        return *this;
    }
    // A TDateTime field (type name "TDateTime", or "TDate" for a date only).
    TClassInfoBuilder& DateTimeProperty(const std::string& name, TDateTime T::*field, bool dateOnly = false) {
        Add(name, TPropKind::DateTime, dateOnly ? "TDate" : "TDateTime",
            [field](const TPersistent& o) { return TPropValue::FromDateTime(static_cast<const T&>(o).*field); },
            [field](TPersistent& o, const TPropValue& v) { static_cast<T&>(o).*field = v.AsDateTime(); });
        return *this;
    }
    // An object-valued field: a pointer (owned or not) to a TPersistent
    // descendant. Writing stores the reference given.
    template <class O>
    TClassInfoBuilder& ObjectProperty(const std::string& name, O* T::*field) {
        static_assert(std::is_base_of_v<TPersistent, O>);
        Add(name, TPropKind::Object, {},
            [field](const TPersistent& o) {
                return TPropValue(static_cast<TPersistent*>(static_cast<const T&>(o).*field));
            },
            [field](TPersistent& o, const TPropValue& v) {
                TPersistent* p = v.AsObject();
                O* typed = p ? dynamic_cast<O*>(p) : nullptr;
                if (p && !typed) throw EConvertError("Object is not a " + O::StaticClassInfo().ClassName());
                static_cast<T&>(o).*field = typed;
            });
        info_.LastProperty().ObjectClass = &O::StaticClassInfo;
        return *this;
    }
    // Anything else: the caller supplies the accessors.
    TClassInfoBuilder& Custom(const std::string& name, TPropKind kind, const std::string& typeName,
                              std::function<TPropValue(const T&)> get, std::function<void(T&, const TPropValue&)> set) {
        std::function<void(TPersistent&, const TPropValue&)> s;
        if (set) s = [set](TPersistent& o, const TPropValue& v) { set(static_cast<T&>(o), v); };
        Add(name, kind, typeName, [get](const TPersistent& o) { return get(static_cast<const T&>(o)); }, std::move(s));
        return *this;
    }

private:
    void Add(const std::string& name, TPropKind kind, const std::string& typeName,
             std::function<TPropValue(const TPersistent&)> get, std::function<void(TPersistent&, const TPropValue&)> set) {
        TPropInfo p;
        p.Name = name;
        p.Kind = kind;
        p.ValueTypeName = typeName;
        p.Get = std::move(get);
        p.Set = std::move(set);
        info_.AddProperty(std::move(p));
    }
    TPersistentClassInfo& info_;
};

}  // namespace rtl

// In the class body: declares the class's info and overrides ClassInfo().
#define RTL_DECLARE_CLASSINFO(Class)                                                     \
public:                                                                                  \
    static const ::rtl::TPersistentClassInfo& StaticClassInfo();                         \
    const ::rtl::TPersistentClassInfo* ClassInfo() const override { return &StaticClassInfo(); } \
                                                                                         \
private:

// In one .cpp, inside the class's namespace, once per class, followed by a block that fills `b`
// (a TClassInfoBuilder<Class>&). The info is built on first use.
#define RTL_IMPLEMENT_CLASSINFO(Class, Parent)                                                      \
    static void RtlDescribe_##Class(::rtl::TClassInfoBuilder<Class>& b);                            \
    const ::rtl::TPersistentClassInfo& Class::StaticClassInfo() {                                   \
        static const ::rtl::TPersistentClassInfo* info = [] {                                       \
            static ::rtl::TPersistentClassInfo i(#Class, &Parent::StaticClassInfo());               \
            ::rtl::TClassInfoBuilder<Class> builder(i);                                             \
            RtlDescribe_##Class(builder);                                                           \
            ::rtl::detail::RegisterClassInfo(&i);                                                   \
            return &i;                                                                              \
        }();                                                                                        \
        return *info;                                                                               \
    }                                                                                               \
    static void RtlDescribe_##Class(::rtl::TClassInfoBuilder<Class>& b)
