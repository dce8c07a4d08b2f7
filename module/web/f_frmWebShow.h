#pragma once
// TfrmWebShow: the module's page for web content. The form shows nothing but
// pnlArea; a browser is placed into it by the host program's multi-process
// browser (IncMultiProcWebBrowser), by the host library's ModuleWebShow (when
// the form sits in the web dialog), or by the browser control of
// u_cefInterface2623. It re-opens its page for a new current company.
//
// The web-parameter key is the setting [WEBHOST] WebParamKey of the
// sub-application (default: the program's own key). Logged addresses carry
// no query (the query holds the enciphered personal data).

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <vcl/ExtCtrls.h>

#include "controls/f_CustomFormEx.h"
#include "web/f_BrowsePluginIntf.h"

namespace web {

inline constexpr uint8_t kPageServiceSite = 0;
inline constexpr uint8_t kPagePolicyQuery = 1;
inline constexpr uint8_t kPageRights = 2;
inline constexpr const char* kDefaultWebParamKey = "Kv8#q2Lp";

// A JSON object text with string members in the given order.
std::string OrderedJson(const std::vector<std::pair<std::string, std::string>>& members);
// Byte by byte: A-Z a-z 0-9 - . _ kept, a blank "+" (blankAsPlus) or "%20",
// every other byte "%XX" (upper-case hexadecimal).
std::string UrlEncode(const std::string& text, bool blankAsPlus = false);
// DES-ECB (8-byte key, shorter keys filled with bytes 0; PKCS#5 padding),
// the base-function service's encoding, then UrlEncode.
std::string EncryptWebParam(const std::string& text);
// The enciphered bytes before the encoding (for tests of the cipher).
std::string DesEcbPkcs5(const std::string& text, const std::string& key);
// The edition label of a sub-application (see the rules in the source).
bool ReadSoftVerInfo(const std::string& subAppCode, std::string& image, std::string& name, int32_t& color);

class TfrmWebShow : public controls::Tfrm_CustomEx {
public:
    explicit TfrmWebShow(vcl::TComponent* AOwner);
    ~TfrmWebShow() override;

    vcl::TPanel* pnlArea = nullptr;
    std::string Params;
    std::string BusinessType;
    std::string PageBaseUrl;
    std::string OpenedTaxNo;
    uint8_t PageKind = kPageServiceSite;
    bool ShownAsPage = false;

    std::string GetSubAppCode();
    void OpenServiceSitePage();
    void OpenPolicyQueryPage();
    void OpenRightsPage();
    std::string BuildServiceSiteUrl();
    // The JSON of the service-site page, before it is enciphered.
    std::string ServiceSiteJson();
    void EmbedInParent(const std::string& url);

    // Browser callbacks.
    void OnPageEvent(rtl::IInterface* Sender, int32_t EventId, std::string& EventParams, const std::string& EventName);
    void OnCloseEvent(rtl::IInterface* Sender, int32_t EventId, std::string& EventParams, const std::string& EventName);
    // The script OnPageEvent runs when a document has loaded (empty: none).
    std::string DocumentCompleteScript;

    void FormShow(vcl::TObject* Sender);
    void FormActivate(vcl::TObject* Sender);

protected:
    void FormCreate(vcl::TObject* Sender) override;

private:
    void OpenInHostBrowser(const std::string& url, bool useIe, const std::string& openParams, bool withCallback);
    std::string CurrentTaxNo() const;

    std::string FSubAppCode;
    std::unique_ptr<THostBrowserEventLink> FPageLink;
};

}  // namespace web
