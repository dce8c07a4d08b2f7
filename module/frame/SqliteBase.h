#pragma once
// TSqliteBase: direct reading of one local SQLite database file, without the
// host's database service: the engine with encryption support is loaded from
// a folder of this installation, the file opened with an optional key, and
// queries run into result tables (a failure becomes a readable text with the
// SQL). Beside it the file digest of the platform's crypto library, written
// as Base64, that the data synchronisation compares.

#include <memory>
#include <string>

#include <win/SqliteEngine.h>

namespace frame {

class TSqliteBase {
public:
    TSqliteBase() = default;
    TSqliteBase(const TSqliteBase&) = delete;
    TSqliteBase& operator=(const TSqliteBase&) = delete;

    // The engine is EngineDir + "wxsqlite3.dll" (its library file; EngineDir
    // inside the application folder). Nil (false) when the file or the engine
    // is missing or the open fails; nothing is reported.
    bool Open(const std::string& DbFile, const std::string& EngineDir, const std::string& Key);
    bool IsOpen() const { return db_.IsOpen(); }
    win::SqliteConnection& Database() { return db_; }

    // False at once (ErrMsg untouched) when nothing is open. On an error:
    // ErrMsg := "[eror]SQL:" + Sql + CR LF + "原因：" + the engine's message.
    bool GetTable(const std::string& Sql, win::SqliteTable& Table, std::string& ErrMsg);

private:
    win::SqliteConnection db_;
};

// The engine library of a folder (loaded once per path; nullptr when missing
// or outside the application folder).
std::shared_ptr<win::SqliteEngine> LoadSqliteEngine(const std::string& engineDir);

// Digest of a file through the platform's crypto library in the application
// folder, in standard Base64. False when it cannot be computed.
bool FileDigest(const std::string& FileName, std::string& Digest);

}  // namespace frame
