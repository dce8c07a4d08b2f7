#pragma once
// Control of the demo back end for tests in the same process: answers set
// per URL and `type`, the record of every call, and a reset.
//
// The back end is the provider library libkestrabackend.so (C interface of
// servicelib/Provider.h). A test links against it and points the service
// configuration at the same file (a link inside the application folder to the
// built library is the same file), so the service library's dlopen gives
// this very instance.

#include <functional>
#include <string>
#include <vector>

namespace backend {

struct RecordedCall {
    std::string verb;                 // "GET", "NOTIFY", "DELETE", "PUT", "LOAD", "POST"
    std::string url;
    std::vector<std::string> pairs;   // name 1, value 1, ...
    std::string body;                 // JSON text of a post, "" otherwise
    // The value of a pair ("" when absent; names compared without case).
    std::string Pair(const std::string& name) const;
    bool HasPair(const std::string& name) const;
};

// A native handler the back end called during a call, and its outcome
// (0 ran, 1 not registered, -1 failed).
struct NativeCall {
    std::string name;
    std::string params;  // JSON
    int result = 0;
};

// Answers. `url` is the full URL or only its name ("KestraApp.svr"), compared
// without case. `type` is the value of the call's `type` pair ("" for calls
// without one); "*" matches every call to the URL. An exact type wins over "*".
// A set answer replaces what the handler would have answered.
void SetAnswer(const std::string& url, const std::string& type, const std::string& dataJson,
               const std::string& message = "");
void SetFailure(const std::string& url, const std::string& type, const std::string& errorText, int code = -1);
// The whole reply object {"success":..,"code":..,"message":..,"data":..}.
void SetReply(const std::string& url, const std::string& type, const std::string& replyJson);
void ClearAnswer(const std::string& url, const std::string& type);
void ClearAnswers();

// Callback parameters (JSON texts) that calls to `url` with `type` hand to the
// caller's callback, in order, before they are answered (progress steps,
// questions). The callback's answers are recorded ("" for none, or when the
// call has no callback).
void SetCallbacks(const std::string& url, const std::string& type, const std::vector<std::string>& paramsJson);
std::vector<std::string> CallbackAnswers();

// Calls in the order they arrived.
std::vector<RecordedCall> Calls();
std::vector<RecordedCall> CallsTo(const std::string& url);
void ClearCalls();
std::vector<NativeCall> NativeCalls();

// Forgets answers, callbacks, calls and native calls, and the application's run state
// (started, main view). The database stays as it is.
void Reset();

// The database file in use ("" before the provider was opened) and whether it is open.
std::string DatabasePath();
bool IsOpen();
// Closes the database (the next open seeds a new file again if it is missing).
void Close();

// The agent's client companies (the database must be open). SeedCompanies
// replaces them with `count` generated ones of every taxpayer type, the same
// for the same count (the demo starts with 360; a benchmark asks for 100,000).
void SeedCompanies(int count);
int CompanyCount();
// Tax number of the company made current by currentCompany.svr ("" none).
std::string CurrentCompany();

// The SMS code the back end issued last for a mobile number ("" none): the
// demo has no SMS gateway, so tests read the code here. It is never part of
// a reply.
std::string IssuedCode(const std::string& mobile);
// Whether the tax handler's mobile number was saved with a verified code.
bool BsyMobileVerified();
// Whether the registration asks for an SMS code (default yes).
void SetRegisterNeedsCode(bool needed);

// Told of every step of a restore's file replacement (tests that stop a
// restore midway); empty: none.
void SetRestoreStepHook(std::function<void(const std::string& step, const std::string& file)> hook);

}  // namespace backend
