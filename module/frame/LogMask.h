#pragma once
// Masking of secret values before text is logged; the rules live in the
// run-time library so that every library of the process masks alike.

#include "rtl/SecretMask.h"

namespace frame {

using rtl::IsSecretKey;
using rtl::kSecretMask;
using rtl::MaskSecrets;

}  // namespace frame
