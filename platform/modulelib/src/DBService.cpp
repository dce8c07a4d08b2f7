#include "modulelib/DBService.h"

#include <map>
#include <memory>
#include <vector>

#include <rtl/SysUtils.h>
#include <win/Library.h>
#include <win/Paths.h>
#include <win/SqliteEngine.h>

#include "modulelib/ModuleLib.h"

namespace modulelib {

namespace {

std::vector<std::pair<std::string, std::string>> SplitConnectionString(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> items;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(start, end - start);
        if (!rtl::Trim(item).empty()) {
            const size_t eq = item.find('=');
            items.emplace_back(rtl::Trim(item.substr(0, eq)), eq == std::string::npos ? "" : item.substr(eq + 1));
        }
        start = end + 1;
    }
    return items;
}

// One engine library per path, kept for the life of the process (a loaded
// engine is never unloaded under an open connection).
std::shared_ptr<win::SqliteEngine> EngineAt(const std::string& provider, std::string& error) {
    static std::map<std::string, std::shared_ptr<win::SqliteEngine>> engines;
    const std::string app = GetAppPath();
    const std::string path = win::LibraryFileName(provider);
    if (app.empty() || path.empty() || path[0] != '/' || !win::IsPathInside(path, app, true)) {
        error = "数据库驱动[" + provider + "]不在应用程序目录中";
        return nullptr;
    }
    if (auto it = engines.find(path); it != engines.end()) return it->second;
    if (!win::FileExists(path)) {
        error = "数据库驱动[" + provider + "]不存在";
        return nullptr;
    }
    void* handle = win::LoadLibrary(path);
    if (!handle) {
        error = "数据库驱动[" + provider + "]无法加载";
        return nullptr;
    }
    auto engine = win::SqliteEngine::FromLibrary(handle, error);
    if (engine) engines[path] = engine;
    return engine;
}

class TDBService;

// No id of its own: handed out by its interface type, not by a query.
class TConnection final : public rtl::TInterfaced<>, public IDBConnection {
public:
    TConnection(std::string name, std::string text, std::string dir, std::string* lastError)
        : name_(std::move(name)), text_(std::move(text)), dir_(std::move(dir)), lastError_(lastError) {}

    std::string Name() override { return name_; }
    std::string ConnectionString() override { return text_; }
    void SetConnectionString(const std::string& text) override {
        text_ = text;
        db_.Close();
    }
    bool IsOpen() override { return db_.IsOpen(); }
    rtl::ComPtr<IDBCommand> NewCommand() override;
    rtl::ComPtr<IDBQuery> NewQuery() override;

    void EnsureOpen() {
        if (db_.IsOpen()) return;
        std::string error;
        auto engine = EngineAt(ConnectionStringValue(text_, "Provider"), error);
        std::string source = win::ToUnixPath(ConnectionStringValue(text_, "Data Source"));
        if (!source.empty() && source[0] != '/') source = win::IncludeTrailingPathDelimiter(dir_) + source;
        if (engine && source.empty()) error = "连接[" + name_ + "]没有数据源";
        if (engine && !source.empty() && !win::FileExists(source)) error = "数据库文件[" + source + "]不存在";
        if (!engine || !error.empty() ||
            !db_.Open(engine, source, ConnectionStringValue(text_, "Password"), false, error)) {
            *lastError_ = error;
            throw rtl::Exception(error);
        }
    }
    win::SqliteConnection& Db() { return db_; }
    std::string* LastErrorSlot() { return lastError_; }
    void Detach() {
        db_.Close();
        lastError_ = &detachedError_;
    }

private:
    std::string name_, text_, dir_;
    std::string* lastError_;
    std::string detachedError_;
    win::SqliteConnection db_;
};

// No id of its own: handed out by its interface type, not by a query.
class TQuery final : public rtl::TInterfaced<>, public IDBQuery {
public:
    explicit TQuery(rtl::ComPtr<TConnection> c) : c_(std::move(c)) {}

