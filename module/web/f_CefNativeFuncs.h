#pragma once
// TCefNativeFuncs: the RESTful service for pages. A page calls one of the
// published methods with the request's address and its description (a JSON
// object); the request is made later, from the main thread's event loop,
// and the page's function named by "notifyFunc" gets the JSON response as
// one string argument: notifyFunc("<response>"). "otherFuncs" (an array of
// names) names functions that get the service's intermediate events.
//
// Addresses must lie under the configured service bases, and function names
// must be plain JavaScript names (web/WebGuard.h). The script runs only in
// the page that asked, and only while it shows the origin it had.
//
// Description members besides the two names: "params" (an object whose
// members become the request's name/value pairs) and "body" (a JSON value;
// with it the request is posted, without it sent with GET).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "web/f_BrowsePluginBase.h"

namespace web {

inline constexpr const char* kEmptyNotifyNameLog = "[TCefNativeFuncs.DoRequestNotify]函数名为空！";

// Per-request record, kept until the request is released.
struct TRequestNotifyRec {
    std::string NotifyFunc;
    std::vector<std::string> OtherFuncs;
    TPageCaller Caller;
};

class TCefNativeFuncs : public TBrowsePluginObject {
    Q_OBJECT
public:
    TCefNativeFuncs();

    Q_INVOKABLE QString rest_post(const QString& address, const QString& description);
    Q_INVOKABLE QString rest_get(const QString& address, const QString& description);
    Q_INVOKABLE QString rest_put(const QString& address, const QString& description);
    Q_INVOKABLE QString rest_delete(const QString& address, const QString& description);
    Q_INVOKABLE QString rest_patch(const QString& address, const QString& description);
    Q_INVOKABLE QString rest_notify(const QString& address, const QString& description);
    Q_INVOKABLE QString rest_head(const QString& address, const QString& description);

    // The request itself: address and description in, the response's JSON
    // text out (errors come back as JSON text too). Default: the RESTful
    // service of the service library. Tests may put their own in place.
    using TPerformer = std::function<std::string(const std::string& address, const std::string& description)>;
    static void SetPerformer(TPerformer performer);

private:
    QString Request(const char* method, const QString& address, const QString& description);
};

// The module's instance, registered under the seven names at load.
std::shared_ptr<TCefNativeFuncs> CefNativeFuncs();

// The completion step: runs fn(<response as a string literal>); in the
// record's page; an empty name logs kEmptyNotifyNameLog and runs nothing.
void DoRequestNotify(const TRequestNotifyRec& rec, const std::string& eventName, const std::string& responseJson);

}  // namespace web
