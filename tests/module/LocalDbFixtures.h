#pragma once
// Small SQLite fixture databases, made in the test with test keys.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

namespace kstest {

// Creates (or opens) a database file, applies the key and runs the script.
inline void MakeDb(const std::string& file, const std::string& key, const std::string& script) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    if (!key.empty()) sqlite3_key(db, key.data(), int(key.size()));
    char* error = nullptr;
    const int rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error);
    const std::string text = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text << "\n" << script;
}

// The first value of a query ("<error>" when the database cannot be read).
inline std::string DbValue(const std::string& file, const std::string& key, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "<error>";
    }
    if (!key.empty()) sqlite3_key(db, key.data(), int(key.size()));
    sqlite3_stmt* st = nullptr;
    std::string out = "<error>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0) ? sqlite3_column_text(st, 0) : (const unsigned char*)"");
        else if (rc == SQLITE_DONE) out = "";
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

}  // namespace kstest
