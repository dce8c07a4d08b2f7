#pragma once
// JSON values of the service library: ISuperObject (any value, object members
// kept in insertion order), ISuperArray (the array view of a value) and the
// service svrlib://servicelib/SOService.svr that parses text into them.
//
// Values are shared, not copied: O("a") returns the member itself, so a change
// made through it shows in its parent, and SetO/Add store the given value.
//
// Paths: members separated by ".", array elements by "[n]": "a.b[0].c",
// "[2].name" on an array. A read of a missing path gives "", 0, false or none;
// a write creates the objects on the way (not arrays). A write that cannot be
// made (through a value that is not an object, an index past the end, a value
// stored inside itself) throws rtl::Exception and changes nothing.
// Values are not locked: use one value from one thread at a time.
//
// A value belongs to a document: parsing gives one, NewObject/NewArray/
// NewString a new one. The document lives as long as any interface of it
// does; storing a value of one document in another joins the two.
// Containers nest at most 512 deep: the reader refuses deeper text and a
// write that would store a value deeper throws rtl::Exception.
//
// The reader is lenient: besides strict JSON it accepts unquoted member names
// ({fields:[{name: "sh"}]}), single-quoted strings, a trailing comma and
// comments, all in one pass. Text must be UTF-8; numbers read as a correct
// strtod reads them, and a number too large for a double is an error. The
// writer is strict: it always escapes quotes, backslashes and control
// characters; non-ASCII text stays UTF-8 unless asked to escape it; a string
// that is not UTF-8 cannot be written (AsJSon throws rtl::Exception).

#include <cstdint>
#include <string>
#include <vector>

#include <rtl/Interface.h>

namespace servicelib {

enum class TSuperType { stNull, stBoolean, stDouble, stInt, stObject, stArray, stString };

class ISuperArray;

inline const rtl::TGUID IID_ISuperObject = {0x4B86A9E3, 0xE094, 0x4E5A, {0x95, 0x4A, 0x69, 0x04, 0x8B, 0x7C, 0x2E, 0x11}};
inline const rtl::TGUID IID_ISuperArray = {0x4B86A9E3, 0xE094, 0x4E5A, {0x95, 0x4A, 0x69, 0x04, 0x8B, 0x7C, 0x2E, 0x12}};

class ISuperObject : public virtual rtl::IInterface {
public:
    virtual TSuperType DataType() = 0;
    bool IsType(TSuperType t) { return DataType() == t; }

    // Typed reads by path. S gives a string's text, a number's or Boolean's
    // text, an object's or array's JSON text, "" for null or missing.
    virtual std::string S(const std::string& path) = 0;
    virtual int64_t I(const std::string& path) = 0;   // numbers, numeric strings; else 0
    virtual bool B(const std::string& path) = 0;      // true, non-zero numbers, "true"/"1"; else false
    virtual double D(const std::string& path) = 0;
    // A JSON number (integer or double) at `path` into `value`, without a
    // value object or a copy of the path made for the read. False, with
    // `value` unchanged, when the path is missing or holds anything else
    // (a numeric string included: S and a conversion of one's own read it).
    virtual bool TryD(const std::string& path, double& value) = 0;
    virtual rtl::ComPtr<ISuperObject> O(const std::string& path) = 0;  // none when missing
    virtual rtl::ComPtr<ISuperArray> A(const std::string& path) = 0;   // none unless an array
    virtual bool Exists(const std::string& path) = 0;

    // Writes by path; an existing member keeps its place, a new one is appended.
    virtual void SetS(const std::string& path, const std::string& value) = 0;
    virtual void SetI(const std::string& path, int64_t value) = 0;
    virtual void SetB(const std::string& path, bool value) = 0;
    virtual void SetD(const std::string& path, double value) = 0;
    virtual void SetNull(const std::string& path) = 0;
    // Stores `value` itself (shared); none stores null.
    virtual void SetO(const std::string& path, ISuperObject* value) = 0;
    // Removes a member or an element; false when it was not there.
    virtual bool Delete(const std::string& path) = 0;

    // Members of an object, in order (empty for other values).
    virtual int Count() = 0;
    virtual std::string NameAt(int index) = 0;
    virtual rtl::ComPtr<ISuperObject> ValueAt(int index) = 0;
    virtual std::vector<std::string> Names() = 0;

    // The value itself.
    virtual std::string AsString() = 0;  // as S("")
    virtual int64_t AsInteger() = 0;
    virtual bool AsBoolean() = 0;
    virtual double AsDouble() = 0;
    virtual rtl::ComPtr<ISuperArray> AsArray() = 0;  // none unless an array
    // JSON text; `indent` pretty-prints, `escapeNonAscii` writes \uXXXX for
    // every character above 0x7F (surrogate pairs beyond the BMP).
    virtual std::string AsJSon(bool indent = false, bool escapeNonAscii = false) = 0;
    // A deep copy.
    virtual rtl::ComPtr<ISuperObject> Clone() = 0;
};

class ISuperArray : public virtual rtl::IInterface {
public:
    virtual int Length() = 0;
    virtual rtl::ComPtr<ISuperObject> O(int index) = 0;  // none out of range
    virtual std::string S(int index) = 0;
    virtual int64_t I(int index) = 0;
    virtual bool B(int index) = 0;
    virtual double D(int index) = 0;
    virtual rtl::ComPtr<ISuperArray> A(int index) = 0;

    // Appends `value` itself (shared); none appends null.
    virtual void Add(ISuperObject* value) = 0;
    virtual void AddS(const std::string& value) = 0;
    virtual void AddI(int64_t value) = 0;
    virtual void AddB(bool value) = 0;
    virtual void AddD(double value) = 0;
    // Replaces element `index`; an index at Length() appends. False when out of range.
    virtual bool Put(int index, ISuperObject* value) = 0;
    virtual bool Delete(int index) = 0;
    virtual void Clear() = 0;

    virtual rtl::ComPtr<ISuperObject> AsObject() = 0;  // the same value as ISuperObject
    virtual std::string AsJSon(bool indent = false, bool escapeNonAscii = false) = 0;
};

// svrlib://servicelib/SOService.svr
inline const rtl::TGUID IID_ISOService = {0xAE734D31, 0xF597, 0x4DCE, {0x88, 0x62, 0x33, 0x60, 0xEF, 0x35, 0x4E, 0x85}};

class ISOService : public virtual rtl::IInterface {
public:
    // Parses any JSON value; "{}" gives an empty object. None when the text
    // is not JSON (LastError tells where).
    virtual rtl::ComPtr<ISuperObject> SO(const std::string& text, uint32_t options = 0) = 0;
    // Parses an array; "[]" gives an empty one. None when the text is not an array.
    virtual rtl::ComPtr<ISuperArray> SA(const std::string& text, uint32_t options = 0) = 0;
    // New values.
    virtual rtl::ComPtr<ISuperObject> NewObject() = 0;
    virtual rtl::ComPtr<ISuperArray> NewArray() = 0;
    virtual rtl::ComPtr<ISuperObject> NewString(const std::string& value) = 0;
    // Text of the last parse failure on this thread ("" after a success).
    virtual std::string LastError() = 0;
};

}  // namespace servicelib
