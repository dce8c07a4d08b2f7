// The provincial e-tax site's web login, as the online login calls it:
//   GET  /login-web/base/getRsaPublicKey.do        {"success":true,"data":{"pk":<public key>}}
//   POST /login-web/auth/gs/sendVerifyCode.do?loginName=<rsa>&passWord=<rsa>
//                                                  {"success":true,"data":{"dzswj_tgc":<ticket>}}
//   POST /login-web/login?qd=client&single=02&username=<rsa>&password=<rsa>&captchCode=<code>&dzswj_tgc=<ticket>
//                                                  {"success":true,"data":{"ssoLoginInfo":"{\"nsrInfoList\":[...]}"}}
//   GET  /ucenter/YhglPlat/pages/user/register.html   the registration page
// Setting: [WEBHOST] Login_RealName_GSUrl = the server's base address.
//
// The RSA key pair is made when it is first needed (values "gs/privateKey"
// and "gs/publicKey"; a test may put another pair in their place, as a site
// that changed its key): making it takes longer than the rest of a start. Demo data, values a test may set:
//   gs/user, gs/password   the account (default "demo-agent", "Demo<&Pass1")
//   gs/smsCode             the code the site "sends" (default "246810")
//   gs/ticket              the ticket it hands out
//   gs/redirects           the login answers with that many redirects first
//                          (to /login-web/hop/<n>, keeping the query)
//   gs/redirectBase        the redirects' base address (default: this server's)
//   gs/loginReply          answered to a login as it is, when set
//   gs/pkAsText            "1": "data" comes as a text holding the object

#include "RouteText.h"
#include "ksremote/Certificates.h"
#include "ksremote/RemoteServer.h"

#include <mutex>
#include <string>

namespace {

using ksremote::JsonQuoted;

std::string Taxpayers() {
    std::string longName = "A";
    for (int i = 0; i < 40; ++i) longName += "甘";
    const char* fmt =
        R"({"shxyDm":"%s","nsrsbhGs":"%s","djxh":"%s","gsNsrmc":"%s","fddbrxm":"%s","fddbrxmyddh":"%s",)"
        R"("zcdxzqh":"620102","scjydzxzqk":"620102","zcdz":"甘肃省兰州市城关区示范路%d号",)"
        R"("scjydz":"甘肃省兰州市城关区示范路%d号","hyDm":"5191","gsSwjgDm":"16201020000"})";
    auto one = [&](const std::string& shxy, const std::string& gs, const std::string& djxh, const std::string& name,
                   const std::string& person, const std::string& phone, int no) {
        std::string out(2048, '\0');
        const int n = std::snprintf(out.data(), out.size(), fmt, shxy.c_str(), gs.c_str(), djxh.c_str(), name.c_str(),
                                    person.c_str(), phone.c_str(), no, no);
        out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return out;
    };
    return "[" + one("91620100DEMO0001GS", "620100DEMO0001", "10016201000000000001", "兰州示范商贸有限公司", "王建国", "13909310001", 1) +
           "," + one("", "620100DEMO0002", "10016201000000000002", "天水示范农业合作社", "李秀兰", "13909310002", 2) +
           "," + one("91620100DEMO0003GS", "620100DEMO0003", "10016201000000000003", longName, "赵明", "13909310003", 3) + "]";
}

// The site's key pair, made with the first request that needs it: "gs/privateKey"
// or "gs/publicKey" (a pair set by a test stays).
std::string SiteKey(ksremote::RemoteServer& routes, const char* which) {
    static std::mutex making;
    std::lock_guard<std::mutex> lock(making);
    if (routes.Value("gs/privateKey").empty()) {
        const ksremote::RsaKeyPair pair = ksremote::MakeRsaKeyPair();
        routes.SetValue("gs/privateKey", pair.PrivatePem);
        routes.SetValue("gs/publicKey", pair.PublicBase64);
    }
    return routes.Value(which);
}

std::string Decrypt(ksremote::RemoteServer& routes, const std::string& base64) {
    std::string plain;
    ksremote::RsaDecryptPkcs1(SiteKey(routes, "gs/privateKey"), base64, plain);
    return plain;
}

bool AccountMatches(ksremote::RemoteServer& routes, const std::string& user, const std::string& password) {
    return !user.empty() && Decrypt(routes, user) == routes.Value("gs/user", "demo-agent") &&
           Decrypt(routes, password) == routes.Value("gs/password", "Demo<&Pass1");
}

void Json(httplib::Response& res, const std::string& body) { res.set_content(body, "application/json; charset=utf-8"); }

}  // namespace

