#pragma once
// The agent's client companies in the back end: their table, an in-memory
// copy for reading (the list and its searches run over it), and the
// generated demo companies.

#include <array>
#include <string>
#include <vector>

#include "Internal.h"

namespace backend::detail {

// Columns of the company table, in this order.
enum TCompanyField {
    kSh, kQymc, kNsrlx, kLxr, kSj, kSmr, kSqr, kSfsmz, kDxdy, kDxdyClick, kZzszt, kZzsztmc, kSfsm, kBsr,
    kBz1, kBz2, kBz3, kBz4, kBz5, kZcdz, kYydz, kQydhhm, kFddbrmc, kEmail, kCwfzr, kQyczhm, kXzqh, kSwjg, kHy,
    kZh, kMm, kRealNameType, kYzbm,
    kCompanyFieldCount
};
using TCompany = std::array<std::string, kCompanyFieldCount>;

// Column names, in the order of TCompanyField.
const std::array<const char*, kCompanyFieldCount>& CompanyColumns();

// The demo company of an index (DemoCompanies.cpp).
TCompany DemoCompany(int index);
// A unified social credit code with its check character.
std::string CreditCode(char authority, char kind, const std::string& region, const std::string& orgCode);

// Number of companies the demo database starts with.
inline constexpr int kDemoCompanyCount = 360;

// The statement that creates the company table when it is missing.
std::string CompanyTable();
// The demo companies when there are none; the in-memory copy is read again.
void OpenCompanies(Database& db);
// Replaces every company with `count` demo companies.
void SeedDemoCompanies(Database& db, int count);
// The in-memory copy is read again on next use.
void ForgetCompanies();
int CountCompanies();
std::string CurrentCompanyTaxNo();

// The companies in the table's order (the in-memory copy), one by tax
// number (case ignored; nullptr when none), and a lower-cased name and tax
// number of a row for searching.
const std::vector<TCompany>& CompanyRows();
const TCompany* FindCompany(const std::string& taxNo);
const std::string& LowerName(size_t row);
const std::string& LowerTaxNo(size_t row);
// A value of the back end's own state table.
std::string StateValue(const std::string& key, const std::string& def = "");
void SetStateValue(const std::string& key, const std::string& value);
// A text enciphered with the back end's own key (hexadecimal, "g1:" first).
std::string Encipher(const std::string& plain);

// The company services; false when the call is not one of theirs.
bool HandleCompanies(const Call& call, Reply& reply);

}  // namespace backend::detail
