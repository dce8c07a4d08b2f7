#pragma once
// The RESTful service svrlib://servicelib/restful.svr: calls on named services
// of the service provider (svrlib://qnportal.kestra/name.svr, routed to the
// provider library of the domain's configuration) and reads their replies.
//
// Name/value pairs are alternating texts: name 1, value 1, name 2, value 2...
// (an odd last name gets an empty value). A failed call is reported in the
// response (Succeeded false, ErrorText), never raised.
//
// Native handlers: before each call the service asks the module's native
// handler callback (SetNativeHandlerCallback) which handlers it offers for
// that call, passing the call's flags ("HasNativeProgress" and
// "HasNativeSplash" with their values from the pairs, "1" or absent). The back
// end then calls handlers by name ("ShowNativeProgress", "NotifyNativeProgress",
// "ShowSplash", "ResumeSplash", "StopSplash", "ApplicationProcessMessages")
// with a parameter object while the call runs; an unregistered name is ignored.
//
// Logging (both switches off by default): requests (verb, URL, pairs, body)
// and replies are written through the host's log; values of secret names
// (passwords, pass-passwords, tokens, SMS codes) are written as "******".

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <rtl/Interface.h>
#include <servicelib/SuperObject.h>

namespace servicelib {

using TNameValues = std::vector<std::string>;

inline const rtl::TGUID IID_IRestful = {0x853A1607, 0x2FD0, 0x467C, {0xB0, 0x53, 0xA4, 0x8D, 0xE3, 0x1E, 0x33, 0x76}};
inline const rtl::TGUID IID_IRestfulResponse = {0x853A1607, 0x2FD0, 0x467C, {0xB0, 0x53, 0xA4, 0x8D, 0xE3, 0x1E, 0x33, 0x77}};
inline const rtl::TGUID IID_IRestfulRequest = {0x853A1607, 0x2FD0, 0x467C, {0xB0, 0x53, 0xA4, 0x8D, 0xE3, 0x1E, 0x33, 0x78}};
inline const rtl::TGUID IID_IRestfulCallback = {0x853A1607, 0x2FD0, 0x467C, {0xB0, 0x53, 0xA4, 0x8D, 0xE3, 0x1E, 0x33, 0x79}};
inline const rtl::TGUID IID_INativeHandlerRegistry = {0x853A1607, 0x2FD0, 0x467C, {0xB0, 0x53, 0xA4, 0x8D, 0xE3, 0x1E, 0x33, 0x7A}};

// Reply of one call. The provider's reply is a JSON object
// {"success": bool, "code": int, "message": text, "data": value, ...}.
class IRestfulResponse : public virtual rtl::IInterface {
public:
    virtual bool Succeeded() = 0;
    virtual int32_t ErrorCode() = 0;
    // The message: the reason on failure, the provider's message on success.
    virtual std::string ErrorText() = 0;
    // True when "data" holds a value other than null, "", {} or [].
    virtual bool HasData() = 0;
    // The "data" value (none when absent).
    virtual rtl::ComPtr<ISuperObject> Data() = 0;
    // "data" as text: a string as it stands, any other value as JSON, "" when absent.
    virtual std::string DataText() = 0;
    // A top-level member of the reply (or, failing that, of "data") as text.
    virtual std::string Value(const std::string& name) = 0;
    // The whole reply object.
    virtual rtl::ComPtr<ISuperObject> Reply() = 0;
};

// Called back by the provider during a call (progress, questions); the
// answer goes back to the provider (none answers null).
class IRestfulCallback : public virtual rtl::IInterface {
public:
    virtual rtl::ComPtr<ISuperObject> Invoke(ISuperObject* param) = 0;
};

// A prepared request (NewRestfulRequest).
class IRestfulRequest : public virtual rtl::IInterface {
public:
    virtual std::string Url() = 0;
    virtual TNameValues Pairs() = 0;
    virtual void AddPair(const std::string& name, const std::string& value) = 0;
    virtual void SetBody(ISuperObject* body) = 0;
    virtual rtl::ComPtr<ISuperObject> Body() = 0;
    virtual void SetCallback(IRestfulCallback* callback) = 0;
};

using TNativeHandler = std::function<void(ISuperObject* params)>;

class INativeHandlerRegistry : public virtual rtl::IInterface {
public:
    virtual void RegisterHandler(const std::string& name, TNativeHandler handler) = 0;
};

// The module's registrar: offered the call's flags, registers its handlers.
using TNativeHandlerCallback = std::function<void(ISuperObject* flags, INativeHandlerRegistry* registry)>;

class IRestful : public virtual rtl::IInterface {
public:
    // Direct calls. Each returns a response, never none.
    virtual rtl::ComPtr<IRestfulResponse> Get(const std::string& url, const TNameValues& pairs = {},
                                              IRestfulCallback* callback = nullptr) = 0;
    virtual rtl::ComPtr<IRestfulResponse> Notify(const std::string& url, const TNameValues& pairs = {},
                                                 IRestfulCallback* callback = nullptr) = 0;
    virtual rtl::ComPtr<IRestfulResponse> Delete(const std::string& url, const TNameValues& pairs = {},
                                                 IRestfulCallback* callback = nullptr) = 0;
    virtual rtl::ComPtr<IRestfulResponse> Put(const std::string& url, const TNameValues& pairs = {},
                                              IRestfulCallback* callback = nullptr) = 0;
    // The load call (column lists and similar configuration data).
    virtual rtl::ComPtr<IRestfulResponse> Load(const std::string& url, const TNameValues& pairs = {},
                                               IRestfulCallback* callback = nullptr) = 0;
    // Post with a JSON body (none sends no body) and optional pairs.
    virtual rtl::ComPtr<IRestfulResponse> Post(const std::string& url, ISuperObject* body,
                                               IRestfulCallback* callback = nullptr,
                                               const TNameValues& pairs = {}) = 0;

    // Prepared requests.
    virtual rtl::ComPtr<IRestfulRequest> NewRestfulRequest(const std::string& url, const TNameValues& pairs = {}) = 0;
    virtual rtl::ComPtr<IRestfulResponse> GetRequest(IRestfulRequest* request) = 0;
    virtual rtl::ComPtr<IRestfulResponse> PostRequest(IRestfulRequest* request) = 0;

    // The two logging switches.
    virtual void SetLogRequests(bool on) = 0;
    virtual bool LogRequests() = 0;
    virtual void SetLogReplies(bool on) = 0;
    virtual bool LogReplies() = 0;

    virtual void SetNativeHandlerCallback(TNativeHandlerCallback callback) = 0;
};

}  // namespace servicelib
