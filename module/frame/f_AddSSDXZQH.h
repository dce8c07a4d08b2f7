#pragma once
// TAdd_SSDXZQH_DM: fills the administrative-region code of the current
// company ("ZONECODE" of the host's company list) before a channel opens.
// A company without one gets it from the company manager's authorisation
// data, else from the service provider (taxCompanyInfo.svr with `auth` = the
// taxpayer number); the provider stores it too (type "XZQHDM").

namespace frame {

class TAdd_SSDXZQH_DM {
public:
    // 0: the current company has a region code (it had one, or it was found
    // and stored now); -1: no current company, or no code to be had (an
    // answer with an empty code stores nothing).
    int Fill();
};

// The module-wide instance.
TAdd_SSDXZQH_DM& Add_SSDXZQH_DM();

}  // namespace frame
