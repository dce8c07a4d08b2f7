/*
 * Lets a page start a service request and receive the answer later through one of its own
 * JavaScript functions. The seven published methods all lead to Request, which checks the input,
 * fills a TRequestNotifyRec and queues the work on the application object's event loop. There
 * Perform uses the performer that was set, or else ServicePerform, and DoRequestNotify turns the
 * response into a script call in the page. Requests share the performer, guarded by a mutex, and
 * the atomic id counter.
 */
#include "web/f_CefNativeFuncs.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <rtl/SysUtils.h>
#include <servicelib/Restful.h>

#include "frame/DebugLog.h"
#include "frame/ServiceLib.h"
#include "web/WebGuard.h"

namespace web {

namespace {

const char* const kMethodNames[] = {"rest_post", "rest_get", "rest_put", "rest_delete",
                                    "rest_patch", "rest_notify", "rest_head"};

std::mutex gPerformerMutex;
TCefNativeFuncs::TPerformer gPerformer;
std::atomic<uint32_t> gNextRequest{1};

// Gives a failure the form of a response, so that the page's function can still be called with it:
// "no response" becomes {"code":-1,"message":"no response","success":false}.
std::string ErrorJson(const std::string& text) {
    QJsonObject o;
    o["success"] = false;
    o["code"] = -1;
    o["message"] = QString::fromStdString(text);
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// The RESTful service of the service library.
std::string ServicePerform(const std::string& address, const std::string& description) {
    try {
        const QJsonObject d = QJsonDocument::fromJson(QByteArray::fromStdString(description)).object();
        // A flat list in which each name is followed by its value: {"a":1,"b":true} becomes "a",
        // "1", "b", "true".
        servicelib::TNameValues pairs;
        const QJsonObject params = d.value("params").toObject();
        for (auto it = params.begin(); it != params.end(); ++it) {
            pairs.push_back(it.key().toStdString());
            const QJsonValue v = it.value();
            // Seventeen significant digits let a double survive the trip through text, so 0.1 is
            // written as 0.10000000000000001. Objects and arrays travel as compact JSON; a null
            // takes the array branch and becomes "[]".
            pairs.push_back(v.isString() ? v.toString().toStdString()
                            : v.isDouble() ? QString::number(v.toDouble(), 'g', 17).toStdString()
                            : v.isBool() ? (v.toBool() ? "true" : "false")
                            : QJsonDocument(v.isObject() ? QJsonDocument(v.toObject()) : QJsonDocument(v.toArray()))
                                  .toJson(QJsonDocument::Compact).toStdString());
        }
        auto restful = frame::Restful();
        auto request = restful->NewRestfulRequest(address, pairs);
        rtl::ComPtr<servicelib::IRestfulResponse> response;
        if (d.contains("body")) {
            const QJsonValue body = d.value("body");
            // A body that is neither an object nor an array, such as a string or null, is posted
            // as an empty object.
            const std::string bodyText = body.isObject() ? QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact).toStdString()
                                         : body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact).toStdString()
                                                          : "{}";
            request->SetBody(frame::SO(bodyText).get());
            response = restful->PostRequest(request.get());
        } else {
            response = restful->GetRequest(request.get());
        }
        if (!response) return ErrorJson("no response");
        auto reply = response->Reply();
        return reply ? reply->AsJSon() : ErrorJson(response->ErrorText());
    } catch (const std::exception& e) {
        return ErrorJson(e.what());
    }
}

std::string Perform(const std::string& address, const std::string& description) {
    // The performer is copied under the lock and called outside it, so a slow request does not
    // block SetPerformer, and a performer may call SetPerformer itself without a deadlock.
    TCefNativeFuncs::TPerformer p;
    {
        std::lock_guard<std::mutex> lock(gPerformerMutex);
        p = gPerformer;
    }
    return p ? p(address, description) : ServicePerform(address, description);
}

// Registers the instance under the seven names at load; unregisters at unload.
struct TRegistration {
    TRegistration() {
        // This first call creates the static instance before gRegistration is complete, so at
        // unload the instance is destroyed only after ~TRegistration has removed the names.
        auto obj = CefNativeFuncs();
        for (const char* n : kMethodNames) RegisterPluginMethod(n, obj);
    }
    ~TRegistration() {
        for (const char* n : kMethodNames) UnregisterPluginMethod(n);
    }
} gRegistration;

}  // namespace

