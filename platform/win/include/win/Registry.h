#pragma once
// A registry kept in a file of the user's data folder
// ($XDG_DATA_HOME/ksMainView/registry.reg, or ~/.local/share/...), or in the
// file that SetRegistryFile names. Two root keys, HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE; key and value names compare without regard to the case
// of ASCII letters and keep the spelling they were created with. Values are
// strings or integers. Every change is written to the file at once (whole
// file replaced, under a lock shared with other processes).
//
// A file that cannot be read as a registry is left as it is: reads find
// nothing in it, and writes (OpenKey with canCreate included) throw
// ERegistryException naming the file.

#include <cstdint>
#include <string>
#include <vector>

#include "rtl/SysUtils.h"

namespace win {

using HKEY = uintptr_t;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;

class ERegistryException : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// The file behind the registry; an empty path returns to the default.
void SetRegistryFile(const std::string& path);
std::string RegistryFile();

enum class TRegDataType { rdUnknown, rdString, rdInteger };

class TRegistry {
public:
    explicit TRegistry(HKEY root = HKEY_CURRENT_USER);

    HKEY RootKey() const { return root_; }
    // Changing the root closes the current key. Roots other than the two
    // above throw ERegistryException.
    void SetRootKey(HKEY root);

    // Opens `key`: from the root when it starts with "\", else below the
    // current key. With canCreate a missing key is created (and written).
    bool OpenKey(const std::string& key, bool canCreate);
    bool OpenKeyReadOnly(const std::string& key);
    void CloseKey();
    // Path of the current key, without the root and without a leading "\".
    std::string CurrentPath() const { return path_; }
    bool KeyExists(const std::string& key) const;
    bool DeleteKey(const std::string& key);  // with its subkeys

    bool ValueExists(const std::string& name) const;
    TRegDataType GetDataType(const std::string& name) const;
    // A missing string value gives ""; an integer value gives its digits.
    std::string ReadString(const std::string& name) const;
    // A missing value or a string that is not a number throws ERegistryException.
    int ReadInteger(const std::string& name) const;
    bool ReadBool(const std::string& name) const { return ReadInteger(name) != 0; }
    // Writing needs an open key that was not opened read-only; throws ERegistryException.
    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, int value);
    void WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }
    bool DeleteValue(const std::string& name);

    std::vector<std::string> GetValueNames() const;
    std::vector<std::string> GetKeyNames() const;

private:
    std::string Absolute(const std::string& key) const;
    void CheckWritable(const std::string& what) const;
    void WriteValue(const std::string& name, bool isInt, const std::string& text, int number);

    HKEY root_;
    std::string path_;
    bool open_ = false;
    bool readOnly_ = false;
};

}  // namespace win
