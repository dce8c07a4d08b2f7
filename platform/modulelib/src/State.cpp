#include "State.h"

#include <rtl/SysUtils.h>

namespace modulelib::detail {

namespace {

// The value records the host made, per list. A module never frees a value
// record: it unlinks the entry or replaces the entry's value and leaves the
// old record to the host. So the host keeps its records here, not only
// through the entries, and frees them with the list's contents (ClearList).
// Never destroyed, like the state: modules may call during unload.
using HostValueMap = std::map<const TParamList*, std::vector<std::unique_ptr<TParamValue>>>;
HostValueMap& HostValues() {
    static auto* values = new HostValueMap();
    return *values;
}

}  // namespace

void ListDeleter::operator()(TParamList* list) const {
    if (!list) return;
    host::ClearList(list);
    delete list->Items;
    delete list;
}

ListPtr NewList() {
    ListPtr list(new TParamList);
    list->Items = new std::vector<TParamItem*>();
    return list;
}

void State::Clear() {
    ListPtr user = std::move(User), company = std::move(Company), mainFrame = std::move(MainFrame);
    host::ClearList(user.get());
    host::ClearList(company.get());
    host::ClearList(mainFrame.get());
    const bool recording = Recording;
    const std::size_t limit = RecordLimit;
    *this = State();
    Recording = recording;
    RecordLimit = limit;
    User = std::move(user);
    Company = std::move(company);
    MainFrame = std::move(mainFrame);
}

std::recursive_mutex& Lock() {
    static std::recursive_mutex m;
    return m;
}

State& S() {
    static State* s = new State();  // never destroyed: modules may call during unload
    return *s;
}

std::string WithSlash(std::string folder) {
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

SubApp* FindSubApp(const std::string& code) {
    for (auto& s : S().SubApps)
        if (rtl::SameText(s->Info.Code, code)) return s.get();
    return nullptr;
}

std::string UserFolderName() {
    return S().UserId.empty() ? std::string("Default") : S().UserId;
}

TParamItem* FindItem(const TParamList* list, std::string_view name) {
    if (!list || !list->Items) return nullptr;
    for (TParamItem* item : *list->Items)
        if (item && rtl::SameText(item->Name, name)) return item;
    return nullptr;
}

TParamItem* ItemFor(TParamList* list, const std::string& name, uint8_t kind) {
    if (!list) throw std::invalid_argument("no list");
    if (!list->Items) list->Items = new std::vector<TParamItem*>();
    const std::string_view cut = std::string_view(name).substr(0, kParamNameMaxLength);
    TParamItem* item = FindItem(list, cut);
    if (!item) {
        item = new TParamItem;
        item->Name = std::string(cut);
        list->Items->push_back(item);
    }
    if (!item->Value) {
        auto value = std::make_unique<TParamValue>();
        item->Value = value.get();
        HostValues()[list].push_back(std::move(value));
    }
    item->Kind = kind;
    return item;
}

// Frees a list's items and the values the host made for it (the host side's
// ClearList).
void ClearListContents(TParamList* list) {
    auto own = HostValues().find(list);
    auto isHostValue = [&](const TParamValue* v) {
        return own != HostValues().end() &&
               std::any_of(own->second.begin(), own->second.end(), [v](const auto& p) { return p.get() == v; });
    };
    if (list->Items) {
        for (TParamItem* item : *list->Items) {
            if (!item) continue;
            // A record a module handed to the list is the list's now; the
            // host's own records go with the map entry below.
            if (!isHostValue(item->Value)) delete item->Value;
            delete item;
        }
        list->Items->clear();
    }
    if (own != HostValues().end()) HostValues().erase(own);
}

}  // namespace modulelib::detail
