#pragma once
// The list service svrlib://servicelib/ListService.svr and its named lists:
// entries in order, each a name with a list of texts.

#include <cstdint>
#include <string>
#include <vector>

#include <rtl/Interface.h>

namespace servicelib {

inline const rtl::TGUID IID_IListService = {0x5674C3D3, 0x36FB, 0x4541, {0x8F, 0x42, 0x73, 0xA3, 0x2A, 0xBB, 0x45, 0xAC}};
inline const rtl::TGUID IID_INamedStringList = {0x5674C3D3, 0x36FB, 0x4541, {0x8F, 0x42, 0x73, 0xA3, 0x2A, 0xBB, 0x45, 0xAD}};

// Settings of a named list (bit flags).
enum : uint32_t {
    NL_CASESENSITIVE = 1,    // names compared with case
    NL_DUPLICATES = 2,       // a name may appear more than once
    NL_SORTED = 4,           // entries kept sorted by name (otherwise in the order added)
};

class INamedStringList : public virtual rtl::IInterface {
public:
    virtual int Kind() = 0;
    virtual void SetOptions(uint32_t options) = 0;
    virtual uint32_t Options() = 0;

    virtual int Count() = 0;
    // Appends (or, without NL_DUPLICATES, replaces the values of) `name`;
    // returns the entry's index.
    virtual int Add(const std::string& name, const std::vector<std::string>& values) = 0;
    virtual int IndexOf(const std::string& name) = 0;  // -1 when absent
    virtual std::string Name(int index) = 0;           // "" out of range
    virtual std::vector<std::string> Values(int index) = 0;
    virtual std::vector<std::string> ValuesOf(const std::string& name) = 0;
    virtual bool Delete(int index) = 0;
    virtual void Clear() = 0;
};

class IListService : public virtual rtl::IInterface {
public:
    // A new, empty list of `kind` (the kind is the caller's tag).
    virtual rtl::ComPtr<INamedStringList> NewNamedList(int kind) = 0;
};

}  // namespace servicelib
