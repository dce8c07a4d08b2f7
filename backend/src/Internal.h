#pragma once
// Shared parts of the demo back end.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <servicelib/Provider.h>

struct sqlite3;

namespace backend::detail {

// One call as the handlers see it.
struct Call {
    std::string verb;
    std::string url;
    std::string name;                      // "KestraApp.svr"
    std::vector<std::string> pairs;
    std::string body;
    const KsProviderRequest* request = nullptr;

    std::string Pair(const std::string& n) const;
    bool HasPair(const std::string& n) const;
    std::string Type() const { return Pair("type"); }
    // Calls a native handler of the module; records it. 1 when not registered.
    int Native(const std::string& handler, const std::string& paramsJson) const;
    // Calls the caller's callback; its answer ("" for none or without a callback).
    std::string Callback(const std::string& paramJson) const;
};

// A reply under construction.
struct Reply {
    bool success = true;
    int code = 0;
    std::string message;
    std::string dataJson;  // "" for no data
    static Reply Ok(std::string dataJson = "", std::string message = "") {
        Reply r;
        r.dataJson = std::move(dataJson);
        r.message = std::move(message);
        return r;
    }
    static Reply Fail(std::string message, int code = -1) {
        Reply r;
        r.success = false;
        r.code = code;
        r.message = std::move(message);
        return r;
    }
    std::string Json() const;
};

// The writer of the handlers' JSON replies, and one text member written.
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;
void Str(Writer& w, const char* key, const std::string& v);
inline void Str(Writer& w, const char* key, const char* v) {
    w.Key(key);
    w.String(v);
}

// JSON text of a string.
std::string Quote(const std::string& s);

// The database.
class Database {
public:
    // Opens (creating and seeding on first use) the file; throws on failure.
    void Open(const std::string& path, const std::string& key);
    void Close();
    // Lets go of the file (restore and synchronisation replace it); the next
    // call opens it again.
    void Release();
    bool Released() const { return !db_ && !path_.empty(); }
    void Reopen() {
        const std::string path = path_, key = key_;
        Open(path, key);
    }
    // The folder of the database file (the module's data folder), ending in "/".
    std::string Folder() const;
    bool IsOpen() const { return db_ != nullptr; }
    const std::string& Path() const { return path_; }

    // Statements with bound text parameters; rows as texts.
    void Exec(const std::string& sql, const std::vector<std::string>& params = {});
    std::vector<std::vector<std::string>> Query(const std::string& sql, const std::vector<std::string>& params = {});
    std::string Value(const std::string& sql, const std::vector<std::string>& params = {}, const std::string& def = "");
    // One statement run once per row of parameters (prepared once).
    void ExecMany(const std::string& sql, const std::vector<std::vector<std::string>>& rows);

private:
    // Creates the tables that are missing, unless the file was last given
    // them by these very statements.
    void EnsureTables();
    void Seed();
    // Checkpoints the write-ahead log into the file and closes the handle.
    void CloseHandle();
    sqlite3* db_ = nullptr;
    std::string path_;
    std::string key_;
};

// Process-wide state, guarded by Lock().
std::recursive_mutex& Lock();
Database& Db();
// Run state of the application back end.
struct AppState {
    bool started = false;
    bool mainViewStarted = false;
    bool exiting = false;
    int reloads = 0;
    // When the running session started ("yyyy-mm-dd hh:nn:ss" UTC); written
    // with the stop, so that a start itself writes nothing.
    std::string startedAt;
};
AppState& App();

// The handler of a URL name; false when none.
bool Handle(const Call& call, Reply& reply);
// The SMS code last issued for a mobile number ("" none).
std::string IssuedCodeFor(const std::string& mobile);
// The declaration services (overview, period, feedback, approved
// information); false when not one of them.
bool HandleDeclarations(const Call& call, Reply& reply);
// The statement that creates the table of the declaration services when it is missing.
const char* DeclarationTable();
// The local-data services (backup, restore, cloud); false when not one of them.
bool HandleLocalData(const Call& call, Reply& reply);
// The statement that creates the table of the local-data services when it is missing.
const char* LocalDataTable();
// Seeds the local-data table and the companies' data files of a new database.
void SeedLocalData(Database& db);
// Rolls back an interrupted restore (at open).
void RecoverLocalData(const std::string& dataFolder);
// The application folder the provider was opened with ("" when none).
const std::string& AppFolder();

}  // namespace backend::detail
