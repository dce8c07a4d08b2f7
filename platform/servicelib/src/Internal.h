#pragma once
// What the parts of the service library share.

#include <string>

#include <rtl/Interface.h>
#include <rtl/SecretMask.h>
#include <servicelib/Provider.h>

namespace servicelib::detail {

// A service object of this library by the file name of its URL
// ("restful.svr", case ignored); none for a name this library does not serve.
rtl::ComPtr<rtl::IInterface> CreateBuiltin(const std::string& name);

// The provider that answers RESTful calls to `url` (its domain's
// configuration names it), loaded and opened. False with `error`.
bool ResolveProvider(const std::string& url, KsProviderCallFn& call, std::string& error);

// Splits svrlib://domain.path/name.svr; false when the URL is not of that form.
bool SplitUrl(const std::string& url, std::string& domainPath, std::string& name);

// A line in the host's log.
void Log(const std::string& text);

// Names whose values are never written to a log: passwords, pass-passwords,
// tokens, SMS and validation codes (case ignored).
bool IsSecretName(const std::string& name);
// A JSON text with the values of secret members replaced by "******"; a text
// that is not JSON is not shown at all (only its length).
// Text members that hold JSON or a parameter string are masked inside.
std::string MaskJsonText(const std::string& json);
// A parameter string (name=value;...) with the values of secret names masked.
std::string MaskParamText(const std::string& text);
inline constexpr const char* kMask = rtl::kSecretMask;

}  // namespace servicelib::detail
