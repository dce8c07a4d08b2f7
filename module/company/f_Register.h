#pragma once
// The registration wizard Tfrm_Register, with which the agent creates an
// account on the service platform; shown modally, modal result 1 after a
// successful registration.
//
// Not part of this build yet: the wizard logs that it is not available and
// answers mrCancel (no registration).

#include <vcl/Forms.h>

namespace company {

vcl::TModalResult ShowRegisterWizard();

}  // namespace company
