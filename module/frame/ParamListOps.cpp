#include "frame/ParamListOps.h"

#include <rtl/SysUtils.h>

#include <stdexcept>

namespace frame {

namespace {
bool IsOwnedKind(uint8_t k) { return k == modulelib::kParamKindOwnedRef7 || k == modulelib::kParamKindOwnedRef8; }
}  // namespace

TParamItem* TModuleParamList::Find(const std::string& name) const {
    if (!list_ || !list_->Items) return nullptr;
    for (TParamItem* it : *list_->Items)
        if (it && rtl::SameText(it->Name, name)) return it;
    return nullptr;
}

void TModuleParamList::Delete(const std::string& name) {
    if (!list_ || !list_->Items) return;
    auto& items = *list_->Items;
    for (auto i = items.begin(); i != items.end(); ++i) {
        TParamItem* it = *i;
        if (!it || !rtl::SameText(it->Name, name)) continue;
        items.erase(i);
        ReleaseValue(list_, it, IsOwnedKind(it->Kind));
        delete it;
        return;
    }
}

void TModuleParamList::Add(const std::string& name, uint8_t kind, TParamValue* value) {
    if (TParamItem* it = Find(name)) {
        bool owned = false;
        for (uint8_t k : {modulelib::kParamKindOwnedRef7, modulelib::kParamKindOwnedRef8}) {
            if (it->Kind != k) continue;
            const bool sameRef = it->Value && value && it->Value->Slot.Ref == value->Slot.Ref;
            if (kind != k || !sameRef) owned = true;
        }
        ReleaseValue(list_, it, owned);
        it->Kind = kind;
        it->Value = value;
        return;
    }
    if (!list_ || !list_->Items) throw std::invalid_argument("参数列表无效：没有条目表");
    auto* item = new TParamItem;
    item->Name = name.substr(0, modulelib::kParamNameMaxLength);
    item->Kind = kind;
    item->Value = value;
    list_->Items->push_back(item);
}

void TModuleParamList::AddString(const std::string& name, const std::string& value) {
    auto* v = new TParamValue{};
    v->StringValue = value;
    try {
        Add(name, modulelib::kParamKindString, v);
    } catch (...) {
        delete v;
        throw;
    }
}

int32_t TModuleParamList::GetInteger(const std::string& name, int32_t def) const {
    const TParamItem* it = Find(name);
    return (it && it->Value) ? it->Value->Slot.Integer : def;
}

bool TModuleParamList::GetBoolean(const std::string& name, bool def) const {
    try {
        const TParamItem* it = Find(name);
        if (!it || !it->Value) return def;
        return (it->Value->Slot.Raw & 0xFF) != 0;
    } catch (...) {
        return def;
    }
}

std::string TModuleParamList::GetString(const std::string& name, const std::string& def) const {
    try {
        const TParamItem* it = Find(name);
        if (!it || !it->Value) return def;
        return it->Value->StringValue;
    } catch (...) {
        return def;
    }
}

void TModuleParamList::ReleaseValue(TParamList*, TParamItem*, bool) {}

}  // namespace frame
