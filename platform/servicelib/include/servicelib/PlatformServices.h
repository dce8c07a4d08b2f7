#pragma once
// Typed platform services of the service library.
//
// svrlib://servicelib/: IBaseFuncManager, IPlatformManager,
// IPlatformCompanyManager, IExcelService.
// svrlib://qnportal.kestra/: IKestraSysConfig, IKestraUserConfig,
// ITaxAgencyAppContext, ITaxAgencyServerList, IKestraAppManager.
//
// System and user settings have one store each: IKestraSysConfig reads and
// writes the host's system parameters and IKestraUserConfig the current
// user's parameters (the host library's Get/SetSysConfigParam and
// Get/SetUserConfigParam), so a value written one way is read the other.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <rtl/Interface.h>

namespace servicelib {

inline const rtl::TGUID IID_IExcelService = {0x580C2705, 0xB3F5, 0x4ACA, {0x9D, 0x8E, 0x9A, 0x87, 0x06, 0x58, 0x78, 0x1E}};
inline const rtl::TGUID IID_IBaseFuncManager = {0xD5316A9B, 0xD4F8, 0x4416, {0x9E, 0x58, 0x8C, 0x82, 0xFB, 0xBF, 0x21, 0x41}};
inline const rtl::TGUID IID_IPlatformManager = {0x644D3FE1, 0x3F3E, 0x47E4, {0xA5, 0x1C, 0x8F, 0xC1, 0x17, 0x9C, 0x54, 0x94}};
inline const rtl::TGUID IID_IPlatformCompanyManager = {0xC407E818, 0xD59B, 0x4D15, {0x84, 0xA6, 0x2B, 0x0A, 0x55, 0xB6, 0x1D, 0x4B}};
inline const rtl::TGUID IID_IKestraUserConfig = {0x45DC39D0, 0x6ED7, 0x47B3, {0xAD, 0x0C, 0xCA, 0x7C, 0xD3, 0x4D, 0x30, 0x40}};
inline const rtl::TGUID IID_IKestraSysConfig = {0xE249A8B2, 0x2B43, 0x454E, {0x9B, 0xA4, 0x79, 0x59, 0xF1, 0xE5, 0x4E, 0x58}};
inline const rtl::TGUID IID_ITaxAgencyAppContext = {0x04A2F31E, 0xE2D4, 0x4A93, {0x90, 0xF5, 0x36, 0x9D, 0x08, 0x35, 0x06, 0x25}};
inline const rtl::TGUID IID_ITaxAgencyServerList = {0xC10AFF69, 0xB26A, 0x4E7F, {0x8C, 0xD1, 0x4A, 0xDE, 0xAD, 0xE9, 0x02, 0xA3}};
inline const rtl::TGUID IID_IKestraAppManager = {0xE2C45D49, 0x916F, 0x45BE, {0xA4, 0xCA, 0x14, 0x80, 0x93, 0x63, 0x28, 0x4F}};

// Workbook reading (svrlib://servicelib/ExcelService.svr): .xls and .xlsx
// files (the kind taken from the content), every cell as text; numbers as
// typed, without ".0" or exponent (xls/Workbook.h).
class IExcelService : public virtual rtl::IInterface {
public:
    // Rows of sheet `sheet` (0-based) as texts, from row 0 to the last used
    // row (row r, column c is rows[r][c]; rows may be shorter than others).
    // False with `error` when the file cannot be read or has no such sheet.
    virtual bool ReadSheet(const std::string& fileName, int sheet,
                           std::vector<std::vector<std::string>>& rows, std::string& error) = 0;
    // Names of the sheets in order; empty when the file cannot be read.
    virtual std::vector<std::string> SheetNames(const std::string& fileName) = 0;
};

// Base functions (svrlib://servicelib/BaseFuncManager.svr).
class IBaseFuncManager : public virtual rtl::IInterface {
public:
    // Records the product's launch information under a key of the current
    // user's registry: value `valueName` ("" is the key's default value) =
    // launcher path, "AreaCode" = area code. False when it cannot be written.
    virtual bool RecordLaunchInfo(const std::string& key, const std::string& valueName,
                                  const std::string& areaCode, const std::string& launcherPath) = 0;
    // Text conversion: reverses itself (ConvertText(ConvertText(x)) == x).
    virtual std::string ConvertText(const std::string& text) = 0;
    // Encipherment with a key; mode 1: AES-128-CBC over the key's bytes
    // (padded/cut to 16), zero IV, PKCS#7; the result is raw bytes.
    virtual std::string EncipherText(const std::string& text, const std::string& key, int mode) = 0;
    virtual std::string DecipherText(const std::string& data, const std::string& key, int mode) = 0;
    // Encoding of bytes into URL-safe text (Base64 with "-" and "_", no padding) and back.
    virtual std::string EncodeText(const std::string& bytes) = 0;
    virtual std::string DecodeText(const std::string& text) = 0;
    // EncodeText(EncipherText(text, key, 1)).
    virtual std::string EncryptString(const std::string& text, const std::string& key) = 0;
    virtual std::string DecryptString(const std::string& text, const std::string& key) = 0;
    // Installs a downloaded client package; 0 on success.
    virtual int InstallPackage(const std::string& fileName, const std::string& params) = 0;
};

// The platform (svrlib://servicelib/PlatformManager.svr), over the host library.
class IPlatformManager : public virtual rtl::IInterface {
public:
    // Runs a function of a sub-application through the host (ExecuteFuncEx);
    // the reply text, "" when the host gave none; `result` gets its code.
    virtual std::string ExecuteFunction(const std::string& subAppCode, const std::string& funcCode,
                                        const std::string& params, int* result = nullptr) = 0;
    // Hands a function code to the host's function navigation; `params` may be
    // changed by the host.
    virtual void NavigateFunc(const std::string& subAppCode, const std::string& funcCode, std::string& params) = 0;
    // Opens a menu by its path text.
    virtual void OpenMenu(const std::string& menuPath) = 0;
    // Sends the host message 1314 with "<funcCode>=1" or "=0".
    virtual void SetFunctionState(const std::string& funcCode, bool on) = 0;

