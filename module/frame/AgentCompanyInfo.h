#pragma once
// The host's agent object and the enciphered text of the current company
// and user that web pages receive.
//
// The text: ten values joined by "&" (operator code, taxpayer number,
// company name, "1", taxpayer type, "", trade code, region code, operator
// name, sub-application code), passed through the base-function service
// (text conversion, encipherment under the key [Security] AgentInfoKey of
// the system settings with mode 1, encoding, the text conversion again) and
// escaped for a URL (win::UrlEscape).

#include <string>

#include <modulelib/ModuleLib.h>

namespace frame {

// The agent object the host keeps under "CORVANEAGENTOBJ" in its main-frame
// data list; none when there is none.
modulelib::IAgentObject* GetAgentObject();

// The ten values in order, before encipherment.
std::string AgentCompanyText();
std::string GetAgentCompanyInfo();

}  // namespace frame
