#pragma once
// DES file cipher and the envelope of the enciphered configuration files:
// 32 upper-case hexadecimal digits of the MD5 of the body, then the body,
// which is the plain data enciphered with DES (ECB) block by block; a last
// part of 1 to 7 bytes is stored unchanged. Plain and body have one length.
//
// This envelope detects damage only; it is not protection against someone
// who can write the file.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace frame {

// Direction of a run: 0 deciphers (what the client does), 1 enciphers (tools).
enum : uint8_t { kDesDecrypt = 0, kDesEncrypt = 1 };

// Key schedule: the key text cut or padded with "?" to 8 characters; key byte
// i is the low byte of character i (a UTF-8 character counts once; the
// program's keys are ASCII).
class TSubKey {
public:
    explicit TSubKey(const std::string& keyText);
    const std::string& PaddedKey() const { return padded_; }
    // Round key r (0..15): its 48 bits as eight 6-bit groups, the first
    // group (key bits 1 to 6) first, each group's first bit its highest.
    const std::array<uint8_t, 8>& RoundKey(int r) const { return rounds_[size_t(r)]; }

private:
    std::string padded_;
    std::array<std::array<uint8_t, 8>, 16> rounds_{};
};

// One DES engine over 8-byte blocks (the block's bytes in stored order, the
// most significant bit of the first byte first).
class TDes {
public:
    explicit TDes(const std::string& keyText) : key_(keyText) {}
    void EncryptBlock(const uint8_t in[8], uint8_t out[8]) const { Crypt(in, out, false); }
    void DecryptBlock(const uint8_t in[8], uint8_t out[8]) const { Crypt(in, out, true); }

private:
    void Crypt(const uint8_t in[8], uint8_t out[8], bool decrypt) const;
    TSubKey key_;
};

// One run over a file or a text. The file form prepares its files at
// creation (deletes and re-creates the destination); Run performs the block
// loop once.
class TFileDES {
public:
    // File run: usable only when source exists.
    TFileDES(const std::string& sourceFile, const std::string& destFile, const std::string& key,
             uint8_t direction);
    // Text run.
    TFileDES(const std::string& key, uint8_t direction);

    bool Usable() const { return usable_; }
    bool Ok() const { return ok_; }
    // The file run; false when not usable or when writing failed.
    bool Run();
    // The text run: the whole output for the input text.
    std::string RunText(const std::string& input);

private:
    bool usable_ = true;
    uint8_t direction_ = kDesDecrypt;
    bool ok_ = false;
    std::string sourceFile_, destFile_, key_;
    uint8_t createdFor_ = kDesDecrypt;
};

// The block loop over bytes (full blocks through DES, the rest unchanged).
std::string DesCryptBytes(const std::string& data, const std::string& key, uint8_t direction);

// 32 upper-case hexadecimal digits of the MD5 of data.
std::string Md5HexUpper(const std::string& data);

// Result codes of DecryptFile / DecryptString.
enum : int {
    kDesDone = 0,
    kDesSourceMissing = 1,
    kDesDigestMismatch = 2,
    kDesDecryptFailed = 3,
    kDesDestMissing = 4,
    kDesRaised = 6,
    kDesOtherError = -1,
};

// Deciphers the envelope file SourceFile into DestFile. The body goes through
// a temporary file in tempFolder (empty: the application folder + "TempYSMH/").
int DecryptFile(const std::string& SourceFile, const std::string& DestFile, const std::string& Key,
                const std::string& tempFolder = "");
// Deciphers an envelope held in memory.
int DecryptString(const std::string& Envelope, const std::string& Key, std::string& Plain);
// Makes an envelope of plain (the tools' direction).
std::string EncryptString(const std::string& Plain, const std::string& Key);

// The key of the service (.app) and database (.dbc) configuration envelopes:
// system setting "Security"/"ConfigEnvelopeKey", with the built-in key as
// default when the setting is missing or empty.
std::string ConfigEnvelopeKey();
// The built-in key itself (14 ASCII characters; the first 8 are effective).
const std::string& BuiltInConfigEnvelopeKey();

// Whole file into a text; false when the file is missing or unreadable.
bool LoadFileText(const std::string& file, std::string& text);
// Text into a file (creating missing folders, clearing a read-only mode, replacing
// the file); false and nothing written when the text is empty.
bool SaveFileText(const std::string& file, const std::string& text);

}  // namespace frame
