#pragma once
// TReader: reads property values of a form resource in the binary value
// format of the platform's streaming system (a value-type byte followed by
// its data). Components that accept property names of an earlier version
// read their values through it; tests build the bytes with TValueWriter.

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace vcl {

enum class TValueType : uint8_t {
    vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6, vaIdent = 7,
    vaFalse = 8, vaTrue = 9, vaBinary = 10, vaSet = 11, vaLString = 12, vaNil = 13, vaCollection = 14,
    vaSingle = 15, vaCurrency = 16, vaDate = 17, vaWString = 18, vaInt64 = 19, vaUTF8String = 20,
};

// A value of the wrong type or a stream that ends early.
class EReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TReader {
public:
    explicit TReader(std::string bytes) : FData(std::move(bytes)) {}
    TValueType NextValue() const;
    TValueType ReadValue();
    // An identifier (vaIdent, or vaFalse/vaTrue/vaNil/vaNull as their names).
    std::string ReadIdent();
    bool ReadBoolean();
    int32_t ReadInteger();
    std::string ReadString();
    // A set after its vaSet: identifiers up to the empty one, as "[a,b]".
    std::string ReadSetText();
    bool AtEnd() const { return FPos >= FData.size(); }
    size_t Position() const { return FPos; }

private:
    uint8_t Byte();
    std::string Short();
    std::string FData;
    size_t FPos = 0;
};

// Builds value bytes for a TReader.
class TValueWriter {
public:
    TValueWriter& Ident(const std::string& s);
    TValueWriter& Boolean(bool v);
    TValueWriter& Integer(int32_t v);
    TValueWriter& String(const std::string& s);
    TValueWriter& Set(const std::initializer_list<std::string>& names);
    const std::string& Bytes() const { return FData; }

private:
    void Short(const std::string& s);
    std::string FData;
};

}  // namespace vcl
