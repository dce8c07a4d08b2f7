#include <filesystem>
#include <stdexcept>

#include <sqlite3.h>

#include "Companies.h"
#include "Internal.h"
#include "StoredZip.h"

namespace fs = std::filesystem;

namespace backend::detail {

namespace {
struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() {
        if (s) sqlite3_finalize(s);
    }
};

void Check(sqlite3* db, int rc, const std::string& what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}
}  // namespace

void Database::Open(const std::string& path, const std::string& key) {
    if (db_ && path == path_) return;
    Close();
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    RecoverLocalData(fs::path(path).parent_path().string() + "/");
    bool fresh = !fs::exists(path);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw std::runtime_error("打开数据库[" + path + "]失败：" + msg);
    }
    if (!key.empty()) sqlite3_key(db, key.data(), static_cast<int>(key.size()));
    // A wrong key shows on the first read.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error("数据库[" + path + "]无法读取（密钥不正确或文件已损坏）：" + msg);
    }
    db_ = db;
    path_ = path;
    key_ = key;
    sqlite3_busy_timeout(db_, 2000);
    // A write-ahead log without a sync on every commit: a start or a stop
    // costs no full journal flush. Commits survive the process; a clean stop
    // checkpoints the log into the database file and syncs it (CloseHandle).
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    EnsureTables();
    if (fresh || Value("SELECT count(*) FROM agency", {}, "0") == "0") Seed();
    OpenCompanies(*this);
    SeedLocalData(*this);
}

void Database::EnsureTables() {
    const std::string statements[] = {
        "CREATE TABLE IF NOT EXISTS app_state (key TEXT PRIMARY KEY, value TEXT)",
        "CREATE TABLE IF NOT EXISTS agency (id INTEGER PRIMARY KEY CHECK (id = 1), registered INTEGER NOT NULL,"
        " dljgdm TEXT, dljgmc TEXT, nsrsbh TEXT, lxr TEXT, lxdh TEXT, dz TEXT, zcrq TEXT)",
        "CREATE TABLE IF NOT EXISTS bsy (id TEXT PRIMARY KEY, gw TEXT, name TEXT, address TEXT, mobile TEXT,"
        " phone TEXT, email TEXT)",
        CompanyTable(),
        DeclarationTable(),
        LocalDataTable(),
    };
    // The file's user version holds the sum of the statements that last
    // made its tables: a new file, or one of a build with other tables,
    // runs them (each adds only what is missing); an unchanged one skips
    // their parsing at every start.
    uint32_t sum = 0;
    for (const std::string& s : statements) sum = Crc32(sum, s.data(), s.size() + 1);
    const std::string version = std::to_string(static_cast<int32_t>(sum));
    if (Value("PRAGMA user_version", {}, "0") == version) return;
    Exec("BEGIN");
    try {
        for (const std::string& s : statements) Exec(s);
        Exec("PRAGMA user_version = " + version);
        Exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void Database::CloseHandle() {
    if (!db_) return;
    // Everything of the log into the database file, synced, and the log
    // emptied, so that the file alone holds the data (copies, backups).
    sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
}

void Database::Release() { CloseHandle(); }

std::string Database::Folder() const {
    return path_.empty() ? std::string() : fs::path(path_).parent_path().string() + "/";
}

void Database::Seed() {
    Exec("BEGIN");
    try {
        // The demo agency has not created its account on the platform yet:
        // ShowRegisterGuid offers the registration wizard.
        Exec("INSERT OR REPLACE INTO agency (id, registered, dljgdm, dljgmc, nsrsbh, lxr, lxdh, dz, zcrq)"
             " VALUES (1, 0, ?, ?, ?, ?, ?, ?, ?)",
             {"91450100MA5KDEMO0X", "南宁演示财税代理有限公司", "91450100MA5KDEMO0X", "林晓", "0771-5550100",
              "南宁市青秀区民族大道100号", "2024-03-01"});
        Exec("INSERT OR REPLACE INTO bsy (id, gw, name, address, mobile, phone, email) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {"1", "办税员", "韦小兰", "南宁市青秀区民族大道100号", "13800000000", "0771-5550101", "bsy@example.com"});
        Exec("INSERT OR REPLACE INTO app_state (key, value) VALUES ('seeded', datetime('now'))");
        Exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void Database::Close() {
    CloseHandle();
    path_.clear();
    key_.clear();
}

std::vector<std::vector<std::string>> Database::Query(const std::string& sql, const std::vector<std::string>& params) {
    if (!db_) throw std::runtime_error("数据库未打开");
    Stmt st;
    Check(db_, sqlite3_prepare_v2(db_, sql.c_str(), -1, &st.s, nullptr), "SQL");
    for (size_t i = 0; i < params.size(); ++i)
        Check(db_, sqlite3_bind_text(st.s, static_cast<int>(i + 1), params[i].c_str(), static_cast<int>(params[i].size()),
                                     SQLITE_TRANSIENT),
              "SQL");
    std::vector<std::vector<std::string>> rows;
    for (;;) {
        int rc = sqlite3_step(st.s);
        if (rc == SQLITE_DONE) break;
        Check(db_, rc, "SQL");
        std::vector<std::string> row;
        int n = sqlite3_column_count(st.s);
        for (int c = 0; c < n; ++c) {
            const unsigned char* t = sqlite3_column_text(st.s, c);
            row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void Database::Exec(const std::string& sql, const std::vector<std::string>& params) { Query(sql, params); }

void Database::ExecMany(const std::string& sql, const std::vector<std::vector<std::string>>& rows) {
    if (!db_) throw std::runtime_error("数据库未打开");
    Stmt st;
    Check(db_, sqlite3_prepare_v2(db_, sql.c_str(), -1, &st.s, nullptr), "SQL");
    for (const auto& params : rows) {
        sqlite3_reset(st.s);
        for (size_t i = 0; i < params.size(); ++i)
            Check(db_, sqlite3_bind_text(st.s, static_cast<int>(i + 1), params[i].c_str(),
                                         static_cast<int>(params[i].size()), SQLITE_TRANSIENT),
                  "SQL");
        int rc = sqlite3_step(st.s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) Check(db_, rc, "SQL");
    }
}

std::string Database::Value(const std::string& sql, const std::vector<std::string>& params, const std::string& def) {
    auto rows = Query(sql, params);
    return rows.empty() || rows[0].empty() ? def : rows[0][0];
}

}  // namespace backend::detail
