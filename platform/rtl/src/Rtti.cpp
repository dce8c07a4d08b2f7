#include "rtl/Rtti.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "rtl/SysUtils.h"

namespace rtl {

// ---- TPropValue -----------------------------------------------------------------

std::string TPropValue::AsString() const {
    switch (type_) {
        case Type::Empty: return {};
        case Type::String: return std::get<std::string>(v_);
        case Type::Integer: return IntToStr(std::get<int64_t>(v_));
        case Type::Float: return FloatToStr(std::get<double>(v_));
        case Type::DateTime: return DateTimeToStr(std::get<double>(v_));
        case Type::Boolean: return std::get<bool>(v_) ? "True" : "False";
        case Type::Object: return IntToStr(static_cast<int64_t>(reinterpret_cast<intptr_t>(std::get<TPersistent*>(v_))));
    }
    return {};
}

int64_t TPropValue::AsInteger() const {
    switch (type_) {
        case Type::Empty: return 0;
        case Type::String: {
            const std::string& s = std::get<std::string>(v_);
            int64_t i;
            if (TryStrToInt64(Trim(s), i)) return i;
            double d;
            if (TryStrToFloat(s, d) && std::fabs(d) < 9.2e18) return Round(d);
            if (SameText(Trim(s), "true")) return -1;
            if (SameText(Trim(s), "false")) return 0;
            throw EConvertError("Could not convert variant of type (String) into type (Int64)");
        }
        case Type::Integer: return std::get<int64_t>(v_);
        case Type::Float:
        case Type::DateTime: {
            double d = std::get<double>(v_);
            if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
                throw EConvertError("Could not convert variant of type (Double) into type (Int64)");
            return Round(d);
        }
        case Type::Boolean: return std::get<bool>(v_) ? -1 : 0;
        case Type::Object: return static_cast<int64_t>(reinterpret_cast<intptr_t>(std::get<TPersistent*>(v_)));
    }
    return 0;
}

double TPropValue::AsFloat() const {
    switch (type_) {
        case Type::Empty: return 0;
        case Type::String: {
            const std::string& s = std::get<std::string>(v_);
            double d;
            if (TryStrToFloat(s, d)) return d;
            TDateTime dt;
            if (TryStrToDateTime(s, dt)) return dt;
            throw EConvertError("Could not convert variant of type (String) into type (Double)");
        }
        case Type::Integer: return static_cast<double>(std::get<int64_t>(v_));
        case Type::Float:
        case Type::DateTime: return std::get<double>(v_);
        case Type::Boolean: return std::get<bool>(v_) ? -1 : 0;
        case Type::Object: throw EConvertError("Could not convert variant of type (Object) into type (Double)");
    }
    return 0;
}

bool TPropValue::AsBoolean() const {
    switch (type_) {
        case Type::Empty: return false;
        case Type::String: {
            std::string s = Trim(std::get<std::string>(v_));
            if (SameText(s, "true")) return true;
            if (SameText(s, "false") || s.empty()) return false;
            double d;
            if (TryStrToFloat(s, d)) return d != 0;
            throw EConvertError("Could not convert variant of type (String) into type (Boolean)");
        }
        case Type::Integer: return std::get<int64_t>(v_) != 0;
        case Type::Float:
        case Type::DateTime: return std::get<double>(v_) != 0;
        case Type::Boolean: return std::get<bool>(v_);
        case Type::Object: return std::get<TPersistent*>(v_) != nullptr;
    }
    return false;
}

TPersistent* TPropValue::AsObject() const {
    if (type_ == Type::Empty) return nullptr;
    if (type_ == Type::Object) return std::get<TPersistent*>(v_);
    throw EConvertError("Could not convert variant into an object reference");
}

namespace detail {
int PropTraits<int>::Unwrap(const TPropValue& v) {
    int64_t i = v.AsInteger();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
        throw EConvertError("Value " + IntToStr(i) + " is out of range for an Integer property");
    return static_cast<int>(i);
}

namespace {
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, const TPersistentClassInfo*> byName;  // upper-case names
};
Registry& Classes() {
    static Registry r;
    return r;
}
}  // namespace

void RegisterClassInfo(const TPersistentClassInfo* info) {
    std::lock_guard<std::mutex> lock(Classes().mutex);
    Classes().byName[UpperCase(info->ClassName())] = info;
}
}  // namespace detail

// ---- class info ---------------------------------------------------------------------

std::string TPropInfo::TypeName() const { return ObjectClass ? ObjectClass().ClassName() : ValueTypeName; }

void TPersistentClassInfo::AddProperty(TPropInfo info) {
    info.Owner = this;
    own_.push_back(std::make_unique<TPropInfo>(std::move(info)));
}

std::vector<const TPropInfo*> TPersistentClassInfo::Properties() const {
    std::vector<const TPropInfo*> r = parent_ ? parent_->Properties() : std::vector<const TPropInfo*>{};
    for (const auto& p : own_) {
        // A redeclared property keeps its ancestor's place, as Delphi lists it once.
        bool replaced = false;
        for (auto& q : r)
            if (SameText(q->Name, p->Name)) { q = p.get(); replaced = true; break; }
        if (!replaced) r.push_back(p.get());
    }
    return r;
}

const TPropInfo* TPersistentClassInfo::FindProperty(const std::string& name) const {
    for (const TPersistentClassInfo* c = this; c; c = c->parent_)
        for (const auto& p : c->own_)
            if (SameText(p->Name, name)) return p.get();
    return nullptr;
}

bool TPersistentClassInfo::InheritsFrom(const TPersistentClassInfo* other) const {
    for (const TPersistentClassInfo* c = this; c; c = c->parent_)
        if (c == other) return true;
    return false;
}

const TPersistentClassInfo& TPersistent::StaticClassInfo() {
    static const TPersistentClassInfo* info = [] {
        static TPersistentClassInfo i("TPersistent", nullptr);
        detail::RegisterClassInfo(&i);
        return &i;
    }();
    return *info;
}

const TPersistentClassInfo* FindClassInfo(const std::string& className) {
    std::lock_guard<std::mutex> lock(detail::Classes().mutex);
    auto it = detail::Classes().byName.find(UpperCase(className));
    return it == detail::Classes().byName.end() ? nullptr : it->second;
}

std::vector<const TPropInfo*> GetPropList(const TPersistent* obj) {
    return obj ? obj->ClassInfo()->Properties() : std::vector<const TPropInfo*>{};
}

const TPropInfo* GetPropInfo(const TPersistent* obj, const std::string& name) {
    return obj ? obj->ClassInfo()->FindProperty(name) : nullptr;
}

bool IsPublishedProp(const TPersistent* obj, const std::string& name) { return GetPropInfo(obj, name) != nullptr; }

TPropValue GetPropValue(const TPersistent& obj, const std::string& name) {
    const TPropInfo* p = GetPropInfo(&obj, name);
    return p && p->Get ? p->Get(obj) : TPropValue();
}

void SetPropValue(TPersistent& obj, const std::string& name, const TPropValue& value) {
    const TPropInfo* p = GetPropInfo(&obj, name);
    if (!p) throw EPropertyError("Property " + name + " does not exist");
    if (!p->Set) throw EPropertyError("Property " + name + " is read-only");
    p->Set(obj, value);
}

}  // namespace rtl
