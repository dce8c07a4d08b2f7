#pragma once
// The start-up prompt to confirm the agency's tax handler (name and mobile
// number) in Tfrm_DataSafeSetPhone.
//
// Not part of this build yet: the check logs that it is not available and
// shows nothing.

namespace company {

void CheckBsyPhonePrompt();

}  // namespace company