std::shared_ptr<TCefNativeFuncs> CefNativeFuncs() {
    static auto instance = std::make_shared<TCefNativeFuncs>();
    return instance;
}

TCefNativeFuncs::TCefNativeFuncs() = default;

void TCefNativeFuncs::SetPerformer(TPerformer performer) {
    std::lock_guard<std::mutex> lock(gPerformerMutex);
    gPerformer = std::move(performer);
}

// When Request throws, the "end" trace is not written and the exception goes on to whoever called
// the method.
#define KS_REST_METHOD(m)                                                              \
    QString TCefNativeFuncs::m(const QString& address, const QString& description) {   \
        frame::Trace("[TCefNativeFuncs." #m "]begin");                                  \
        QString r = Request(#m, address, description);                                 \
        frame::Trace("[TCefNativeFuncs." #m "]end");                                    \
        return r;                                                                      \
    }
KS_REST_METHOD(rest_post)
KS_REST_METHOD(rest_get)
KS_REST_METHOD(rest_put)
KS_REST_METHOD(rest_delete)
KS_REST_METHOD(rest_patch)
KS_REST_METHOD(rest_notify)
KS_REST_METHOD(rest_head)
#undef KS_REST_METHOD

QString TCefNativeFuncs::Request(const char* /*method*/, const QString& address, const QString& description) {
    // The checks run before anything is queued, so bad input is thrown to the caller at once; a
    // failed service request reaches notifyFunc later as JSON.
    const std::string addr = address.toStdString();
    const std::string desc = description.toStdString();
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(description.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw std::runtime_error(rtl::Format("JSON解析失败：%s", {desc}));
    if (!IsAllowedServiceAddress(addr))
        throw std::runtime_error("地址不在允许的服务范围内：" + UrlForLog(addr));
    const QJsonObject d = doc.object();
    auto rec = std::make_shared<TRequestNotifyRec>();
    rec->NotifyFunc = d.value("notifyFunc").toString().toStdString();
    // The name becomes part of a script, hence the check. A missing or non-string notifyFunc
    // passes: the request is still made, and DoRequestNotify then logs the empty name.
    if (!rec->NotifyFunc.empty() && !IsPlainJsName(rec->NotifyFunc))
        throw std::runtime_error("回调函数名无效：" + rec->NotifyFunc);
    for (const QJsonValue& v : d.value("otherFuncs").toArray()) {
        const std::string n = v.toString().toStdString();
        if (!IsPlainJsName(n)) throw std::runtime_error("回调函数名无效：" + n);
        rec->OtherFuncs.push_back(n);
    }
    // Caller() describes the call in progress and is replaced by a later one, so the queued work
    // needs its own copy.
    rec->Caller = Caller();
    // The page gets this id back as text, "1" for the first request that comes this far.
    const uint32_t id = gNextRequest++;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) throw std::runtime_error("no application");
    // The service performs the request later and reports through the record.
    QMetaObject::invokeMethod(app, [rec, addr, desc]() {
        // Request has returned by now, so the lambda works on its own string copies and its share
        // of the record. Qt does not support exceptions passing through its event loop, so they
        // end in the log.
        try {
            DoRequestNotify(*rec, "notifyFunc", Perform(addr, desc));
        } catch (const std::exception& e) {
            frame::LogException(e, "TCefNativeFuncs.Request");
        }
    }, Qt::QueuedConnection);
    return QString::number(id);
}

void DoRequestNotify(const TRequestNotifyRec& rec, const std::string& eventName, const std::string& responseJson) {
    std::string fn;
    if (eventName == "notifyFunc") {
        fn = rec.NotifyFunc;
    } else {
        // An event name that the page did not list leaves fn empty and runs nothing.
        for (const auto& n : rec.OtherFuncs)
            if (n == eventName) fn = n;
    }
    if (fn.empty()) {
        frame::ErrorLog(kEmptyNotifyNameLog);
        return;
    }
    // Checked again because this function is public and its record need not come from Request. The
    // response is passed as a string literal, so the page receives it as text, not as code.
    if (!IsPlainJsName(fn)) return;
    if (rec.Caller.RunScript) rec.Caller.RunScript(fn + "(" + JsStringLiteral(responseJson) + ");", "");
}

}  // namespace web
