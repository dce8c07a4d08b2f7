#pragma once
// The web entry points: the channels the host main frame opens from the
// module. Each finds its address in the settings (section "WEBHOST"), adds
// what its site expects and shows it in a web-page form handed to the host,
// in the web dialog, or gives address and options back to the host.
//
// Channel addresses are logged without their query: the queries carry the
// user's and the company's data.

#include <cstdint>
#include <string>

#include <vcl/Controls.h>
#include <win/Windows.h>

#include "frame/GlobalSettings.h"

namespace frame {
class THostParamBuffer;
}

namespace web {

// ---- settings ----
// A value of section "WEBHOST" of the current sub-application's settings,
// and of the product's system settings.
std::string SubAppWebSetting(const std::string& key, const std::string& def = "");
std::string ProductWebSetting(const std::string& key, const std::string& def = "");

// ---- WebShow.cfg ----
// The page options of the sub-application's "WebShow.cfg"; a missing file,
// a missing entry and an empty value give the default.
frame::TWebPluginOptions ReadWebShowConfig(const std::string& file);
// The caller's parameter text with the page options set in it: openMode,
// online, showmodal, modalSize, syncFuncs, ctrType, NeedClear=1, OpenState,
// ShowPageControl, then activeRef=1 only when the text has no value for it.
std::string WebShowParams(const std::string& params, const frame::TWebPluginOptions& options);

// ---- pieces of the channel addresses ----
// The appointment channel's area: 1 to 5 characters filled with "0" to 6,
// more than 6 cut to 6, an empty one stays empty.
std::string MfyyArea(const std::string& area);
// "appSecret=<secret>&timestamp=<ms>" as MD5 in 32 upper-case digits.
std::string MfyySign(const std::string& secret, int64_t timestampMs);
// base + area + "&timestamp=" + ms + "&sign=" + sign.
std::string MfyyUrl(const std::string& base, const std::string& area, int64_t timestampMs, const std::string& secret);
// Milliseconds since 1970-01-01 00:00 UTC.
int64_t UnixMillisNow();
// An area code with "0" appended until it has at least 6 characters.
std::string PadAreaCode(const std::string& area);
// The partner page's data item before the service encoding: the UTF-8 text
// under AES-128-ECB (key zero-filled to 16 bytes, PKCS#7) in upper-case hex.
std::string JdjrCipher(const std::string& json, const std::string& key);
// The training channel's data item: the JSON text in Base64, URL-encoded.
std::string XcsData(const std::string& json);
// The run-parameters of the declaration view for a function code.
std::string ChangShRunParams(const std::string& funcCode);

// ---- the installer of the partner page's browser component ----
// Fetches the installer from url (https only) into a private folder inside
// the application's "Temp" folder, checks it against the pinned SHA-256
// (hex) or, when a key is given, against the detached signature at sigUrl
// with that PEM key, and runs the checked file elevated, waiting for it.
// True when it ran and returned 0. The folder is removed afterwards.
// A check that fails, or no pin at all, means nothing is run.
bool InstallBrowserComponent(const std::string& url, const std::string& sha256, const std::string& sigUrl,
                             const std::string& publicKeyPem, std::string& error);

// ---- entry points (the exports of the same names run them) ----
bool ShowZCFGcxForm(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params);
bool ShowZCFGSIGForm(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params);
// A TfrmWebShow of the service-site kind for the parameter string, handed to
// the host in parent and opened. True.
bool LoginToSYW(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params);
// Sets "ywlx" in the caller's parameters and writes them back; a text that
// does not fit the caller's buffer is refused (false, nothing opened).
bool LoginToSYWAs(win::HWND appHandle, vcl::TWinControl* parent, frame::THostParamBuffer& params,
                  const std::string& businessType);
// Address (settingKey), function names and parameters back to the caller's
// buffers; false when one of them does not fit (every buffer then keeps what
// it held).
bool ToWebChannel(win::HWND appHandle, const std::string& settingKey, frame::THostParamBuffer& url,
                  frame::THostParamBuffer& funcNames, frame::THostParamBuffer& params);
void ToWebXcs(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params);
// The channel pages of setting key ("ShuiWuUrl", "CSZXUrl", "HelpCenterUrl").
void ToWebPage(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params, const std::string& key);
void ToWebMFYY(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params);
void ToRights(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params);
// The points mall ([WEBHOST] ToJFSCUrl of the product settings) in the web
// dialog "积分商城", 930 by 640, maximise button shown, no button bar.
void ToJFSC(win::HWND appHandle);
void ToJDJR(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params);
void ToChangSh_FirstEnter(win::HWND appHandle, const std::string& params);
bool ToKestratoLumaz(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params);

// Texts of the entries' messages.
inline constexpr const char* kNoChannelUrl = "链接地址不存在，请联系服务商。";
inline constexpr const char* kNoComponent = "获取相关组件，请联系服务商。";
inline constexpr const char* kNoCompany = "未找到企业信息。";
inline constexpr const char* kBadFuncCode = "功能点异常。";

}  // namespace web
