#include "frame/SqliteBase.h"

#include <map>
#include <mutex>

#include <openssl/evp.h>

#include <cryptkit/CryptKit.h>
#include <modulelib/ModuleLib.h>
#include <win/Library.h>
#include <win/Paths.h>

#include "frame/LibraryLoader.h"

namespace frame {

std::shared_ptr<win::SqliteEngine> LoadSqliteEngine(const std::string& engineDir) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<win::SqliteEngine>> engines;
    const std::string path = win::IncludeTrailingPathDelimiter(win::ToUnixPath(engineDir)) +
                             win::LibraryFileName("wxsqlite3.dll");
    std::lock_guard<std::mutex> g(lock);
    if (auto it = engines.find(path); it != engines.end()) return it->second;
    if (!win::FileExists(path)) return nullptr;
    void* handle = LoadModuleLibrary(path);  // absolute, inside the application folder
    if (!handle) return nullptr;
    std::string error;
    auto engine = win::SqliteEngine::FromLibrary(handle, error);
    if (!engine) {
        FreeModuleLibrary(handle);
        return nullptr;
    }
    // Kept loaded for the life of the module: connections may outlive a caller.
    engines[path] = engine;
    return engine;
}

bool TSqliteBase::Open(const std::string& DbFile, const std::string& EngineDir, const std::string& Key) {
    try {
        db_.Close();
        if (!win::FileExists(DbFile)) return false;
        auto engine = LoadSqliteEngine(EngineDir);
        if (!engine) return false;
        std::string error;
        return db_.Open(engine, DbFile, Key, false, error);
    } catch (...) {
        db_.Close();
        return false;
    }
}

bool TSqliteBase::GetTable(const std::string& Sql, win::SqliteTable& Table, std::string& ErrMsg) {
    if (!db_.IsOpen()) return false;
    std::string error;
    if (db_.Query(Sql, Table, error)) return true;
    ErrMsg = "[eror]SQL:" + Sql + "\r\n" + "原因：" + error;
    return false;
}

bool FileDigest(const std::string& FileName, std::string& Digest) {
    static std::mutex lock;
    static std::map<std::string, TQlixDigestFile> byFolder;
    const std::string app = modulelib::GetAppPath();
    if (app.empty()) return false;
    TQlixDigestFile digest = nullptr;
    {
        std::lock_guard<std::mutex> g(lock);
        auto it = byFolder.find(app);
        if (it == byFolder.end()) {
            void* h = LoadModuleLibrary(win::IncludeTrailingPathDelimiter(app) + win::LibraryFileName(cryptkit::kLibraryName));
            TQlixDigestFile fn = h ? reinterpret_cast<TQlixDigestFile>(ModuleLibrarySymbol(h, cryptkit::kDigestFileEntry)) : nullptr;
            if (!fn) return false;  // looked up again next time
            it = byFolder.emplace(app, fn).first;
        }
        digest = it->second;
    }
    unsigned char out[20] = {};
    int len = int(sizeof out);
    if (digest(FileName.c_str(), out, &len, cryptkit::kAlgorithmSha1) != 0 || len <= 0 || len > 20) return false;
    unsigned char text[32] = {};
    const int n = EVP_EncodeBlock(text, out, len);
    Digest.assign(reinterpret_cast<const char*>(text), size_t(n));
    return true;
}

}  // namespace frame
