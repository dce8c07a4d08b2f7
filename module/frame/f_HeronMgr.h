#pragma once
// THeronMgr: the switch of the user's own assistant program (小青鹭), which
// the host's agent object registers and unregisters.
//
// The settings file Configs/Heron/HeronSettings.json of sub-application
// "B1" is read once: {"enabled": bool, "RegAgent": "<program>"}, where the
// first "$KESTRAPATH" (case ignored) stands for the application folder.
// Registration hands the program to the agent object only when it is an
// existing file inside the application folder.

#include <string>

namespace frame {

class THeronMgr {
public:
    THeronMgr();
    bool Enabled() const { return FEnabled; }
    const std::string& ErrorText() const { return FErrorText; }
    const std::string& RegAgent() const { return FRegAgent; }
    const std::string& ConfigFolder() const { return FConfigFolder; }
    // When enabled: registers the assistant program with the agent object.
    void RegisterHeron();
    // When enabled: clears the registration.
    void UnregisterHeron();

private:
    bool FEnabled = false;
    std::string FErrorText;
    std::string FRegAgent;
    std::string FSystemDrive;
    std::string FAppPath;
    std::string FConfigFolder;
};

// The process's instance, made on first use.
THeronMgr& GetHeronMgr();

}  // namespace frame
