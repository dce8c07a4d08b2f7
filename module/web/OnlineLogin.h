#pragma once
// The client of the provincial e-tax site's web login: the site's RSA public
// key, the SMS verification code, the login with that code, and the
// taxpayer list of the reply as company records; also the address of the
// site's registration page. One object serves the process (GetOnlineLogin);
// everything runs on the main thread.
//
// User name and password are enciphered here (RSA, PKCS#1 v1.5, Base64) and
// exist only in memory: no page, file or script is involved. Logs never hold
// the password, the enciphered values, the SMS code, the ticket or the
// reply's data: addresses are logged without their query, replies by their
// status and member names.
//
// Requests: TLS 1.2 at least with the server's certificate verified (see
// web/HttpTransport.h), redirects followed by this client alone within the
// redirect budget (5), only to https addresses of the configured site's host.

#include <cstdint>
#include <string>
#include <vector>

#include <rtl/Interface.h>

namespace web {

// A company record of the login's taxpayer list. Texts are UTF-8 whose GBK
// form fits the field's byte capacity (a longer value is cut between
// characters).
struct TCompanyAllInfo {
    std::string sQYSBH;      // 30
    std::string sQYDJXH;     // 30
    std::string sQYMC;       // 80
    std::string sFDDBRMC;    // 60
    std::string sBSY;        // 60
    std::string sBSYLXHM;    // 50
    std::string sXZQHDM;     // 10
    std::string sJYDXZQHDM;  // 10
    std::string sZCDZ;       // 200
    std::string sYYDZ;       // 200
    std::string sHYDM;       // 20
    std::string sZONECODE;   // 20
};
using TCompanyAllInfoList = std::vector<TCompanyAllInfo>;

inline const rtl::TGUID IID_IOnlineLogin = {0xC592FD90, 0x1F67, 0x469B, {0xA2, 0xD6, 0x28, 0xC5, 0xDF, 0x1E, 0xE0, 0x24}};

class IOnlineLogin : public virtual rtl::IInterface {
public:
    // 0 signed in; -1 no key, no answer or a network failure; -99 the site
    // refused (its message is the error text); -2 a reply that cannot be read.
    virtual int Login(const std::string& userName, const std::string& password) = 0;
    virtual void GetErrorMsg(std::string& text) = 0;
    // The JSON text of the last taxpayer list.
    virtual std::string GetNsrInfoListText() = 0;
    // The records as a JSON array ("[]" for none).
    virtual void GetCompanyListJson(std::string& json) = 0;
    virtual void GetCompanyList(TCompanyAllInfoList& list) = 0;
    virtual int GetCompanyCount() = 0;
    // Asks the site to send the SMS code; true when it was sent.
    virtual bool GetYZM(const std::string& userName, const std::string& password) = 0;
    virtual void SetYZM(const std::string& code) = 0;
    virtual bool IsYZMSent() = 0;
    virtual void GetRegisterUrl(std::string& url) = 0;
};

// The texts of the outcomes.
inline constexpr const char* kBadReplyText = "报文不符合规范，服务器异常";
inline constexpr const char* kRedirectFailedText = "重定向失败，网络不通";
inline constexpr const char* kProtocolErrorText = "网络通讯失败，请检查网络后重试。";
inline constexpr const char* kNetworkErrorText = "网络不通，请检查网络后重试。";
inline constexpr const char* kReplyNotJsonText = "服务端返回报文格式不正确。";
inline constexpr const char* kReplyDataText = "服务端返回报文 Data 格式不正确。";
inline constexpr const char* kYzmFailedText = "获取手机验证码出现异常";
inline constexpr const char* kParseFailedText = "服务端报文解析异常";
inline constexpr const char* kLoginFailedText = "服务端登录出现异常！";

inline constexpr int kRedirectMax = 5;
inline constexpr const char* kDefaultGsBaseUrl = "https://etax.gansu.invalid";

// The common part of the clients: the error text, the taxpayer list and the
// company records, the SMS code. Its own login and code request fail.
class TBaseOnlineLogin : public rtl::TInterfaced<rtl::Implements<IOnlineLogin, IID_IOnlineLogin>> {
public:
    int Login(const std::string& userName, const std::string& password) override;
    void GetErrorMsg(std::string& text) override { text = FErrorMsg; }
    std::string GetNsrInfoListText() override { return FNsrInfoListText; }
    void GetCompanyListJson(std::string& json) override;
    void GetCompanyList(TCompanyAllInfoList& list) override { list = FCompanyList; }
    int GetCompanyCount() override { return static_cast<int>(FCompanyList.size()); }
    bool GetYZM(const std::string& userName, const std::string& password) override;
    void SetYZM(const std::string& code) override { FYZM = code; }
    bool IsYZMSent() override { return true; }
    void GetRegisterUrl(std::string& url) override { url.clear(); }
    virtual std::string GetBaseUrl() { return ""; }

protected:
    std::string FErrorMsg;
    std::string FNsrInfoListText;
    TCompanyAllInfoList FCompanyList;
    std::string FYZM;
};

// The provincial site's client.
class TOnlineLogin_GanS : public TBaseOnlineLogin {
public:
    int Login(const std::string& userName, const std::string& password) override;
    bool GetYZM(const std::string& userName, const std::string& password) override;
    bool IsYZMSent() override { return FYZMSent; }
    void GetRegisterUrl(std::string& url) override;
    // The system setting [WEBHOST] Login_RealName_GSUrl, read for every request.
    std::string GetBaseUrl() override;

    // The site's key, cached after the first success.
    bool GetRsaPublicKey(const std::string& baseUrl, std::string& key);
    // Base64 of value under key; "" when it cannot be enciphered.
    std::string EncrptyByRSA(const std::string& key, const std::string& value);
    // One request within the redirect budget: 0 when an answer came, else the
    // failure's code with the error text set.
    int DoRequest(const std::string& url, std::string& reply, int method, int& budget,
                  const std::string& contentType = "");
    // Drops the cached key (the next request fetches it again).
    void ForgetPublicKey() { FPublicKey.clear(); }

private:
    int LoginOnce(const std::string& baseUrl, const std::string& key, const std::string& userName,
                  const std::string& password);
    bool GetYZMOnce(const std::string& baseUrl, const std::string& key, const std::string& userName,
                    const std::string& password);

    std::string FTicket;
    bool FYZMSent = false;
    std::string FPublicKey;
    std::string FRequestBase;  // the base address of the request under way
};

// The process's client (a TOnlineLogin_GanS), made on first use.
rtl::ComPtr<IOnlineLogin> GetOnlineLogin();
// At module unload.
void ReleaseOnlineLogin();

// A reply as logged: its member names (and those of "data"), never values.
std::string ReplyShape(const std::string& json);

}  // namespace web
