#pragma once
// TAdd_SSDXZQH_DM: fills the administrative-region code of the current
// company ("ZONECODE" of the host's company list) before a channel opens.
//
// Finding and storing a missing code is not part of this build yet: Fill
// answers 0 when the host's list already holds a code, else -1 (not found),
// and changes nothing.

namespace frame {

class TAdd_SSDXZQH_DM {
public:
    // 0: the current company has a region code; -1: no current company, or
    // no code.
    int Fill();
};

// The module-wide instance.
TAdd_SSDXZQH_DM& Add_SSDXZQH_DM();

}  // namespace frame
