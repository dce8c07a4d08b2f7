#include "frame/FileDES.h"

#include "frame/DebugLog.h"

#include <modulelib/ModuleLib.h>
#include <openssl/md5.h>
#include <rtl/CodePage.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace frame {

namespace {

constexpr uint8_t kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                          10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                          63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                          14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr uint8_t kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                          26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                          51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
constexpr uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
constexpr uint8_t kIP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                         62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                         57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                         61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
constexpr uint8_t kFP[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                         38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                         36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                         34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
constexpr uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                        2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
constexpr uint8_t kS[8][64] = {
    {14, 4,  13, 1,  2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6,  12, 11, 9,  5,  3,  8,  4,  1,  14, 8,  13, 6, 2,  11, 15, 12, 9,  7,
     3,  10, 5,  0,  15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0, 6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7,  2,  13, 12, 0,  5, 10, 3,  13, 4,  7,  15, 2,
     8,  14, 12, 0,  1,  10, 6,  9,  11, 5,  0,  14, 7,  11, 10, 4, 13, 1,  5,  8,  12, 6,
     9,  3,  2,  15, 13, 8,  10, 1,  3,  15, 4,  2,  11, 6,  7,  12, 0,  5, 14, 9},
    {10, 0,  9,  14, 6,  3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,  13, 7,  0,  9,  3,  4,
     6,  10, 2,  8,  5,  14, 12, 11, 15, 1,  13, 6,  4,  9,  8,  15, 3,  0,  11, 1,  2,  12,
     5,  10, 14, 7,  1,  10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3,  0,  6,  9,  10, 1,  2,  8,  5,  11, 12, 4,  15, 13, 8,  11, 5,  6,  15,
     0,  3,  4,  7,  2,  12, 1,  10, 14, 9,  10, 6,  9,  0,  12, 11, 7,  13, 15, 1,  3,  14,
     5,  2,  8,  4,  3,  15, 0,  6,  10, 1,  13, 8,  9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5,  0,  15, 10, 3,  9,  8,  6,  4,  2,  1,  11, 10, 13, 7, 8,  15, 9,  12, 5,
     6,  3,  0,  14, 11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4, 5,  3},
    {12, 1,  10, 15, 9,  2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11, 10, 15, 4,  2,  7,  12,
     9,  5,  6,  1,  13, 14, 0,  11, 3,  8,  9,  14, 15, 5,  2,  8,  12, 3,  7,  0,  4,  10,
     1,  13, 11, 6,  4,  3,  2,  12, 9,  5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8,  13, 3,  12, 9,  7,  5,  10, 6,  1,  13, 0,  11, 7,  4,  9,
     1,  10, 14, 3,  5,  12, 2,  15, 8,  6,  1,  4,  11, 13, 12, 3,  7,  14, 10, 15, 6,  8,
     0,  5,  9,  2,  6,  11, 13, 8,  1,  4,  10, 7,  9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4,  6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,  1,  15, 13, 8,  10, 3,
     7,  4,  12, 5,  6,  11, 0,  14, 9,  2,  7,  11, 4,  1,  9,  12, 14, 2,  0,  6,  10, 13,
     15, 3,  5,  8,  2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};

// The S-boxes with the permutation P applied: kSP[b][x] is P of box b's
// output for the 6 bits x (x's highest bit first), placed in the 32-bit half
// with bit 1 of the half as its highest bit.
constexpr std::array<std::array<uint32_t, 64>, 8> kSP = [] {
    std::array<std::array<uint32_t, 64>, 8> sp{};
    for (int b = 0; b < 8; ++b)
        for (int x = 0; x < 64; ++x) {
            const int row = ((x >> 4) & 2) | (x & 1);
            const int col = (x >> 1) & 15;
            const uint32_t s = uint32_t(kS[b][row * 16 + col]) << (28 - 4 * b);  // before P
            uint32_t f = 0;
            for (int i = 0; i < 32; ++i)
                if ((s >> (32 - kP[i])) & 1) f |= uint32_t(1) << (31 - i);
            sp[size_t(b)][size_t(x)] = f;
        }
    return sp;
}();

// A permutation of 64 bits (bit 1 the highest) by `table` (1-based), as
// eight tables of the bits each value of one input byte contributes.
using TPermutation = std::array<std::array<uint64_t, 256>, 8>;
constexpr TPermutation MakePermutation(const uint8_t (&table)[64]) {
    TPermutation t{};
    for (int i = 0; i < 64; ++i) {
        const int from = table[i] - 1;  // input bit, 0 the highest
        for (int v = 0; v < 256; ++v)
            if ((v >> (7 - from % 8)) & 1) t[size_t(from / 8)][size_t(v)] |= uint64_t(1) << (63 - i);
    }
    return t;
}
constexpr TPermutation kIPTable = MakePermutation(kIP);
constexpr TPermutation kFPTable = MakePermutation(kFP);

uint64_t Permute(uint64_t in, const TPermutation& t) {
    uint64_t out = 0;
    for (int byte = 0; byte < 8; ++byte) out |= t[size_t(byte)][(in >> (56 - 8 * byte)) & 0xFF];
    return out;
}

// Code points of a UTF-8 text (an invalid byte stands for itself).
std::vector<uint32_t> CodePoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = 0;
        const size_t len = rtl::DecodeUtf8(s.data() + i, s.data() + s.size(), cp);
        if (!len) {
            out.push_back(static_cast<unsigned char>(s[i]));
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

// The current time as "yyyymmddhhnnsszzz".
std::string TimeStamp() {
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms));
    return buf;
}

bool SameFile(const std::string& a, const std::string& b) {
    return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

// File run with temp handling: decrypt S into D; deleteSource removes S after success.
bool RunFileWithTemp(const std::string& s, const std::string& d, const std::string& key,
                     bool deleteSource) {
    std::string target = d;
    const bool same = SameFile(s, d);
    if (same && !deleteSource) return false;
    if (same) {
        fs::path dp(d);
        target = (dp.parent_path() / ("tmp_" + TimeStamp() + "_" + dp.filename().string())).string();
    }
    TFileDES run(s, target, key, kDesDecrypt);
    if (!run.Usable()) return false;
    std::error_code ec;
    if (run.Run()) {
        bool result = true;
        if (same) {
            fs::rename(target, s, ec);
            result = !ec;
        } else if (deleteSource) {
            result = fs::remove(s, ec) && !ec;
        }
        return result;
    }
    fs::remove(target, ec);
    return false;
}

}  // namespace

TSubKey::TSubKey(const std::string& keyText) {
    auto cps = CodePoints(keyText);
    uint8_t key[8];
    for (size_t i = 0; i < 8; ++i) key[i] = i < cps.size() ? uint8_t(cps[i] & 0xFF) : uint8_t('?');
    padded_.assign(reinterpret_cast<const char*>(key), 8);
    std::array<uint8_t, 64> keyBits{};
    for (int i = 0; i < 64; ++i) keyBits[size_t(i)] = (key[i / 8] >> (7 - i % 8)) & 1;
    std::array<uint8_t, 28> c{}, d{};
    for (int i = 0; i < 28; ++i) {
        c[size_t(i)] = keyBits[size_t(kPC1[i] - 1)];
        d[size_t(i)] = keyBits[size_t(kPC1[i + 28] - 1)];
    }
    for (int r = 0; r < 16; ++r) {
        for (int k = 0; k < kShifts[r]; ++k) {
            uint8_t c0 = c[0], d0 = d[0];
            for (int i = 0; i < 27; ++i) { c[size_t(i)] = c[size_t(i + 1)]; d[size_t(i)] = d[size_t(i + 1)]; }
            c[27] = c0;
            d[27] = d0;
        }
        for (int i = 0; i < 48; ++i) {
            const int src = kPC2[i] - 1;
            const uint8_t bit = src < 28 ? c[size_t(src)] : d[size_t(src - 28)];
            rounds_[size_t(r)][size_t(i / 6)] |= uint8_t(bit << (5 - i % 6));
        }
    }
}

void TDes::Crypt(const uint8_t in[8], uint8_t out[8], bool decrypt) const {
    uint64_t block = 0;
    for (int i = 0; i < 8; ++i) block = (block << 8) | in[i];
    block = Permute(block, kIPTable);
    uint32_t l = uint32_t(block >> 32), r = uint32_t(block);
    for (int round = 0; round < 16; ++round) {
        const auto& k = key_.RoundKey(decrypt ? 15 - round : round);
        // The expansion's 6-bit group b is bits 4b to 4b+5 of R (bit 0 being bit 32).
        uint32_t f = 0;
        for (int b = 0; b < 8; ++b) {
            const unsigned shift = unsigned(27 - 4 * b) & 31;
            const uint32_t group = ((r >> shift) | (r << ((32 - shift) & 31))) & 0x3F;
            f |= kSP[size_t(b)][group ^ k[size_t(b)]];
        }
        const uint32_t next = l ^ f;
        l = r;
        r = next;
    }
    // The pre-output block is R16 L16.
    block = Permute((uint64_t(r) << 32) | l, kFPTable);
    for (int i = 7; i >= 0; --i) {
        out[i] = uint8_t(block);
        block >>= 8;
    }
}

std::string DesCryptBytes(const std::string& data, const std::string& key, uint8_t direction) {
    TDes des(key);
    std::string out = data;
    const size_t full = data.size() / 8 * 8;
    for (size_t i = 0; i < full; i += 8) {
        auto* in = reinterpret_cast<const uint8_t*>(data.data() + i);
        auto* o = reinterpret_cast<uint8_t*>(out.data() + i);
        if (direction == kDesEncrypt) des.EncryptBlock(in, o);
        else des.DecryptBlock(in, o);
    }
    return out;
}

TFileDES::TFileDES(const std::string& sourceFile, const std::string& destFile, const std::string& key,
                   uint8_t direction)
    : direction_(direction), sourceFile_(sourceFile), destFile_(destFile), key_(key), createdFor_(direction) {
    std::error_code ec;
    usable_ = fs::is_regular_file(sourceFile_, ec);
    if (!usable_) return;
    fs::path dp(destFile_);
    if (fs::exists(dp, ec)) fs::remove(dp, ec);
    if (dp.has_parent_path() && !fs::exists(dp.parent_path(), ec)) fs::create_directory(dp.parent_path(), ec);
    std::ofstream create(destFile_, std::ios::binary | std::ios::trunc);
    usable_ = bool(create);
}

TFileDES::TFileDES(const std::string& key, uint8_t direction)
    : direction_(direction), key_(key), createdFor_(direction) {}

bool TFileDES::Run() {
    ok_ = false;
    if (!usable_ || direction_ != createdFor_) return false;
    std::string data;
    if (!LoadFileText(sourceFile_, data)) return false;
    std::ofstream out(destFile_, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::string result = DesCryptBytes(data, key_, direction_);
    out.write(result.data(), std::streamsize(result.size()));
    out.close();
    ok_ = bool(out);
    return ok_;
}

std::string TFileDES::RunText(const std::string& input) {
    ok_ = false;
    if (direction_ != createdFor_) return {};
    std::string r = DesCryptBytes(input, key_, direction_);
    ok_ = true;
    return r;
}

std::string Md5HexUpper(const std::string& data) {
    // The one-shot MD5 routine digests at once. EVP_Digest would first fetch
    // the digest from a provider, and the process's first fetch builds the
    // provider's tables of every algorithm name: millions of instructions at
    // every start, spent on the service configuration's envelope.
    unsigned char md[MD5_DIGEST_LENGTH];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    MD5(reinterpret_cast<const unsigned char*>(data.data()), data.size(), md);
#pragma GCC diagnostic pop
    static const char* hex = "0123456789ABCDEF";
    std::string s;
    s.reserve(2 * MD5_DIGEST_LENGTH);
    for (unsigned char b : md) {
        s += hex[b >> 4];
        s += hex[b & 15];
    }
    return s;
}

int DecryptFile(const std::string& SourceFile, const std::string& DestFile, const std::string& Key,
                const std::string& tempFolder) {
    int result = kDesOtherError;
    try {
        std::error_code ec;
        if (!fs::is_regular_file(SourceFile, ec)) return kDesSourceMissing;
        std::string folder = tempFolder;
        if (folder.empty()) {
            std::string app = modulelib::GetAppPath();
            folder = (app.empty() ? fs::temp_directory_path().string() + "/" : app) + "TempYSMH/";
        }
        fs::create_directories(folder, ec);
        static std::mt19937 gen{std::random_device{}()};
        const std::string temp = (fs::path(folder) /
            (std::to_string(std::uniform_int_distribution<int>(0, 998)(gen)) + "tmpSour_" + TimeStamp() + ".app")).string();

        std::string whole;
        if (!LoadFileText(SourceFile, whole)) return kDesSourceMissing;
        const std::string digest = whole.substr(0, 32);
        const std::string body = whole.size() > 32 ? whole.substr(32) : std::string();
        if (Md5HexUpper(body) != digest) return kDesDigestMismatch;
        if (body.empty()) {
            // A digest-only envelope holds the empty text, as DecryptString says.
            fs::path dest(DestFile);
            if (dest.has_parent_path()) fs::create_directories(dest.parent_path(), ec);
            std::ofstream out(DestFile, std::ios::binary | std::ios::trunc);
            if (!out) return kDesDecryptFailed;
            return kDesDone;
        }
        // The temporary copy of the body goes whatever happens to the run.
        struct RemoveTemp {
            const std::string& path;
            ~RemoveTemp() {
                std::error_code e;
                fs::remove(path, e);
            }
        } removeTemp{temp};
        try {
            if (!SaveFileText(temp, body) || !RunFileWithTemp(temp, DestFile, Key, true)) return kDesDecryptFailed;
        } catch (const std::exception& e) {
            ErrorLog(std::string("DecryptFile: ") + e.what(), "DecryptFile");
            return kDesRaised;
        } catch (...) {
            ErrorLog("DecryptFile: unknown exception", "DecryptFile");
            return kDesRaised;
        }
        result = fs::exists(DestFile, ec) ? kDesDone : kDesDestMissing;
    } catch (...) {
        result = kDesOtherError;
    }
    return result;
}

int DecryptString(const std::string& Envelope, const std::string& Key, std::string& Plain) {
    try {
        const std::string digest = Envelope.substr(0, 32);
        const std::string body = Envelope.size() > 32 ? Envelope.substr(32) : std::string();
        if (Md5HexUpper(body) != digest) return kDesDigestMismatch;
        try {
            TFileDES run(Key, kDesDecrypt);
            std::string out = run.RunText(body);
            if (!run.Ok()) return kDesDecryptFailed;
            Plain = std::move(out);
        } catch (...) {
            return kDesRaised;
        }
        return kDesDone;
    } catch (...) {
        return kDesOtherError;
    }
}

std::string EncryptString(const std::string& Plain, const std::string& Key) {
    std::string body = DesCryptBytes(Plain, Key, kDesEncrypt);
    return Md5HexUpper(body) + body;
}

const std::string& BuiltInConfigEnvelopeKey() {
    static const std::string key = "KsCfg#Env@2014";
    return key;
}

std::string ConfigEnvelopeKey() {
    std::string k = modulelib::GetSysConfigParam("Security", "ConfigEnvelopeKey", "");
    return k.empty() ? BuiltInConfigEnvelopeKey() : k;
}

bool LoadFileText(const std::string& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    text = ss.str();
    return true;
}

bool SaveFileText(const std::string& file, const std::string& text) {
    if (text.empty()) return false;
    std::error_code ec;
    fs::path p(file);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    if (fs::exists(p, ec)) {
        fs::permissions(p, fs::perms::owner_write, fs::perm_options::add, ec);
        fs::remove(p, ec);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), std::streamsize(text.size()));
    out.close();
    return bool(out);
}

}  // namespace frame
