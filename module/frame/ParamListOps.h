#pragma once
// The module's operations on the host's named-parameter lists (the current
// user and company, the main frame's data, the lists of a sub-application
// record). The host owns every list; the module reads, adds, replaces and
// deletes entries. Names compare without regard to case, first match wins.

#include <cstdint>
#include <string>

#include <modulelib/ParamList.h>

namespace frame {

using modulelib::TParamItem;
using modulelib::TParamList;
using modulelib::TParamValue;

class TModuleParamList {
public:
    explicit TModuleParamList(TParamList* list) : list_(list) {}

    TParamList* List() const { return list_; }

    // The first entry named name, or nullptr.
    TParamItem* Find(const std::string& name) const;
    // Removes the first entry named name and frees the entry record; nothing
    // happens when there is none. The value record is not freed here.
    void Delete(const std::string& name);
    // Replaces kind and value of the first entry named name, or appends a new
    // entry whose name is cut to 255 bytes. Throws std::invalid_argument for a
    // list without an item array.
    void Add(const std::string& name, uint8_t kind, TParamValue* value);
    // A new string value (kind 0) under name.
    void AddString(const std::string& name, const std::string& value);

    int32_t GetInteger(const std::string& name, int32_t def) const;
    bool GetBoolean(const std::string& name, bool def) const;
    std::string GetString(const std::string& name, const std::string& def) const;

    // Called before an entry is freed or its value replaced; owned tells that
    // the entry's slot held a reference the list owns. Does nothing here.
    static void ReleaseValue(TParamList* list, TParamItem* item, bool owned);

private:
    TParamList* list_;
};

}  // namespace frame
