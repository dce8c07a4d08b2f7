#pragma once
// THeronMgr: the switch of the user's own assistant program (小青鹭), which
// the host's agent object registers and unregisters.
//
// The settings file and the agent object are not part of this build yet: the
// feature counts as off (Enabled false, ErrorText says why) and RegisterHeron
// and UnregisterHeron do nothing.

#include <string>

namespace frame {

class THeronMgr {
public:
    THeronMgr();
    bool Enabled() const { return FEnabled; }
    const std::string& ErrorText() const { return FErrorText; }
    const std::string& RegAgent() const { return FRegAgent; }
    // When enabled: registers the assistant program with the agent object.
    void RegisterHeron();
    // When enabled: clears the registration.
    void UnregisterHeron();

private:
    bool FEnabled = false;
    std::string FErrorText;
    std::string FRegAgent;
};

// The process's instance.
THeronMgr& GetHeronMgr();

}  // namespace frame
