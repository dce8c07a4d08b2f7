// The list service and its named lists.

#include <algorithm>

#include <rtl/SysUtils.h>
#include <servicelib/ListService.h>

namespace servicelib {
namespace {

class NamedList final : public rtl::TInterfaced<rtl::Implements<INamedStringList, IID_INamedStringList>> {
public:
    explicit NamedList(int kind) : kind_(kind) {}
    int Kind() override { return kind_; }
    void SetOptions(uint32_t options) override {
        options_ = options;
        if (options_ & NL_SORTED) Sort();
    }
    uint32_t Options() override { return options_; }
    int Count() override { return static_cast<int>(entries_.size()); }
    int Add(const std::string& name, const std::vector<std::string>& values) override {
        if (!(options_ & NL_DUPLICATES)) {
            int at = IndexOf(name);
            if (at >= 0) {
                entries_[at].second = values;
                return at;
            }
        }
        if (options_ & NL_SORTED) {
            auto it = std::upper_bound(entries_.begin(), entries_.end(), name,
                                       [this](const std::string& n, const Entry& e) { return Less(n, e.first); });
            it = entries_.insert(it, Entry(name, values));
            return static_cast<int>(it - entries_.begin());
        }
        entries_.emplace_back(name, values);
        return static_cast<int>(entries_.size()) - 1;
    }
    int IndexOf(const std::string& name) override {
        for (size_t k = 0; k < entries_.size(); ++k)
            if (Same(entries_[k].first, name)) return static_cast<int>(k);
        return -1;
    }
    std::string Name(int index) override { return Valid(index) ? entries_[index].first : std::string(); }
    std::vector<std::string> Values(int index) override {
        return Valid(index) ? entries_[index].second : std::vector<std::string>();
    }
    std::vector<std::string> ValuesOf(const std::string& name) override { return Values(IndexOf(name)); }
    bool Delete(int index) override {
        if (!Valid(index)) return false;
        entries_.erase(entries_.begin() + index);
        return true;
    }
    void Clear() override { entries_.clear(); }

private:
    using Entry = std::pair<std::string, std::vector<std::string>>;
    bool Valid(int i) const { return i >= 0 && static_cast<size_t>(i) < entries_.size(); }
    bool Same(const std::string& a, const std::string& b) const {
        return (options_ & NL_CASESENSITIVE) ? a == b : rtl::SameText(a, b);
    }
    bool Less(const std::string& a, const std::string& b) const {
        return (options_ & NL_CASESENSITIVE) ? rtl::CompareStr(a, b) < 0 : rtl::CompareText(a, b) < 0;
    }
    void Sort() {
        std::stable_sort(entries_.begin(), entries_.end(), [this](const Entry& a, const Entry& b) { return Less(a.first, b.first); });
    }
    int kind_;
    uint32_t options_ = 0;
    std::vector<Entry> entries_;
};

class ListServiceImpl final : public rtl::TInterfaced<rtl::Implements<IListService, IID_IListService>> {
public:
    rtl::ComPtr<INamedStringList> NewNamedList(int kind) override {
        return rtl::ComPtr<INamedStringList>(new NamedList(kind));
    }
};

}  // namespace

namespace detail {
rtl::ComPtr<rtl::IInterface> NewListService() {
    return rtl::ComPtr<rtl::IInterface>(static_cast<IListService*>(new ListServiceImpl));
}
}  // namespace detail
}  // namespace servicelib
