#include "web/OnlineLogin.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <stdexcept>

#include <modulelib/ModuleLib.h>
#include <rtl/CodePage.h>
#include <rtl/SysUtils.h>

#include "frame/DebugLog.h"
#include "frame/ProxyInfo.h"
#include "frame/ServiceLib.h"
#include "web/HttpTransport.h"
#include "web/WebCipher.h"
#include "web/WebGuard.h"
#include "web/f_frmWebShow.h"

namespace web {

namespace {

constexpr const char* kUserAgent = "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0";
constexpr long kReadTimeoutMs = 25000;

void Log(const std::string& text) { modulelib::WriteLog(text); }
void DebugLog(const std::string& text) { modulelib::WriteDebugLog(text); }

std::string Format(const std::string& format, std::initializer_list<rtl::FormatArg> args) {
    return rtl::Format(format, args);
}

// A JSON object text, or none.
bool ParseObject(const std::string& text, QJsonObject& out) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
    out = doc.object();
    return true;
}

// A member as text: strings as they are, true/false, numbers in decimal.
std::string MemberText(const QJsonObject& o, const char* name) {
    const QJsonValue v = o.value(name);
    if (v.isString()) return v.toString().toStdString();
    if (v.isBool()) return v.toBool() ? "true" : "false";
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17).toStdString();
    return "";
}

// An object member, or a text member that holds one.
bool MemberObject(const QJsonObject& o, const char* name, QJsonObject& out) {
    const QJsonValue v = o.value(name);
    if (v.isObject()) {
        out = v.toObject();
        return true;
    }
    return v.isString() && ParseObject(v.toString().toStdString(), out);
}

// True, a non-zero number or a non-empty text.
bool MemberTrue(const QJsonObject& o, const char* name) {
    const QJsonValue v = o.value(name);
    if (v.isBool()) return v.toBool();
    if (v.isDouble()) return v.toDouble() != 0;
    if (v.isString()) return !v.toString().isEmpty();
    return false;
}

std::string Field(const QJsonObject& o, const char* name, std::size_t capacity) {
    return rtl::CutUtf8ToGbkBytes(MemberText(o, name), capacity);
}

TCompanyAllInfo CompanyOf(const QJsonObject& o) {
    TCompanyAllInfo c;
    c.sQYSBH = Field(o, "shxyDm", 30);
    if (c.sQYSBH.empty()) c.sQYSBH = Field(o, "nsrsbhGs", 30);
    c.sQYDJXH = Field(o, "djxh", 30);
    c.sQYMC = Field(o, "gsNsrmc", 80);
    c.sFDDBRMC = Field(o, "fddbrxm", 60);
    c.sBSY = Field(o, "fddbrxm", 60);
    c.sBSYLXHM = Field(o, "fddbrxmyddh", 50);
    c.sXZQHDM = Field(o, "zcdxzqh", 10);
    c.sJYDXZQHDM = Field(o, "scjydzxzqk", 10);
    c.sZCDZ = Field(o, "zcdz", 200);
    c.sYYDZ = Field(o, "scjydz", 200);
    c.sHYDM = Field(o, "hyDm", 20);
    c.sZONECODE = Field(o, "gsSwjgDm", 20);
    return c;
}

bool IsRedirectStatus(int status) { return status == 301 || status == 302 || status == 307; }

rtl::ComPtr<IOnlineLogin>& Instance() {
    static rtl::ComPtr<IOnlineLogin> instance;
    return instance;
}

}  // namespace

std::string ReplyShape(const std::string& json) {
    QJsonObject o;
    if (!ParseObject(json, o)) return "(不是JSON，" + std::to_string(json.size()) + "字节)";
    std::string out = "{";
    bool first = true;
    for (auto it = o.begin(); it != o.end(); ++it) {
        out += (first ? "" : ",") + it.key().toStdString();
        first = false;
        if (it.key() == "success") out += "=" + MemberText(o, "success");
        if (it.value().isObject()) {
            out += ":{";
            const QJsonObject inner = it.value().toObject();
            bool f = true;
            for (auto j = inner.begin(); j != inner.end(); ++j) {
                out += (f ? "" : ",") + j.key().toStdString();
                f = false;
            }
            out += "}";
        }
    }
    return out + "}";
}

