#pragma once
// The host library's database service (NewDBService): named connections
// defined by a database configuration text, commands and queries on them.
//
// Configuration text (our own format): one connection a line,
//   <name>=<connection string>
// blank lines and lines starting with ";" or "#" ignored. A connection string
// is "key=value;key=value" (keys compared without case):
//   Provider     the SQLite engine library (absolute, inside the
//                application folder; "wxsqlite3.dll" maps to libwxsqlite3.so)
//   Data Source  the database file, relative to the configuration's folder
//                or absolute
//   Password     the database key (empty: a plain database)
// Databases are opened for reading and writing but never created.

#include <string>

#include <rtl/Interface.h>

namespace modulelib {

inline const rtl::TGUID IID_IDBService = {0x2F4B8E10, 0x7A3C, 0x4D21, {0xB5, 0x6E, 0x81, 0x0D, 0x3C, 0x92, 0x5A, 0x01}};

class IDBQuery : public virtual rtl::IInterface {
public:
    // Runs the SQL; false with the service's last error.
    virtual bool Open(const std::string& sql) = 0;
    virtual void First() = 0;
    virtual bool Eof() = 0;
    virtual void Next() = 0;
    // The current row's value of a column as text ("" when absent or NULL).
    virtual std::string FieldByName(const std::string& name) = 0;
    virtual bool HasField(const std::string& name) = 0;
};

class IDBCommand : public virtual rtl::IInterface {
public:
    virtual bool Execute(const std::string& sql) = 0;
};

class IDBConnection : public virtual rtl::IInterface {
public:
    virtual std::string Name() = 0;
    virtual std::string ConnectionString() = 0;
    // Changing it closes the connection; the next command or query opens it again.
    virtual void SetConnectionString(const std::string& text) = 0;
    // Opens the connection when needed; throws rtl::Exception when it cannot.
    virtual rtl::ComPtr<IDBCommand> NewCommand() = 0;
    virtual rtl::ComPtr<IDBQuery> NewQuery() = 0;
    virtual bool IsOpen() = 0;
};

class IDBService : public virtual rtl::IInterface {
public:
    // Drops the loaded configuration and closes every connection.
    virtual void Reset() = 0;
    // Loads a configuration text; relative data sources are resolved against
    // `directory`. The two further arguments are reserved (0 and none).
    virtual bool LoadDBConfigMem(const std::string& directory, const std::string& text, int reserved,
                                 void* reservedPtr) = 0;
    virtual std::string LastError() = 0;
    // None when the configuration defines no connection of that name.
    virtual rtl::ComPtr<IDBConnection> Connection(const std::string& name) = 0;
};

// The service over the SQLite engine of the configuration (what NewDBService
// gives unless the host installed another factory).
rtl::ComPtr<IDBService> NewSqliteDBService();

// Value of `key` in a "key=value;..." connection string ("" when absent).
std::string ConnectionStringValue(const std::string& text, const std::string& key);
// The text with `key` set to `value` (appended when absent).
std::string SetConnectionStringValue(const std::string& text, const std::string& key, const std::string& value);

}  // namespace modulelib
