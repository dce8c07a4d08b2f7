#pragma once
// An SQLite engine with the encryption extension (key and rekey), loaded at
// run time from a library file ("wxsqlite3.dll" on the original platform),
// and a small connection over it that runs queries into result tables.
// The caller loads the library (so that it decides which paths it accepts)
// and hands its handle over; the engine's entry points are resolved by name.

#include <memory>
#include <string>
#include <vector>

namespace win {

struct SqliteApi;

// The entry points of a loaded engine library.
class SqliteEngine {
public:
    // nullptr (with `error`) when the library lacks an entry point. The
    // handle stays the caller's to free, after the engine and its connections.
    static std::shared_ptr<SqliteEngine> FromLibrary(void* handle, std::string& error);
    const SqliteApi& Api() const { return *api_; }
    ~SqliteEngine();

private:
    SqliteEngine() = default;
    std::unique_ptr<SqliteApi> api_;
};

// Rows of a query, every value as text ("" for NULL).
struct SqliteTable {
    std::vector<std::string> Columns;
    std::vector<std::vector<std::string>> Rows;
    // Column index by name (case ignored), -1 when absent.
    int FieldIndex(const std::string& name) const;
    std::string Field(std::size_t row, const std::string& name) const;
};

// One database connection.
class SqliteConnection {
public:
    SqliteConnection() = default;
    ~SqliteConnection() { Close(); }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Opens an existing file (never creates one). A non-empty key is applied
    // before first use; a wrong key shows on the first query. false with `error`.
    bool Open(std::shared_ptr<SqliteEngine> engine, const std::string& file, const std::string& key,
              bool readOnly, std::string& error);
    bool IsOpen() const { return db_ != nullptr; }
    void Close();
    // Runs one statement (parameters bound as texts) into `table`; false with the engine's message.
    bool Query(const std::string& sql, SqliteTable& table, std::string& error,
               const std::vector<std::string>& params = {});
    bool Exec(const std::string& sql, std::string& error, const std::vector<std::string>& params = {});
    // Copies the whole database into `file` (made when missing, its content
    // replaced otherwise) through the engine's online backup, which reads a
    // consistent state even while another connection writes; `key` is
    // applied to the copy. False with the engine's message.
    bool BackupTo(const std::string& file, const std::string& key, std::string& error);

private:
    std::shared_ptr<SqliteEngine> engine_;
    void* db_ = nullptr;
};

// The first 16 bytes of every plain SQLite database file.
inline constexpr char kSqliteHeader[] = "SQLite format 3";  // followed by a zero byte
// True when the file begins with the plain SQLite header.
bool HasSqliteHeader(const std::string& file);

}  // namespace win
