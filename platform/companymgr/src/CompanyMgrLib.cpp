// A small company-manager library: the names the module resolves, answered
// from a table of demo companies.

#include <companymgr/CompanyMgr.h>

#include <cstring>
#include <string>

#define KS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct DemoCompany {
    const char* nsrsbh;
    const char* swjgdm;  // tax office
    const char* xzqhdm;  // region
    const char* oldNsrsbh;
};

// The demo agency's companies that carry an authorisation.
const DemoCompany kCompanies[] = {
    {"91130102416321086N", "11301020000", "130102", ""},
    {"91450304F306229187", "14503040000", "450304", "450304198765432"},
    {"91130102959755665M", "11301020000", "130102", ""},
};

const DemoCompany* Find(const char* nsrsbh) {
    if (!nsrsbh) return nullptr;
    for (const auto& c : kCompanies)
        if (std::strcmp(c.nsrsbh, nsrsbh) == 0) return &c;
    return nullptr;
}

// Copies text into a buffer of `size` bytes, always terminated.
void Put(char* buffer, std::size_t size, const std::string& text) {
    if (!buffer || size == 0) return;
    const std::size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

class TCompanyService final : public rtl::TInterfaced<rtl::Implements<companymgr::ICompanyInterface, companymgr::IID_ICompanyInterface>> {
public:
    const char* ServiceName() override { return "CompanyMgrService"; }
};

int Unsupported() { return 0; }

}  // namespace

KS_EXPORT void NewCompanyMgrService(companymgr::ICompanyInterface** service) {
    if (!service) return;
    auto* s = new TCompanyService();
    s->AddRef();
    *service = s;
}

KS_EXPORT int GetCompanySWGGDMFromAuth(const char* nsrsbh, char* textA, char* textB) {
    const DemoCompany* c = Find(nsrsbh);
    if (!c) return -1;
    Put(textA, companymgr::kAuthTextABytes, c->swjgdm);
    Put(textB, companymgr::kAuthTextBBytes, std::string("XZQHDM=") + c->xzqhdm + ";SWJGDM=" + c->swjgdm);
    return 0;
}

KS_EXPORT int GetHZOldNsrsbh(const char* nsrsbh, char* oldNsrsbh) {
    const DemoCompany* c = Find(nsrsbh);
    if (!c || !*c->oldNsrsbh) return 0;
    Put(oldNsrsbh, 255, c->oldNsrsbh);
    return 1;
}

// The other names of the library: present, answering "nothing done".
#define KS_STUB(name) KS_EXPORT int name() { return Unsupported(); }
KS_STUB(CallBackToWriteQYDSXX)
KS_STUB(GetCompSWJGDM)
KS_STUB(CallBackToWriteQYJCXX)
KS_STUB(ShowComapnayInfoProc)
KS_STUB(SyncHZPersonAccount)
KS_STUB(CallBackToWriteQYGSXX)
KS_STUB(SetIgnoreQylist)
KS_STUB(RefreshCurrentCompanyInfo)
KS_STUB(ValidateCACompany)
KS_STUB(AddICCardInfo)
KS_STUB(ChangeHYxx)
KS_STUB(RegisterCompanyInfo)
KS_STUB(IsCorvaneCloudEnable)
KS_STUB(IsIncludeCWGSCompany)
KS_STUB(ChangeNsrsbh)
KS_STUB(GetHistoryNsrsbhList)
KS_STUB(CheckUpgrade)
KS_STUB(UpgradeApp)
KS_STUB(doInvoiceInfoEx)
KS_STUB(CACommonCheck)
KS_STUB(FreeCACommonCheck)
