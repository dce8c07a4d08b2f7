#pragma once
// Switching the current company: the change-company dialog Tfrm_ChangeCompany
// lists the agent's other companies and the chosen one becomes current.
//
// The dialog is not part of this build yet: the switch flow logs that it is
// not available and answers "cancelled" (false); the current company stays.

namespace company {

// True when the current company was changed.
bool ShowChangeCompanyDialog();

}  // namespace company
