#pragma once
// The companies of another local installation of the platform, or of its
// portable edition: the encrypted database configuration of the
// installation, the account and application databases opened through the
// host's database service, every company of an active group read into a
// record, and a record's two blocks turned into the JSON texts that the
// single and the batch company addition send on.
//
// The deciphered configuration stays in memory (it is never written to a
// file). Block fields are GBK text of fixed byte capacities; a longer value
// is cut at the last whole character that fits.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <modulelib/DBService.h>

namespace frame {

// One field of a block: source column, capacity in bytes, JSON key.
struct TDBFieldDef {
    const char* Column;  // nullptr: the extension field (always empty)
    int Bytes;
    const char* Key;
};

// A block of fixed-capacity GBK text fields.
template <std::size_t N>
struct TDBTextBlock {
    static constexpr std::size_t kCount = N;
    std::array<std::string, N> Fields;  // GBK bytes, each within its capacity
};

// Base information of a company (account database), 23 fields.
struct TDBCompanyBaseInfo : TDBTextBlock<23> {
    static const TDBFieldDef kFields[23];
};
// Tax-bureau information (application database), 37 fields.
struct TDBCompanyGsInfo : TDBTextBlock<37> {
    static const TDBFieldDef kFields[37];
};

// One company. Texts are UTF-8.
struct TDBCompanyRec {
    std::string QYSBH;
    std::string ZCXLH;
    std::string QYMC;
    TDBCompanyBaseInfo BaseInfo;
    TDBCompanyGsInfo GsInfo;
};
using TDBCompanyList = std::vector<std::unique_ptr<TDBCompanyRec>>;

// A new record (every text empty), owned by the caller's list.
TDBCompanyRec* NewCompanyRec(TDBCompanyList& list);

// Sets field `index` of a block from UTF-8 text, cut to the field's capacity.
void SetBlockField(std::string& field, int bytes, const std::string& utf8);
// A field as UTF-8.
std::string BlockField(const std::string& field);

// Reads every company of SourceDir into List (appended). ModulePath lies
// inside this installation and contains "AppModules". False with ErrMsg
// where the failure says so (see the unit's comments).
bool GetCompanyFromDB(const std::string& SourceDir, const std::string& ModulePath, TDBCompanyList& List,
                      std::string& ErrMsg);

// JSON object text of a block, "" when its first field is empty.
void CompanyBaseInfoToJson(const TDBCompanyBaseInfo& block, std::string& json);
void CompanyGsInfoToJson(const TDBCompanyGsInfo& block, std::string& json);
// The string member sQYID of a base-information JSON text ("" for empty text).
void GetQYIDFromJson(const std::string& json, std::string& qyid);
// Dir + "AppComs/DB/MainDB.dbc" (traced as "配置文件路径：" + path).
void GetDBConfigPath(const std::string& dir, std::string& path);
// The deciphered configuration text, "" on failure.
void LoadDBConfigText(const std::string& configFile, std::string& text);

// The module-wide database service (made on first use, released at unload).
rtl::ComPtr<modulelib::IDBService> GetDBService();
void FreeDBService();

// The installation root of ModulePath: everything before its first
// "AppModules" ("" when it has none).
std::string InstallRootOf(const std::string& modulePath);

}  // namespace frame