KSREMOTE_ROUTES(OnlineLogin) {
    if (routes.Value("gs/ticket").empty()) routes.SetValue("gs/ticket", "TGC-5f2a9c7e1d");
    ksremote::RemoteServer* ctx = &routes.Server();  // the context lives only while installing

    routes.Http().Get("/login-web/base/getRsaPublicKey.do", [ctx](const httplib::Request&, httplib::Response& res) {
        const std::string data = R"({"pk":)" + JsonQuoted(SiteKey(*ctx, "gs/publicKey")) + "}";
        Json(res, R"({"success":true,"message":"","data":)" + (ctx->Value("gs/pkAsText") == "1" ? JsonQuoted(data) : data) + "}");
    });

    routes.Http().Post("/login-web/auth/gs/sendVerifyCode.do", [ctx](const httplib::Request& req, httplib::Response& res) {
        if (!AccountMatches(*ctx, req.get_param_value("loginName"), req.get_param_value("passWord"))) {
            Json(res, R"({"success":false,"message":"用户名或密码错误","data":null})");
            return;
        }
        Json(res, R"({"success":true,"message":"验证码已发送","data":{"dzswj_tgc":)" + JsonQuoted(ctx->Value("gs/ticket")) + "}}");
    });

    auto login = [ctx](const httplib::Request& req, httplib::Response& res) {
        const int hop = req.matches.size() > 1 ? std::stoi(req.matches[1].str()) : 0;
        const int redirects = std::atoi(ctx->Value("gs/redirects", "0").c_str());
        if (hop < redirects) {
            const std::string query = req.target.find('?') != std::string::npos ? req.target.substr(req.target.find('?')) : "";
            res.status = 302;
            res.set_header("Location", ctx->Value("gs/redirectBase", ctx->BaseUrl()) + "/login-web/hop/" + std::to_string(hop + 1) + query);
            return;
        }
        const std::string fixed = ctx->Value("gs/loginReply");
        if (!fixed.empty()) {
            Json(res, fixed);
            return;
        }
        if (!AccountMatches(*ctx, req.get_param_value("username"), req.get_param_value("password"))) {
            Json(res, R"({"success":false,"message":"用户名或密码错误"})");
            return;
        }
        if (req.get_param_value("captchCode") != ctx->Value("gs/smsCode", "246810") ||
            req.get_param_value("dzswj_tgc") != ctx->Value("gs/ticket")) {
            Json(res, R"({"success":false,"message":"短信验证码错误或已过期"})");
            return;
        }
        const std::string sso = R"({"nsrInfoList":)" + Taxpayers() + "}";
        Json(res, R"({"success":true,"message":"登录成功","data":{"ssoLoginInfo":)" + JsonQuoted(sso) + "}}");
    };
    routes.Http().Post("/login-web/login", login);
    routes.Http().Post(R"(/login-web/hop/(\d+))", login);
    routes.Http().Get("/ucenter/YhglPlat/pages/user/register.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"HTML(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>实名办税注册</title>
<style>
  body { margin: 0; font-family: "WenQuanYi Micro Hei", sans-serif; background: #f4f6f9; color: #222; }
  header { background: #b71c1c; color: #fff; padding: 16px 24px; font-size: 20px; }
  form { margin: 24px; background: #fff; padding: 20px 24px; border-radius: 6px; max-width: 520px; }
  label { display: block; margin: 10px 0 4px; color: #555; }
  input { width: 100%; padding: 8px; border: 1px solid #ccd; border-radius: 4px; }
</style></head>
<body><header>电子税务局 · 实名办税注册</header>
<form><label>姓名</label><input placeholder="请输入真实姓名">
<label>证件号码</label><input placeholder="请输入身份证件号码">
<label>手机号码</label><input placeholder="用于接收短信验证码"></form>
</body></html>)HTML",
                        "text/html; charset=utf-8");
    });
    routes.Publish({"WEBHOST", "Login_RealName_GSUrl", ""});
}