    virtual std::string GetAreaCode() = 0;
    virtual std::string GetAppPath() = 0;                                 // ends with "/"
    virtual std::string GetProductPath(const std::string& subAppCode) = 0;  // ends with "/", "" unknown
    virtual std::string GetCurSubAppCode() = 0;
    virtual std::string GetCurFuncCode() = 0;

    // The current company ("" when none).
    virtual std::string GetCurCompanyTaxNo() = 0;
    virtual std::string GetCurCompanyName() = 0;
    // Takes a company-information text (JSON object with "nsrsbh"/"QYSBH",
    // "qymc"/"QYMC", ...) as the current company; false when it names none.
    virtual bool SetCurCompany(const std::string& companyInfo) = 0;

    // One key of a parameter string (name=value;...).
    virtual std::string GetParamValue(const std::string& params, const std::string& key) = 0;
    virtual void SetParamValue(std::string& params, const std::string& key, const std::string& value) = 0;
};

// The platform's company register (svrlib://servicelib/PlatCompanyManager.svr),
// kept in "<app>/data/PlatCompanies.json".
class IPlatformCompanyManager : public virtual rtl::IInterface {
public:
    // JSON object text of the company {"nsrsbh","qymc","zcbm",...}; 0 when found, -1 when not.
    virtual int GetCompanyInfo(const std::string& taxNo, std::string& info) = 0;
    // JSON array text of every company.
    virtual std::string CompanyList() = 0;
    virtual bool HasCompany() = 0;
    // Adds or replaces a company (by "nsrsbh"); false when the text names none.
    virtual bool SaveCompany(const std::string& info) = 0;
    virtual bool DeleteCompany(const std::string& taxNo) = 0;
    // The agency's two identifying texts (code and name); false when not set.
    virtual bool GetAgencyIdentity(std::string& code, std::string& name) = 0;
    virtual void SetAgencyIdentity(const std::string& code, const std::string& name) = 0;
    // Stores a company's pass-password (kept enciphered, never logged).
    virtual bool StorePassPassword(const std::string& taxNo, const std::string& password) = 0;
    virtual std::string PassPassword(const std::string& taxNo) = 0;
};

// System settings (svrlib://qnportal.kestra/KestraSysConfig.svr).
class IKestraSysConfig : public virtual rtl::IInterface {
public:
    virtual std::string ReadString(const std::string& section, const std::string& key, const std::string& def) = 0;
    virtual void WriteString(const std::string& section, const std::string& key, const std::string& value) = 0;
    virtual bool ReadBool(const std::string& section, const std::string& key, bool def) = 0;
    // The risk-warning switch: "individuation"/"RiskWarning" = "1".
    virtual bool RiskWarningEnabled() = 0;
};

// The current user's settings (svrlib://qnportal.kestra/KestraUserConfig.svr).
class IKestraUserConfig : public virtual rtl::IInterface {
public:
    virtual std::string ReadString(const std::string& section, const std::string& key, const std::string& def) = 0;
    virtual void WriteString(const std::string& section, const std::string& key, const std::string& value) = 0;
    // Tax numbers of the companies chosen for cloud backup
    // ("CloudBackup"/"Companies", separated by ";").
    virtual std::vector<std::string> BackupCompanies() = 0;
    virtual void SetBackupCompanies(const std::vector<std::string>& taxNos) = 0;
};

// Context of the application (svrlib://qnportal.kestra/TaxAgencyAppContext.svr).
class ITaxAgencyAppContext : public virtual rtl::IInterface {
public:
    // A value of the current view: "MenuCaption", "childViewID".
    virtual std::string CurrentViewValue(const std::string& name) = 0;
    virtual void SetCurrentView(const std::string& menuCaption, const std::string& childViewID) = 0;
    // The module's folder (ends with "/").
    virtual std::string ModulePath() = 0;
    virtual void SetModulePath(const std::string& path) = 0;
    // Whether the user belongs to an agency, and the agency's identifier.
    virtual bool IsAgencyUser() = 0;
    virtual std::string AgencyId() = 0;
    virtual void SetAgency(bool isAgencyUser, const std::string& agencyId) = 0;
    // Number of companies in the agency's company list, as the service
    // provider keeps it (its TaxAgencyAppContext.svr, type "companycount");
    // -1 when it cannot be had.
    virtual int CompanyCount() = 0;
};

// Server addresses (svrlib://qnportal.kestra/TaxAgencyServerList.svr),
// from the system settings section "ServerList".
class ITaxAgencyServerList : public virtual rtl::IInterface {
public:
    virtual std::string ServerUrl(const std::string& name, const std::string& def = "") = 0;
    virtual void SetServerUrl(const std::string& name, const std::string& url) = 0;
};

// The application manager (svrlib://qnportal.kestra/KestraAppManager.svr).
using TFuncRequestHandler = std::function<void(const std::string& json)>;
using TNoticeHandler = std::function<void()>;

class IKestraAppManager : public virtual rtl::IInterface {
public:
    // The home page's three handlers; empty functions remove them.
    virtual void RegisterHomePageHandlers(TFuncRequestHandler funcRequest, TNoticeHandler companiesChanged,
                                          TNoticeHandler declarationsChanged) = 0;
    // Asks for the current company's declaration data to be loaded again
    // (tells the declarations-changed handler).
    virtual void ReloadDeclarationData() = 0;
    // Raised by the platform and the back end; each calls the handler when set.
    virtual void RequestFunction(const std::string& json) = 0;
    virtual void NotifyCompaniesChanged() = 0;
    virtual void NotifyDeclarationsChanged() = 0;
};

}  // namespace servicelib
