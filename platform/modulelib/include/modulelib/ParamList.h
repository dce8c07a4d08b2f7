#pragma once
// The host's named-parameter lists: the layout that the host library and
// every module share. Only the layout lives here; each side keeps its own
// operations on it (the host fills the lists through HostState.h, a module
// reads and changes them with its own list routines).
//
// Ownership
// - The host creates and frees every TParamList (the current user, the
//   current company, the main frame's data, the lists inside sub-application
//   records). A module never creates or frees a list.
// - A TParamItem is allocated with `new` and freed with `delete` by whichever
//   side adds or deletes it (all libraries of the process share one heap).
// - A TParamValue is allocated with `new` (value-initialised: `new TParamValue{}`).
//   When the host frees a list it deletes every item still in it together with
//   the item's value. A value that a module detaches from a list (by replacing
//   an item's value or deleting the item) is no longer the host's.
// - Kinds 7 and 8 mark a value whose slot holds a reference that the list owns.

#include <cstdint>
#include <string>
#include <vector>

namespace modulelib {

// Longest name an item keeps; longer names are cut to this many bytes.
inline constexpr std::size_t kParamNameMaxLength = 255;

// Kinds of TParamItem::Kind that modules rely on. Other kinds are the host's.
enum : uint8_t {
    kParamKindString = 0,
    kParamKindInteger = 1,   // the host's integer items (slot Integer)
    kParamKindBoolean = 2,   // the host's Boolean items (slot Boolean)
    kParamKindOwnedRef7 = 7, // slot Ref is a reference the list owns
    kParamKindOwnedRef8 = 8, // likewise
};

// One value. Zero-initialised when created.
struct TParamValue {
    // The string value (kind 0).
    std::string StringValue;
    // Not used by modules.
    int32_t Unused = 0;
    // The host's variant value; modules do not touch it.
    alignas(8) uint8_t Variant[16] = {};
    // The 8-byte value slot: Integer for integer items, Boolean (first byte)
    // for Boolean items, Ref for kinds 7 and 8.
    union TSlot {
        int32_t Integer;
        bool Boolean;
        void* Ref;
        uint64_t Raw;
    } Slot{.Raw = 0};
};

// One entry of a list.
struct TParamItem {
    std::string Name;             // at most kParamNameMaxLength bytes
    uint8_t Kind = kParamKindString;
    TParamValue* Value = nullptr;
};

// A list of entries in order; names are compared without regard to case and
// the first match in list order wins.
struct TParamList {
    std::vector<TParamItem*>* Items = nullptr;
};

}  // namespace modulelib
