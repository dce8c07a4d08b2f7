/*
 * Reads and writes property values as a tag byte followed by the data for that tag. The reader
 * moves FPos through FData and throws EReadError on a wrong tag or when bytes run out. Numbers and
 * long lengths are little-endian; short strings carry a one-byte length. The writer's methods
 * return the writer itself, so calls can be chained.
 */
#include "vcl/Reader.h"

namespace vcl {

uint8_t TReader::Byte() {
    if (FPos >= FData.size()) throw EReadError("Stream read error");
    return static_cast<uint8_t>(FData[FPos++]);
}

std::string TReader::Short() {
    const size_t n = Byte();
    // substr would quietly return a shorter string at the end of the data, so the length is
    // checked first.
    if (FPos + n > FData.size()) throw EReadError("Stream read error");
    std::string s = FData.substr(FPos, n);
    FPos += n;
    return s;
}

// Looks at the tag without consuming it, so the caller can choose the matching Read method.
TValueType TReader::NextValue() const {
    if (FPos >= FData.size()) throw EReadError("Stream read error");
    return static_cast<TValueType>(static_cast<uint8_t>(FData[FPos]));
}

TValueType TReader::ReadValue() { return static_cast<TValueType>(Byte()); }

// The constants have tags of their own without a payload and come back as their names, so callers
// can treat them like identifiers.
std::string TReader::ReadIdent() {
    switch (ReadValue()) {
        case TValueType::vaIdent: return Short();
        case TValueType::vaFalse: return "False";
        case TValueType::vaTrue: return "True";
        case TValueType::vaNil: return "nil";
        case TValueType::vaNull: return "Null";
        default: throw EReadError("Invalid property value");
    }
}

bool TReader::ReadBoolean() {
    switch (ReadValue()) {
        case TValueType::vaTrue: return true;
        case TValueType::vaFalse: return false;
        default: throw EReadError("Invalid property value");
    }
}

int32_t TReader::ReadInteger() {
    switch (ReadValue()) {
        // The cast to a signed type keeps the sign: byte 0xFF reads as -1.
        case TValueType::vaInt8: return static_cast<int8_t>(Byte());
        case TValueType::vaInt16: {
            // Two statements fix the order of the reads, low byte first: 0x34, 0x12 gives 0x1234,
            // which is 4660.
            const uint16_t lo = Byte();
            const uint16_t hi = Byte();
            return static_cast<int16_t>(lo | (hi << 8));
        }
        case TValueType::vaInt32: {
            uint32_t v = 0;
            for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
            return static_cast<int32_t>(v);
        }
        default: throw EReadError("Invalid property value");
    }
}

std::string TReader::ReadString() {
    switch (ReadValue()) {
        case TValueType::vaString: return Short();
        case TValueType::vaLString:
        case TValueType::vaUTF8String: {
            uint32_t n = 0;
            for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(Byte()) << (8 * i);
            if (FPos + n > FData.size()) throw EReadError("Stream read error");
            std::string s = FData.substr(FPos, n);
            FPos += n;
            return s;
        }
        default: throw EReadError("Invalid property value");
    }
}

// Expects the set tag to be consumed already. Names follow until an empty one ends the set: "a",
// "b", "" gives "[a,b]", and a lone "" gives "[]".
std::string TReader::ReadSetText() {
    std::string out = "[";
    bool first = true;
    for (;;) {
        std::string name = Short();
        if (name.empty()) break;
        if (!first) out += ",";
        out += name;
        first = false;
    }
    return out + "]";
}

void TValueWriter::Short(const std::string& s) {
    // The length has to fit in one byte. This limits String as well as Ident and Set.
    if (s.size() > 255) throw std::invalid_argument("identifier longer than 255 bytes");
    FData.push_back(static_cast<char>(s.size()));
    FData += s;
}

TValueWriter& TValueWriter::Ident(const std::string& s) {
    FData.push_back(static_cast<char>(TValueType::vaIdent));
    Short(s);
    return *this;
}

TValueWriter& TValueWriter::Boolean(bool v) {
    FData.push_back(static_cast<char>(v ? TValueType::vaTrue : TValueType::vaFalse));
    return *this;
}

// Uses the four-byte form even for small values; ReadInteger accepts the shorter forms too.
TValueWriter& TValueWriter::Integer(int32_t v) {
    FData.push_back(static_cast<char>(TValueType::vaInt32));
    for (int i = 0; i < 4; ++i) FData.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    return *this;
}

TValueWriter& TValueWriter::String(const std::string& s) {
    FData.push_back(static_cast<char>(TValueType::vaString));
    Short(s);
    return *this;
}

TValueWriter& TValueWriter::Set(const std::initializer_list<std::string>& names) {
    FData.push_back(static_cast<char>(TValueType::vaSet));
    for (const auto& n : names) Short(n);
    // The empty name is the end mark that ReadSetText looks for, so the names themselves must not
    // be empty.
    Short("");
    return *this;
}

}  // namespace vcl
