#pragma once
// The company operations that adding one company and adding many share:
// the add and update calls of the company service, the restore of a
// company's data from another installation, the copies kept before such a
// restore, the portable edition's folders and the folder choice. None needs
// a dialog.
//
// A tax number is checked against its form (TaxNoHasForm) before any path or
// query is built from it; a path built from one must stay inside its folder.

#include <string>

namespace company {

// 15 to 20 characters, digits and capital letters only.
bool TaxNoHasForm(const std::string& taxNo);

// A region code padded on the right with "0" to six characters ("44" gives
// "440000"); a longer one comes back unchanged.
std::string PadRegionCode(const std::string& code);

// "YB" for the general taxpayer, "XGM" for the small-scale one, "" else.
std::string TaxpayerTypeCode(const std::string& typeText);

struct TCompanyAdd {
    std::string TaxNo;
    std::string PassPassword;
    std::string BaseInfo;  // JSON texts of another installation's record ("" none)
    std::string GsInfo;
    std::string Name;
    std::string TypeCode;  // "YB", "XGM" or ""
    std::string Source;    // "Append" (one company), "ImportFromExcel", "ImportFromDB"
    bool AddOne = false;   // one company from the add dialog
    bool Last = false;     // the last of a batch
};

// type=add of the company service. A tax number without its form is refused
// before anything is sent. False with the reason in error.
bool AddCompany(const TCompanyAdd& add, std::string& error);

// Only data = {"baseinfo", "gsinfo"}: the information of a migrated company.
bool UpdateCompanyInfo(const std::string& baseInfo, const std::string& gsInfo, std::string& error);

// The company's data restored from the folder of another installation;
// unless silent a wait text shows while it runs.
bool RestoreComanpyData(const std::string& taxNo, const std::string& oldQyid, const std::string& folder,
                        bool silent, bool batch);

// Copies of the company's module data files ("<name>-TransBackup") made
// before a restore replaces them. A tax number without its form copies
// nothing (false).
bool BackupModuleData(const std::string& taxNo);

// The portable edition's data folders (";"-separated).
std::string FindPortableFolders(bool all);

// The folder chooser with the caption as its title, starting at root.
bool SelectFolder(const std::string& caption, const std::string& root, std::string& folder);

// Whether this installation holds declaration data of the company: with
// individuation SBSubappCode "56" the file Data/Data_<tax number>.db under
// that sub-application's user folder, else Data/taxdb_<tax number>.mdb under
// sub-application 67's. A tax number without its form, and any error, count
// as no data.
bool HasLocalCompanyData(const std::string& taxNo);

// The question asked after a successful addition.
std::string AddSuccessQuestion(bool hasLocalData, bool longHint);

}  // namespace company
