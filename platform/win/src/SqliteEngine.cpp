/*
 * Runs SQL on SQLite through function pointers looked up in an already loaded library, so nothing
 * here links against the engine. FromLibrary fills the table of pointers; a connection then shares
 * the engine, keeps it for as long as its database is open, and makes its calls through that
 * table. Query is the central path: it prepares, binds, steps and copies the rows out as text, and
 * Exec is the same with the rows dropped. Failures come back as false or null with a message in
 * `error`.
 */
#include "win/SqliteEngine.h"

#include <dlfcn.h>

#include <cstring>
#include <fstream>

#include <rtl/SysUtils.h>

namespace win {

namespace {
constexpr int kOk = 0, kRow = 100, kDone = 101;
constexpr int kOpenReadOnly = 0x1, kOpenReadWrite = 0x2, kOpenCreate = 0x4, kOpenFullMutex = 0x10000;
// SQLite's marker for "make your own copy", so bound text need not outlive the bind call.
void* const kTransient = reinterpret_cast<void*>(-1);
}  // namespace

// Database, statement and backup handles are plain void pointers here, so the compiler cannot tell
// them apart; the order and kind of arguments must follow SQLite's C interface.
struct SqliteApi {
    int (*open_v2)(const char*, void**, int, const char*);
    int (*close)(void*);
    int (*key)(void*, const void*, int);
    int (*prepare_v2)(void*, const char*, int, void**, const char**);
    int (*step)(void*);
    int (*finalize)(void*);
    int (*column_count)(void*);
    const char* (*column_name)(void*, int);
    const unsigned char* (*column_text)(void*, int);
    int (*column_bytes)(void*, int);
    int (*bind_text)(void*, int, const char*, int, void*);
    const char* (*errmsg)(void*);
    int (*busy_timeout)(void*, int);
    // The online backup (nullptr when the engine lacks it).
    void* (*backup_init)(void*, const char*, void*, const char*) = nullptr;
    int (*backup_step)(void*, int) = nullptr;
    int (*backup_finish)(void*) = nullptr;
};

SqliteEngine::~SqliteEngine() = default;

// Looks up the functions without taking over `handle`, which must stay loaded for as long as the
// engine is used.
std::shared_ptr<SqliteEngine> SqliteEngine::FromLibrary(void* handle, std::string& error) {
    if (!handle) {
        error = "SQLite engine not loaded";
        return nullptr;
    }
    auto api = std::make_unique<SqliteApi>();
    bool ok = true;
    // A missing function does not stop the lookup, so `error` names the last one that was missing.
    auto get = [&](auto& fn, const char* name) {
        void* p = ::dlsym(handle, name);
        if (!p) {
            ok = false;
            error = std::string("SQLite engine lacks ") + name;
        }
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(p);
    };
    get(api->open_v2, "sqlite3_open_v2");
    get(api->close, "sqlite3_close");
    get(api->key, "sqlite3_key");
    get(api->prepare_v2, "sqlite3_prepare_v2");
    get(api->step, "sqlite3_step");
    get(api->finalize, "sqlite3_finalize");
    get(api->column_count, "sqlite3_column_count");
    get(api->column_name, "sqlite3_column_name");
    get(api->column_text, "sqlite3_column_text");
    get(api->column_bytes, "sqlite3_column_bytes");
    get(api->bind_text, "sqlite3_bind_text");
    get(api->errmsg, "sqlite3_errmsg");
    get(api->busy_timeout, "sqlite3_busy_timeout");
    if (!ok) return nullptr;
    // The backup functions are optional: a null here does not fail the load, and BackupTo checks
    // all three.
    api->backup_init = reinterpret_cast<decltype(api->backup_init)>(::dlsym(handle, "sqlite3_backup_init"));
    api->backup_step = reinterpret_cast<decltype(api->backup_step)>(::dlsym(handle, "sqlite3_backup_step"));
    api->backup_finish = reinterpret_cast<decltype(api->backup_finish)>(::dlsym(handle, "sqlite3_backup_finish"));
    std::shared_ptr<SqliteEngine> engine(new SqliteEngine());
    engine->api_ = std::move(api);
    return engine;
}

// Ignores case; when two columns share a name, the first one wins. Gives -1 for an unknown name.
int SqliteTable::FieldIndex(const std::string& name) const {
    for (size_t i = 0; i < Columns.size(); ++i)
        if (rtl::SameText(Columns[i], name)) return int(i);
    return -1;
}

// An unknown column, a row out of range and a NULL value all give the same empty string.
std::string SqliteTable::Field(std::size_t row, const std::string& name) const {
    const int c = FieldIndex(name);
    if (c < 0 || row >= Rows.size()) return {};
    return Rows[row][size_t(c)];
}

// Closes the current database first, so after a failure the connection is closed, not back on the
// old one.
bool SqliteConnection::Open(std::shared_ptr<SqliteEngine> engine, const std::string& file, const std::string& key,
                            bool readOnly, std::string& error) {
    Close();
    if (!engine) {
        error = "SQLite engine not loaded";
        return false;
    }
    void* db = nullptr;
    // Without the create flag, a missing file is an error and no empty database appears.
    const int flags = (readOnly ? kOpenReadOnly : kOpenReadWrite) | kOpenFullMutex;
    const int rc = engine->Api().open_v2(file.c_str(), &db, flags, nullptr);
    if (rc != kOk) {
        // SQLite can hand out a handle even when opening fails. The message belongs to that
        // handle, so it is copied before the close.
        error = db ? engine->Api().errmsg(db) : "cannot open " + file;
        if (db) engine->Api().close(db);
        return false;
    }
    // The key has to be set before anything reads the database.
    if (!key.empty() && engine->Api().key(db, key.data(), int(key.size())) != kOk) {
        error = engine->Api().errmsg(db);
        engine->Api().close(db);
        return false;
    }
    // Waits up to 2000 ms for a lock held by another connection before a call reports busy.
    engine->Api().busy_timeout(db, 2000);
    engine_ = std::move(engine);
    db_ = db;
    return true;
}

bool SqliteConnection::BackupTo(const std::string& file, const std::string& key, std::string& error) {
    if (!db_) {
        error = "database not open";
        return false;
    }
    const SqliteApi& api = engine_->Api();
    if (!api.backup_init || !api.backup_step || !api.backup_finish) {
        error = "SQLite engine lacks the online backup";
        return false;
    }
    void* dest = nullptr;
    if (api.open_v2(file.c_str(), &dest, kOpenReadWrite | kOpenCreate | kOpenFullMutex, nullptr) != kOk) {
        error = dest ? api.errmsg(dest) : "cannot open " + file;
        if (dest) api.close(dest);
        return false;
    }
    // Closes the target on every return below; the backup must be finished before that happens.
    struct CloseDest {
        const SqliteApi& api;
        void* db;
        ~CloseDest() { api.close(db); }
    } closeDest{api, dest};
    if (!key.empty() && api.key(dest, key.data(), int(key.size())) != kOk) {
        error = api.errmsg(dest);
        return false;
    }
    api.busy_timeout(dest, 2000);
    void* b = api.backup_init(dest, "main", db_, "main");
    if (!b) {
        error = api.errmsg(dest);
        return false;
    }
    // -1 copies all remaining pages in one call, so success is kDone, not kOk.
    const int rc = api.backup_step(b, -1);
    // Called even after a failed step, since it releases the backup and its lock on the source.
    const int finished = api.backup_finish(b);
    if (rc != kDone || finished != kOk) {
        error = api.errmsg(dest);
        return false;
    }
    return true;
}

// Can be called repeatedly. The database is closed before the engine is let go, because the close
// goes through it.
void SqliteConnection::Close() {
    if (db_ && engine_) engine_->Api().close(db_);
    db_ = nullptr;
    engine_.reset();
}

// Runs only the first statement in `sql`. Rows read before a failing step stay in `table`.
bool SqliteConnection::Query(const std::string& sql, SqliteTable& table, std::string& error,
                             const std::vector<std::string>& params) {
    table = {};
    if (!db_) {
        error = "database not open";
        return false;
    }
    const SqliteApi& api = engine_->Api();
    void* st = nullptr;
    if (api.prepare_v2(db_, sql.c_str(), int(sql.size()), &st, nullptr) != kOk) {
        error = api.errmsg(db_);
        return false;
    }
    // Finalizes on every return. The error texts are copied into `error` before this runs.
    struct Finalize {
        const SqliteApi& api;
        void* st;
        ~Finalize() {
            if (st) api.finalize(st);
        }
    } fin{api, st};
    if (!st) return true;  // an empty statement
    // SQLite numbers parameters from 1, so params[0] is bound to index 1. All values are bound as
    // text.
    for (size_t i = 0; i < params.size(); ++i)
        if (api.bind_text(st, int(i + 1), params[i].data(), int(params[i].size()), kTransient) != kOk) {
            error = api.errmsg(db_);
            return false;
        }
    const int n = api.column_count(st);
    for (int c = 0; c < n; ++c) table.Columns.emplace_back(api.column_name(st, c) ? api.column_name(st, c) : "");
    for (;;) {
        const int rc = api.step(st);
        if (rc == kDone) break;
        if (rc != kRow) {
            error = api.errmsg(db_);
            return false;
        }
        std::vector<std::string> row;
        row.reserve(size_t(n));
        for (int c = 0; c < n; ++c) {
            const unsigned char* t = api.column_text(st, c);
            // column_text comes first, as it may convert the value and column_bytes then gives the
            // length of the result. Using that length keeps embedded zero bytes.
            row.emplace_back(t ? std::string(reinterpret_cast<const char*>(t), size_t(api.column_bytes(st, c))) : "");
        }
        table.Rows.push_back(std::move(row));
    }
    return true;
}

bool SqliteConnection::Exec(const std::string& sql, std::string& error, const std::vector<std::string>& params) {
    SqliteTable ignored;
    return Query(sql, ignored, error, params);
}

bool HasSqliteHeader(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    char head[16] = {};
    // A file that is missing or shorter than 16 bytes gives false here.
    if (!in.read(head, sizeof head)) return false;
    return std::memcmp(head, kSqliteHeader, sizeof head) == 0;
}

}  // namespace win