    bool Open(const std::string& sql) override {
        row_ = 0;
        std::string error;
        try {
            c_->EnsureOpen();
        } catch (const std::exception&) {
            return false;
        }
        if (!c_->Db().Query(sql, table_, error)) {
            *c_->LastErrorSlot() = error;
            return false;
        }
        return true;
    }
    void First() override { row_ = 0; }
    bool Eof() override { return row_ >= table_.Rows.size(); }
    void Next() override {
        if (row_ < table_.Rows.size()) ++row_;
    }
    std::string FieldByName(const std::string& name) override { return table_.Field(row_, name); }
    bool HasField(const std::string& name) override { return table_.FieldIndex(name) >= 0; }

private:
    rtl::ComPtr<TConnection> c_;
    win::SqliteTable table_;
    size_t row_ = 0;
};

// No id of its own: handed out by its interface type, not by a query.
class TCommand final : public rtl::TInterfaced<>, public IDBCommand {
public:
    explicit TCommand(rtl::ComPtr<TConnection> c) : c_(std::move(c)) {}
    bool Execute(const std::string& sql) override {
        std::string error;
        if (c_->Db().Exec(sql, error)) return true;
        *c_->LastErrorSlot() = error;
        return false;
    }

private:
    rtl::ComPtr<TConnection> c_;
};

rtl::ComPtr<IDBCommand> TConnection::NewCommand() {
    EnsureOpen();
    return rtl::ComPtr<IDBCommand>(new TCommand(rtl::ComPtr<TConnection>(this)));
}

rtl::ComPtr<IDBQuery> TConnection::NewQuery() {
    return rtl::ComPtr<IDBQuery>(new TQuery(rtl::ComPtr<TConnection>(this)));
}

class TDBService final : public rtl::TInterfaced<rtl::Implements<IDBService, IID_IDBService>> {
public:
    ~TDBService() override { Reset(); }

    void Reset() override {
        for (auto& [name, c] : connections_) c->Detach();
        connections_.clear();
    }
    bool LoadDBConfigMem(const std::string& directory, const std::string& text, int, void*) override {
        std::vector<std::pair<std::string, std::string>> found;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos) end = text.size();
            const std::string line = rtl::Trim(text.substr(start, end - start));
            start = end + 1;
            if (line.empty() || line[0] == ';' || line[0] == '#') continue;
            const size_t eq = line.find('=');
            if (eq == std::string::npos || eq == 0) {
                lastError_ = "数据库配置格式错误：" + line;
                return false;
            }
            found.emplace_back(rtl::Trim(line.substr(0, eq)), line.substr(eq + 1));
        }
        if (found.empty()) {
            lastError_ = "数据库配置中没有连接";
            return false;
        }
        for (auto& [name, cs] : found)
            connections_[rtl::LowerCase(name)] = rtl::ComPtr<TConnection>(new TConnection(name, cs, directory, &lastError_));
        return true;
    }
    std::string LastError() override { return lastError_; }
    rtl::ComPtr<IDBConnection> Connection(const std::string& name) override {
        auto it = connections_.find(rtl::LowerCase(name));
        if (it == connections_.end()) {
            lastError_ = "没有名为[" + name + "]的数据库连接";
            return {};
        }
        return rtl::ComPtr<IDBConnection>(it->second.get());
    }

private:
    std::map<std::string, rtl::ComPtr<TConnection>> connections_;
    std::string lastError_;
};

}  // namespace

rtl::ComPtr<IDBService> NewSqliteDBService() { return rtl::ComPtr<IDBService>(new TDBService()); }

std::string ConnectionStringValue(const std::string& text, const std::string& key) {
    for (auto& [k, v] : SplitConnectionString(text))
        if (rtl::SameText(k, key)) return v;
    return {};
}

std::string SetConnectionStringValue(const std::string& text, const std::string& key, const std::string& value) {
    auto items = SplitConnectionString(text);
    bool set = false;
    for (auto& [k, v] : items)
        if (!set && rtl::SameText(k, key)) {
            v = value;
            set = true;
        }
    if (!set) items.emplace_back(key, value);
    std::string out;
    for (auto& [k, v] : items) out += (out.empty() ? "" : ";") + k + "=" + v;
    return out;
}

}  // namespace modulelib
