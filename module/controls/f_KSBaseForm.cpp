#include "controls/f_KSBaseForm.h"

#include <mutex>
#include <stdexcept>
#include <utility>

namespace controls {

Tf_frmKSBase::Tf_frmKSBase(vcl::TComponent* AOwner) : Tfrm_CustomEx(AOwner) {
    SetCaption("兰申通基窗体");
    SetBounds(Left(), Top(), 928, 480);
    tmInit = new vcl::TTimer(this);
    tmInit->SetName("tmInit");
    tmInit->SetEnabled(false);
    tmInit->SetInterval(10);
}

void Tf_frmKSBase::SetFuncParams(const std::string& value) {
    if (value == FFuncParams) return;
    FuncParamsChanged(FFuncParams, value);
    FFuncParams = value;
}

void Tf_frmKSBase::FormCreate(vcl::TObject* Sender) {
    Tfrm_CustomEx::FormCreate(Sender);
    DoubleBuffered = true;
}

void Tf_frmKSBase::FormDestroy(vcl::TObject* Sender) {
    tmInit->SetEnabled(false);
    Tfrm_CustomEx::FormDestroy(Sender);
}

// ---------------------------------------------------------------------------

namespace {

struct TFuncFormEntry {
    std::string Code;
    TFormClass Class;
};

struct TFuncFormRegistry {
    std::mutex Lock;
    std::vector<TFuncFormEntry> Entries;
};

// Built on first use, so units may register from their static initialisers
// in any order.
TFuncFormRegistry& Registry() {
    static TFuncFormRegistry registry;
    return registry;
}

bool SameCode(const std::string& a, const std::string& b) { return vcl::SameName(a, b); }

}  // namespace

int RegisterFuncForm(const std::string& code, const TFormClass& formClass) {
    if (code.empty()) throw std::invalid_argument("RegisterFuncForm: empty function code");
    if (!formClass) throw std::invalid_argument("RegisterFuncForm: no form class for [" + code + "]");
    auto& r = Registry();
    std::lock_guard<std::mutex> lock(r.Lock);
    for (size_t i = 0; i < r.Entries.size(); ++i) {
        if (SameCode(r.Entries[i].Code, code)) {
            r.Entries[i].Class = formClass;
            return static_cast<int>(i);
        }
    }
    r.Entries.push_back({code, formClass});
    return static_cast<int>(r.Entries.size() - 1);
}

TFormClass FindFuncForm(const std::string& code) {
    auto& r = Registry();
    std::lock_guard<std::mutex> lock(r.Lock);
    for (const auto& e : r.Entries)
        if (SameCode(e.Code, code)) return e.Class;
    return {};
}

std::vector<std::string> RegisteredFuncCodes() {
    auto& r = Registry();
    std::lock_guard<std::mutex> lock(r.Lock);
    std::vector<std::string> codes;
    codes.reserve(r.Entries.size());
    for (const auto& e : r.Entries) codes.push_back(e.Code);
    return codes;
}

}  // namespace controls