// ---- the base ----

int TBaseOnlineLogin::Login(const std::string&, const std::string&) { return -1; }

bool TBaseOnlineLogin::GetYZM(const std::string&, const std::string&) { return false; }

void TBaseOnlineLogin::GetCompanyListJson(std::string& json) {
    json = "[";
    for (std::size_t i = 0; i < FCompanyList.size(); ++i) {
        const auto& c = FCompanyList[i];
        json += (i ? "," : "") + OrderedJson({{"sQYSBH", c.sQYSBH}, {"sQYDJXH", c.sQYDJXH}, {"sQYMC", c.sQYMC},
                                              {"sFDDBRMC", c.sFDDBRMC}, {"sHYDM", c.sHYDM},
                                              {"sJYDXZQHDM", c.sJYDXZQHDM}, {"sBSY", c.sBSY},
                                              {"sBSYLXHM", c.sBSYLXHM}, {"sYYDZ", c.sYYDZ},
                                              {"sZONECODE", c.sZONECODE}});
    }
    json += "]";
}

// ---- the provincial site ----

std::string TOnlineLogin_GanS::GetBaseUrl() {
    std::string url = kDefaultGsBaseUrl;
    try {
        url = frame::KestraSysConfig()->ReadString("WEBHOST", "Login_RealName_GSUrl", kDefaultGsBaseUrl);
    } catch (const std::exception& e) {
        frame::LogException(e, "TOnlineLogin_GanS.GetBaseUrl");
    }
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

void TOnlineLogin_GanS::GetRegisterUrl(std::string& url) {
    url = GetBaseUrl() + "/ucenter/YhglPlat/pages/user/register.html?client=Y";
}

int TOnlineLogin_GanS::DoRequest(const std::string& url, std::string& reply, int method, int& budget,
                                 const std::string& contentType) {
    std::string target = url;
    if (FRequestBase.empty()) FRequestBase = GetBaseUrl();
    for (;;) {
        reply.clear();
        HttpExchange ex;
        ex.Method = method == 1 ? "POST" : "GET";
        ex.Url = target;
        ex.SendBody = method == 1;
        ex.UserAgent = kUserAgent;
        ex.Http10 = true;
        ex.ReceiveTimeoutMs = kReadTimeoutMs;
        ex.MaxRedirects = 0;  // the budget below is the only redirect rule
        if (!contentType.empty()) ex.Headers.push_back("Content-Type:" + contentType);
        frame::TProxyInfor proxy;
        frame::LoadProxyInfo(frame::kPortalProxySection, "", proxy);
        ex.Proxy = frame::ProxyForRequests(proxy);
        const HttpAnswer a = Perform(ex);
        if (!a.Ok()) {
            FErrorMsg = kNetworkErrorText;
            Log(Format("DoRequest Err url:[%s], ErrMsg:[%s]", {UrlForLog(target), a.ErrorText + " " + a.Detail}));
            return a.Status != 0 ? a.Status : -1;
        }
        if (IsRedirectStatus(a.Status)) {
            --budget;
            const bool allowed = !a.Location.empty() && SameOrigin(a.Location, FRequestBase) &&
                                 (rtl::LowerCase(FRequestBase.substr(0, 8)) != "https://" ||
                                  rtl::LowerCase(a.Location.substr(0, 8)) == "https://");
            if (budget < 0 || !allowed) {
                FErrorMsg = kRedirectFailedText;
                Log(Format("DoRequest redirect refused url:[%s], Location:[%s]", {UrlForLog(target), UrlForLog(a.Location)}));
                return a.Status;
            }
            target = a.Location;
            continue;
        }
        if (a.Status < 200 || a.Status > 299) {
            FErrorMsg = kProtocolErrorText;
            Log(Format("DoRequest Err url:[%s], Status:[%d]", {UrlForLog(target), a.Status}));
            return a.Status;
        }
        reply = BodyText(a);
        if (reply.empty()) {
            FErrorMsg = kBadReplyText;
            return -1;
        }
        return 0;
    }
}

bool TOnlineLogin_GanS::GetRsaPublicKey(const std::string& baseUrl, std::string& key) {
    DebugLog("begin TOnlineLogin_GanS.GetRsaPublicKey ");
    bool ok = false;
    try {
        if (!FPublicKey.empty()) {
            key = FPublicKey;
            ok = true;
        } else {
            const std::string url = baseUrl + "/login-web/base/getRsaPublicKey.do";
            std::string reply;
            int budget = kRedirectMax;
            if (DoRequest(url, reply, 0, budget) != 0) {
                Log(Format("GetResponse Err url:[%s], ErrMsg:[%s]", {UrlForLog(url), FErrorMsg}));
            } else {
                QJsonObject o, data;
                if (!ParseObject(reply, o)) throw std::runtime_error("reply is not JSON");
                if (MemberText(o, "success") != "true") {
                    FErrorMsg = Format("GetRsaPublicKey 失败 Detail ErrMsg:[%s]", {MemberText(o, "message")});
                    Log(Format("GetRsaPublicKey: Err: Msg:[%s]", {ReplyShape(reply)}));
                } else if (MemberObject(o, "data", data) && !MemberText(data, "pk").empty()) {
                    FPublicKey = MemberText(data, "pk");
                    key = FPublicKey;
                    ok = true;
                } else {
                    throw std::runtime_error("no data.pk");
                }
            }
        }
    } catch (const std::exception& e) {
        DebugLog(std::string("TOnlineLogin_GanS.GetRsaPublicKey err :") + e.what());
        ok = false;
    }
    DebugLog("end TOnlineLogin_GanS.GetRsaPublicKey");
    return ok;
}

std::string TOnlineLogin_GanS::EncrptyByRSA(const std::string& key, const std::string& value) {
    std::string out, error;
    if (!RsaEncryptPkcs1(key, value, out, error)) {
        DebugLog("TOnlineLogin_GanS.EncrptyByRSA err :" + error);
        return "";
    }
    DebugLog(Format("TOnlineLogin_GanS.EncrptyByRSA Result length:[%d]", {static_cast<int>(out.size())}));
    return out;
}

bool TOnlineLogin_GanS::GetYZMOnce(const std::string& baseUrl, const std::string& key, const std::string& userName,
                                   const std::string& password) {
    const std::string url = baseUrl + "/login-web/auth/gs/sendVerifyCode.do?loginName=" +
                            win::UrlEscape(EncrptyByRSA(key, userName)) +
                            "&passWord=" + win::UrlEscape(EncrptyByRSA(key, password));
    std::string reply;
    int budget = kRedirectMax;
    if (DoRequest(url, reply, 1, budget) != 0) {
        Log(Format("GetResponse Err url:[%s], ErrMsg:[%s]", {UrlForLog(url), FErrorMsg}));
        return false;
    }
    QJsonObject o, data;
    if (!ParseObject(reply, o)) {
        FErrorMsg = kReplyNotJsonText;
        Log(Format("GetResponse 返回格式不正确 url:[%s], jsonStr:[%s]", {UrlForLog(url), ReplyShape(reply)}));
        return false;
    }
    if (MemberText(o, "success") != "true") {
        FErrorMsg = MemberText(o, "message");
        Log(Format("GetYZM: Err: [%s], RetunJson:[%s]", {FErrorMsg, ReplyShape(reply)}));
        return false;
    }
    DebugLog(Format("GetYZM Server Err:[%s], Return json [%s]", {FErrorMsg, ReplyShape(reply)}));
    if (!o.value("data").isObject()) {
        FErrorMsg = kReplyDataText;
        Log(Format("GetResponse Data 返回格式不正确 url:[%s], jsonStr:[%s]", {UrlForLog(url), ReplyShape(reply)}));
        return false;
    }
    data = o.value("data").toObject();
    FTicket = MemberText(data, "dzswj_tgc");
    FYZMSent = true;
    return true;
}

bool TOnlineLogin_GanS::GetYZM(const std::string& userName, const std::string& password) {
    try {
        FRequestBase = GetBaseUrl();
        const bool cached = !FPublicKey.empty();
        std::string key;
        if (!GetRsaPublicKey(FRequestBase, key)) return false;
        if (GetYZMOnce(FRequestBase, key, userName, password)) return true;
        // The site may have changed its key: fetch it again, once.
        ForgetPublicKey();
        if (!cached || !GetRsaPublicKey(FRequestBase, key)) return false;
        const bool ok = GetYZMOnce(FRequestBase, key, userName, password);
        if (!ok) ForgetPublicKey();
        return ok;
    } catch (const std::exception& e) {
        FErrorMsg = kYzmFailedText;
        DebugLog(std::string("TOnlineLogin_GanS.GetYZM Err :") + e.what());
        return false;
    }
}

int TOnlineLogin_GanS::LoginOnce(const std::string& baseUrl, const std::string& key, const std::string& userName,
                                 const std::string& password) {
    int code = -1;
    try {
        const std::string url = baseUrl + "/login-web/login?qd=client&single=02&username=" +
                                win::UrlEscape(EncrptyByRSA(key, userName)) +
                                "&password=" + win::UrlEscape(EncrptyByRSA(key, password)) +
                                "&captchCode=" + win::UrlEscape(FYZM) + "&dzswj_tgc=" + win::UrlEscape(FTicket);
        std::string reply;
        int budget = kRedirectMax;
        if (DoRequest(url, reply, 1, budget, "application/x-www-form-urlencoded") != 0) {
            Log(Format("GetResponse Err url:[%s], ErrMsg:[%s]", {UrlForLog(url), FErrorMsg}));
            return -1;
        }
        DebugLog("========== Server Login Response: " + ReplyShape(reply));
        QJsonObject o;
        if (!ParseObject(reply, o)) {
            FErrorMsg = kParseFailedText;
            return -2;
        }
        if (!MemberTrue(o, "success")) {
            FErrorMsg = MemberText(o, "message");
            return -99;
        }
        QJsonObject data, sso;
        if (!o.value("data").isObject() || !(data = o.value("data").toObject()).contains("ssoLoginInfo")) {
            FErrorMsg = kParseFailedText;
            return -2;
        }
        code = 0;
        if (MemberObject(data, "ssoLoginInfo", sso) && sso.value("nsrInfoList").isArray()) {
            const QJsonArray list = sso.value("nsrInfoList").toArray();
            FNsrInfoListText = QJsonDocument(list).toJson(QJsonDocument::Compact).toStdString();
            FCompanyList.clear();
            for (const auto& item : list) FCompanyList.push_back(CompanyOf(item.toObject()));
        }
    } catch (const std::exception& e) {
        FErrorMsg = kLoginFailedText;
        DebugLog(std::string("TOnlineLogin_GanS.Login err :") + e.what());
    }
    return code;
}

int TOnlineLogin_GanS::Login(const std::string& userName, const std::string& password) {
    DebugLog("begin TOnlineLogin_GanS.Login ");
    int code = -1;
    try {
        FRequestBase = GetBaseUrl();
        const bool cached = !FPublicKey.empty();
        std::string key;
        if (GetRsaPublicKey(FRequestBase, key)) {
            code = LoginOnce(FRequestBase, key, userName, password);
            if (code != 0) {
                // The site may have changed its key: fetch it again, once.
                ForgetPublicKey();
                if (cached && GetRsaPublicKey(FRequestBase, key)) {
                    code = LoginOnce(FRequestBase, key, userName, password);
                    if (code != 0) ForgetPublicKey();
                }
            }
        }
    } catch (const std::exception& e) {
        FErrorMsg = kLoginFailedText;
        DebugLog(std::string("TOnlineLogin_GanS.Login err :") + e.what());
    }
    DebugLog("end TOnlineLogin_GanS.Login");
    return code;
}

rtl::ComPtr<IOnlineLogin> GetOnlineLogin() {
    auto& instance = Instance();
    if (!instance) instance = rtl::ComPtr<IOnlineLogin>(new TOnlineLogin_GanS);
    return instance;
}

void ReleaseOnlineLogin() { Instance() = nullptr; }

}  // namespace web
