// The RESTful service: calls routed to the provider library of the URL's
// domain, their replies, native handlers during a call, and logging with
// secret values masked.

#include <cstdlib>
#include <cstring>
#include <map>

#include <rtl/SecretMask.h>
#include <rtl/SysUtils.h>
#include <servicelib/Restful.h>

#include "Internal.h"
#include "Json.h"

namespace servicelib {
namespace detail {

bool IsSecretName(const std::string& name) { return rtl::IsSecretKey(rtl::Trim(name)); }

namespace {
// A text value that itself holds JSON or a parameter string, masked inside;
// any other text as it stands.
std::string MaskTextValue(const std::string& text) {
    if (!text.empty() && (text.front() == '{' || text.front() == '['))
        if (json::Parse(text)) return MaskJsonText(text);
    if (text.find('=') != std::string::npos) return MaskParamText(text);
    return text;
}

void MaskNode(json::Node* n) {
    if (n->DataType() == TSuperType::stObject) {
        for (const auto& [k, v] : n->members()) {
            if (IsSecretName(k) && v->DataType() != TSuperType::stObject && v->DataType() != TSuperType::stArray)
                n->PutMember(k, json::Node::NewString(kMask));
            else if (v->DataType() == TSuperType::stString)
                n->PutMember(k, json::Node::NewString(MaskTextValue(v->stringValue())));
            else
                MaskNode(v.get());
        }
    } else if (n->DataType() == TSuperType::stArray) {
        for (int k = 0; k < n->Length(); ++k) {
            json::NodePtr v = n->Item(k);
            if (v->DataType() == TSuperType::stString)
                n->Put(k, json::Node::NewString(MaskTextValue(v->stringValue())).get());
            else
                MaskNode(v.get());
        }
    }
}
}  // namespace

std::string MaskParamText(const std::string& text) { return rtl::MaskSecrets(text); }

std::string MaskJsonText(const std::string& text) {
    if (text.empty()) return {};
    json::NodePtr n = json::Parse(text);
    if (!n) return "(" + std::to_string(text.size()) + "字节，非JSON)";
    json::NodePtr copy = n->DeepCopy();
    // A member that holds JSON text is masked inside as well.
    MaskNode(copy.get());
    return copy->AsJSon();
}

}  // namespace detail

namespace {

std::string PairsText(const TNameValues& pairs) {
    std::string out;
    for (size_t k = 0; k < pairs.size(); k += 2) {
        const std::string& name = pairs[k];
        std::string value = k + 1 < pairs.size() ? pairs[k + 1] : std::string();
        if (detail::IsSecretName(name)) value = detail::kMask;
        else if (!value.empty() && (value.front() == '{' || value.front() == '[')) value = detail::MaskJsonText(value);
        else if (value.find('=') != std::string::npos) value = detail::MaskParamText(value);
        if (!out.empty()) out += ';';
        out += name + "=" + value;
    }
    return out;
}

json::NodePtr Failure(int code, const std::string& text) {
    json::NodePtr r = json::Node::NewObject();
    r->SetB("success", false);
    r->SetI("code", code);
    r->SetS("message", text);
    return r;
}

class Response final : public rtl::TInterfaced<rtl::Implements<IRestfulResponse, IID_IRestfulResponse>> {
public:
    explicit Response(json::NodePtr reply) : reply_(std::move(reply)) {}
    bool Succeeded() override { return reply_->B("success"); }
    int32_t ErrorCode() override { return static_cast<int32_t>(reply_->I("code")); }
    std::string ErrorText() override { return reply_->S("message"); }
    bool HasData() override {
        json::NodePtr d = reply_->Member("data");
        if (!d) return false;
        switch (d->DataType()) {
        case TSuperType::stNull: return false;
        case TSuperType::stString: return !d->stringValue().empty();
        case TSuperType::stObject: return !d->members().empty();
        case TSuperType::stArray: return !d->items().empty();
        default: return true;
        }
    }
    rtl::ComPtr<ISuperObject> Data() override { return rtl::ComPtr<ISuperObject>(reply_->Member("data").get()); }
    std::string DataText() override { return json::Node::TextOf(reply_->Member("data").get()); }
    std::string Value(const std::string& name) override {
        if (json::NodePtr v = reply_->Member(name)) return json::Node::TextOf(v.get());
        if (json::NodePtr d = reply_->Member("data"))
            if (json::NodePtr v = d->Member(name)) return json::Node::TextOf(v.get());
        return {};
    }
    rtl::ComPtr<ISuperObject> Reply() override { return rtl::ComPtr<ISuperObject>(reply_.get()); }

private:
    json::NodePtr reply_;
};

class Request final : public rtl::TInterfaced<rtl::Implements<IRestfulRequest, IID_IRestfulRequest>> {
public:
    Request(std::string url, TNameValues pairs) : url_(std::move(url)), pairs_(std::move(pairs)) {}
    std::string Url() override { return url_; }
    TNameValues Pairs() override { return pairs_; }
    void AddPair(const std::string& name, const std::string& value) override {
        if (pairs_.size() % 2) pairs_.emplace_back();
        pairs_.push_back(name);
        pairs_.push_back(value);
    }
    void SetBody(ISuperObject* body) override { body_ = rtl::ComPtr<ISuperObject>(body); }
    rtl::ComPtr<ISuperObject> Body() override { return body_; }
    void SetCallback(IRestfulCallback* cb) override { callback_ = rtl::ComPtr<IRestfulCallback>(cb); }
    IRestfulCallback* callback() { return callback_.get(); }

private:
    std::string url_;
    TNameValues pairs_;
    rtl::ComPtr<ISuperObject> body_;
    rtl::ComPtr<IRestfulCallback> callback_;
};

// The handlers the module registered for one call.
class Registry final : public rtl::TInterfaced<rtl::Implements<INativeHandlerRegistry, IID_INativeHandlerRegistry>> {
public:
    void RegisterHandler(const std::string& name, TNativeHandler handler) override {
        handlers_[rtl::LowerCase(name)] = std::move(handler);
    }
    TNativeHandler* Find(const std::string& name) {
        auto it = handlers_.find(rtl::LowerCase(name));
        return it == handlers_.end() || !it->second ? nullptr : &it->second;
    }

private:
    std::map<std::string, TNativeHandler> handlers_;
};

int NativeTrampoline(void* ctx, const char* name, const char* params) {
    try {
        auto* reg = static_cast<Registry*>(ctx);
        TNativeHandler* h = reg ? reg->Find(name ? name : "") : nullptr;
        if (!h) return 1;
        json::NodePtr p = json::Parse(params && *params ? params : "{}");
        if (!p) p = json::Node::NewObject();
        (*h)(p.get());
        return 0;
    } catch (const std::exception& e) {
        detail::Log(std::string("[restful] 本地处理[") + (name ? name : "") + "]出错：" + e.what());
        return -1;
    } catch (...) {
        return -1;
    }
}

char* CallbackTrampoline(void* ctx, const char* param) {
    try {
        auto* cb = static_cast<IRestfulCallback*>(ctx);
        json::NodePtr p = json::Parse(param && *param ? param : "{}");
        if (!p) p = json::Node::NewObject();
        rtl::ComPtr<ISuperObject> answer = cb->Invoke(p.get());
        if (!answer) return nullptr;
        return strdup(answer->AsJSon().c_str());
    } catch (const std::exception& e) {
        detail::Log(std::string("[restful] 回调出错：") + e.what());
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}

class Restful final : public rtl::TInterfaced<rtl::Implements<IRestful, IID_IRestful>> {
public:

    rtl::ComPtr<IRestfulResponse> Get(const std::string& url, const TNameValues& pairs, IRestfulCallback* cb) override {
        return Call("GET", url, pairs, nullptr, cb);
    }
    rtl::ComPtr<IRestfulResponse> Notify(const std::string& url, const TNameValues& pairs, IRestfulCallback* cb) override {
        return Call("NOTIFY", url, pairs, nullptr, cb);
    }
    rtl::ComPtr<IRestfulResponse> Delete(const std::string& url, const TNameValues& pairs, IRestfulCallback* cb) override {
        return Call("DELETE", url, pairs, nullptr, cb);
    }
    rtl::ComPtr<IRestfulResponse> Put(const std::string& url, const TNameValues& pairs, IRestfulCallback* cb) override {
        return Call("PUT", url, pairs, nullptr, cb);
    }
    rtl::ComPtr<IRestfulResponse> Load(const std::string& url, const TNameValues& pairs, IRestfulCallback* cb) override {
        return Call("LOAD", url, pairs, nullptr, cb);
    }
    rtl::ComPtr<IRestfulResponse> Post(const std::string& url, ISuperObject* body, IRestfulCallback* cb,
                                       const TNameValues& pairs) override {
        return Call("POST", url, pairs, body, cb);
    }
    rtl::ComPtr<IRestfulRequest> NewRestfulRequest(const std::string& url, const TNameValues& pairs) override {
        TNameValues p = pairs;
        if (p.size() % 2) p.emplace_back();
        return rtl::ComPtr<IRestfulRequest>(new Request(url, std::move(p)));
    }
    rtl::ComPtr<IRestfulResponse> GetRequest(IRestfulRequest* request) override { return Prepared("GET", request); }
    rtl::ComPtr<IRestfulResponse> PostRequest(IRestfulRequest* request) override { return Prepared("POST", request); }

    void SetLogRequests(bool on) override { logRequests_ = on; }
    bool LogRequests() override { return logRequests_; }
    void SetLogReplies(bool on) override { logReplies_ = on; }
    bool LogReplies() override { return logReplies_; }
    void SetNativeHandlerCallback(TNativeHandlerCallback cb) override { native_ = std::move(cb); }

private:
    rtl::ComPtr<IRestfulResponse> Prepared(const char* verb, IRestfulRequest* request) {
        if (!request) return Wrap(Failure(-1, "请求为空"));
        auto* own = dynamic_cast<Request*>(request);
        return Call(verb, request->Url(), request->Pairs(), request->Body().get(), own ? own->callback() : nullptr);
    }

    static rtl::ComPtr<IRestfulResponse> Wrap(json::NodePtr reply) {
        return rtl::ComPtr<IRestfulResponse>(new Response(std::move(reply)));
    }

    rtl::ComPtr<IRestfulResponse> Call(const char* verb, const std::string& url, const TNameValues& pairsIn,
                                       ISuperObject* body, IRestfulCallback* cb) {
        TNameValues pairs = pairsIn;
        if (pairs.size() % 2) pairs.emplace_back();
        std::string bodyText = body ? body->AsJSon() : std::string();
        if (logRequests_) {
            std::string line = std::string("[restful] ") + verb + " " + url;
            if (!pairs.empty()) line += " " + PairsText(pairs);
            if (body) line += " body=" + detail::MaskJsonText(bodyText);
            detail::Log(line);
        }
        json::NodePtr reply;
        try {
            reply = Dispatch(verb, url, pairs, body ? &bodyText : nullptr, cb);
        } catch (const std::exception& e) {
            reply = Failure(-1, std::string("服务调用出错：") + e.what());
        } catch (...) {
            reply = Failure(-1, "服务调用出错");
        }
        if (logReplies_) detail::Log(std::string("[restful] ") + verb + " " + url + " => " + detail::MaskJsonText(reply->AsJSon()));
        return Wrap(std::move(reply));
    }

    json::NodePtr Dispatch(const char* verb, const std::string& url, const TNameValues& pairs,
                           const std::string* body, IRestfulCallback* cb) {
        KsProviderCallFn call = nullptr;
        std::string error;
        if (!detail::ResolveProvider(url, call, error)) return Failure(-1, error);

        // The handlers the module offers for this call.
        rtl::ComPtr<Registry> registry(new Registry);
        if (native_) {
            json::NodePtr flags = json::Node::NewObject();
            for (size_t k = 0; k + 1 < pairs.size(); k += 2)
                if (rtl::SameText(pairs[k], "HasNativeProgress") || rtl::SameText(pairs[k], "HasNativeSplash"))
                    flags->SetS(pairs[k], pairs[k + 1]);
            native_(flags.get(), registry.get());
        }

        std::vector<const char*> raw;
        raw.reserve(pairs.size());
        for (const auto& s : pairs) raw.push_back(s.c_str());

        KsProviderRequest req{};
        req.size = sizeof(req);
        req.verb = verb;
        req.url = url.c_str();
        req.pairs = raw.data();
        req.pairCount = raw.size();
        req.body = body ? body->c_str() : nullptr;
        req.native = &NativeTrampoline;
        req.nativeContext = registry.get();
        req.callback = cb ? &CallbackTrampoline : nullptr;
        req.callbackContext = cb;

        KsProviderReply rep{};
        int rc = call(&req, &rep);
        std::string text = rep.json ? rep.json : "";
        std::free(rep.json);
        if (rc != 0) return Failure(rc, text.empty() ? "后台服务调用失败（" + std::to_string(rc) + "）" : text);
        std::string perr;
        json::NodePtr reply = json::Parse(text, &perr);
        if (!reply || reply->DataType() != TSuperType::stObject) return Failure(-1, "后台服务的应答格式错误：" + perr);
        if (!reply->Member("success")) reply->SetB("success", false);
        return reply;
    }

    bool logRequests_ = false;
    bool logReplies_ = false;
    TNativeHandlerCallback native_;
};

}  // namespace

namespace detail {
rtl::ComPtr<rtl::IInterface> NewRestful() { return rtl::ComPtr<rtl::IInterface>(static_cast<IRestful*>(new Restful)); }
}  // namespace detail

}  // namespace servicelib
