#pragma once
// Starting other programs and waiting for them, elevated where asked, with
// the system's error texts. Programs start with an argument vector, never
// through a shell: the parameters text is split into arguments the way a
// Windows command line is (blanks separate, double quotes group, \" is a
// quote), so a program path with blanks needs no quoting.
//
// The waits keep the interface alive: they wait on the program in rounds of
// 100 ms and process pending events after each round.
//
// Elevation goes through a launcher (on Linux `pkexec`) and is granted only
// to programs inside the application folder; tests replace the launcher.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <win/Process.h>

namespace frame {

// The parameters text as an argument list.
std::vector<std::string> SplitCommandLine(const std::string& params);

// Starts fileName with params in the program's own folder and waits for it:
// its exit code; -1 when it cannot be started or waited for (errorText
// "[code]message", or "WinExecAndWait32 ERR:<message>" on an exception).
int WinExecAndWait32(const std::string& fileName, const std::string& params, std::string& errorText,
                     int showState);

// Called after each round of a wait with (callbackArg, callbackData).
using TRunProgress = void (*)(void* callbackArg, void* callbackData);

// Starts fileName with the trimmed params. Not started: -1 with message
// "LastError: [code]message". Without wait: 0 at once. With wait: calls
// progress after each round; when the program has ended message is
// "ExitCode:=<code>" and, after a pause of one second, the result is the code.
int Run(const std::string& fileName, std::string& message, int showState, bool wait, void* callbackData,
        TRunProgress progress, void* callbackArg, const std::string& params);

// Run through the elevation launcher. A declined elevation gives -1 with the
// message unchanged; another failure -1 with "GetLastError:[%d],DetailMsg:[%s]".
// A program outside the application folder is refused (access denied).
// With wait: the program's exit code (-1 when it cannot be read); without: 0.
int RunElevated(const std::string& fileName, std::string& message, int showState, bool wait, void* callbackData,
                TRunProgress progress, void* callbackArg, const std::string& params);

// True: starting a program elevated goes through the launcher.
bool ElevationNeeded();

// "[" + code + "]" + the system's message, and "LastError: [" + code + "]" + message.
std::string LastErrorText(win::DWORD code);
std::string LastErrorTextEx(win::DWORD code);

// At module load: the folder "Temp" of the application folder, created when missing.
void EnsureHostTempFolder();

// ---- the elevation launcher ----
struct TElevatedStart {
    std::unique_ptr<win::Process> Process;  // null when it did not start
    win::DWORD Error = 0;                   // why not: 1223 when the user declined
    int DeclinedExitCode = -1;              // an exit code that means the user declined afterwards
};
using TElevationLauncher =
    std::function<TElevatedStart(const std::vector<std::string>& argv, const std::string& workingFolder)>;
// Installs a launcher (empty: the default, pkexec) and returns the previous one.
TElevationLauncher SetElevationLauncher(TElevationLauncher launcher);

}  // namespace frame
