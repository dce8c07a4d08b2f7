#include "frame/FileDES.h"

#include <modulelib/HostState.h>
#include <support/AppFolder.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string Bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s += char(b);
    return s;
}

std::string Hex(const std::string& s) {
    static const char* h = "0123456789ABCDEF";
    std::string o;
    for (unsigned char c : s) { o += h[c >> 4]; o += h[c & 15]; }
    return o;
}

struct Vector {
    std::string key, plain;
    const char* cipherHex;
};

TEST(Des, StandardVectors) {
    const Vector vectors[] = {
        {Bytes({0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1}), Bytes({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}),
         "85E813540F0AB405"},
        {Bytes({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}), "Now is t", "3FA40E8A984D4815"},
        {Bytes({1, 1, 1, 1, 1, 1, 1, 1}), Bytes({0x95, 0xF8, 0xA5, 0xE5, 0xDD, 0x31, 0xD9, 0x00}), "8000000000000000"},
        {Bytes({0x10, 0x31, 0x6E, 0x02, 0x8C, 0x8F, 0x3B, 0x4A}), Bytes({0, 0, 0, 0, 0, 0, 0, 0}), "82DCBAFBDEAB6602"},
    };
    for (const auto& v : vectors) {
        frame::TDes des(v.key);
        uint8_t out[8], back[8];
        des.EncryptBlock(reinterpret_cast<const uint8_t*>(v.plain.data()), out);
        EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(out), 8)), v.cipherHex);
        des.DecryptBlock(out, back);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 8), v.plain);
    }
}

TEST(Des, KeyIsCutOrPaddedToEight) {
    EXPECT_EQ(frame::TSubKey("abc").PaddedKey(), "abc?????");
    EXPECT_EQ(frame::TSubKey("").PaddedKey(), "????????");
    EXPECT_EQ(frame::TSubKey("KsCfg#Env@2014").PaddedKey(), "KsCfg#En");
    const std::string plain = "0123456789abcdef";
    EXPECT_EQ(frame::DesCryptBytes(plain, "", frame::kDesEncrypt), frame::DesCryptBytes(plain, "????????", frame::kDesEncrypt));
    EXPECT_EQ(frame::DesCryptBytes(plain, "12345678-one", frame::kDesEncrypt),
              frame::DesCryptBytes(plain, "12345678-two", frame::kDesEncrypt));
    EXPECT_NE(frame::DesCryptBytes(plain, "12345678", frame::kDesEncrypt),
              frame::DesCryptBytes(plain, "12345670", frame::kDesEncrypt));
    // the low bit of every key byte is parity, which DES ignores ('8' vs '9')
    EXPECT_EQ(frame::DesCryptBytes(plain, "12345678", frame::kDesEncrypt),
              frame::DesCryptBytes(plain, "12345679", frame::kDesEncrypt));
}

TEST(Des, TailShorterThanABlockIsStoredUnchanged) {
    const std::string plain = "ABCDEFGHijklm";  // 13 bytes
    const std::string body = frame::DesCryptBytes(plain, "key", frame::kDesEncrypt);
    ASSERT_EQ(body.size(), 13u);
    EXPECT_NE(body.substr(0, 8), plain.substr(0, 8));
    EXPECT_EQ(body.substr(8), "ijklm");
}

// The envelope's digest: MD5 in upper-case hexadecimal (vectors of RFC 1321).
TEST(Des, DigestIsUpperCaseMd5) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& [text, digest] : vectors) EXPECT_EQ(frame::Md5HexUpper(text), digest) << text;
}

class Envelope : public testing::Test {
protected:
    void SetUp() override {
        modulelib::host::Reset();
        modulelib::host::SetAppPath(app.Path());
    }
    void TearDown() override { modulelib::host::Reset(); }
    kstest::AppFolder app;
    const std::string key = frame::BuiltInConfigEnvelopeKey();
    const std::string plain = "{\"provider\":\"libx.so\",\"名称\":\"服务配置\"}\r\n";
};

TEST_F(Envelope, StringRoundTripAndDigest) {
    const std::string env = frame::EncryptString(plain, key);
    ASSERT_EQ(env.size(), 32 + plain.size());
    EXPECT_EQ(env.substr(0, 32), frame::Md5HexUpper(env.substr(32)));
    std::string out;
    EXPECT_EQ(frame::DecryptString(env, key, out), frame::kDesDone);
    EXPECT_EQ(out, plain);

    // a damaged body, a lower-case digest, a text shorter than the header
    std::string damaged = env;
    damaged[40] = char(damaged[40] ^ 0x01);
    std::string lower = env;
    for (size_t i = 0; i < 32; ++i) lower[i] = char(std::tolower(static_cast<unsigned char>(lower[i])));
    for (const std::string& bad : {damaged, lower, env.substr(0, 20)}) {
        std::string untouched = "keep";
        EXPECT_EQ(frame::DecryptString(bad, key, untouched), frame::kDesDigestMismatch);
        EXPECT_EQ(untouched, "keep");
    }
}

// A digest-only envelope holds the empty text: the file and the string form
// give the same answer.
TEST_F(Envelope, EmptyBody) {
    const std::string env = frame::Md5HexUpper("");
    std::string out = "x";
    EXPECT_EQ(frame::DecryptString(env, key, out), frame::kDesDone);
    EXPECT_EQ(out, "");
    const std::string src = app.WriteFile("Configs/empty.app", env);
    app.WriteFile("out/empty.txt", "old text");
    EXPECT_EQ(frame::DecryptFile(src, app.Path() + "out/empty.txt", key), frame::kDesDone);
    ASSERT_TRUE(app.Exists("out/empty.txt"));
    EXPECT_EQ(app.ReadFile("out/empty.txt"), "");
}

// When the destination's folder cannot be made, the run fails and leaves no
// temporary copy of the body behind.
TEST_F(Envelope, FailedRunLeavesNoTemporaryCopy) {
    const std::string src = app.WriteFile("Configs/ServiceLib.app", frame::EncryptString(plain, key));
    app.WriteFile("blocked", "a file where the folder should be");
    EXPECT_EQ(frame::DecryptFile(src, app.Path() + "blocked/sub/plain.txt", key), frame::kDesDecryptFailed);
    EXPECT_TRUE(std::filesystem::is_empty(app.Path() + "TempYSMH"));
}

TEST_F(Envelope, FileRoundTripAndFailures) {
    const std::string src = app.WriteFile("Configs/ServiceLib.app", frame::EncryptString(plain, key));
    const std::string dest = app.Path() + "out/plain.txt";
    EXPECT_EQ(frame::DecryptFile(src, dest, key), frame::kDesDone);
    EXPECT_EQ(app.ReadFile("out/plain.txt"), plain);
    // the temporary copy of the body is gone after success
    EXPECT_TRUE(std::filesystem::is_empty(app.Path() + "TempYSMH"));

    EXPECT_EQ(frame::DecryptFile(app.Path() + "missing.app", dest, key), frame::kDesSourceMissing);

    std::string damaged = app.ReadFile("Configs/ServiceLib.app");
    damaged.back() = char(damaged.back() ^ 0x20);
    const std::string bad = app.WriteFile("Configs/damaged.app", damaged);
    EXPECT_EQ(frame::DecryptFile(bad, app.Path() + "out/damaged.txt", key), frame::kDesDigestMismatch);
    EXPECT_FALSE(app.Exists("out/damaged.txt"));
}

TEST_F(Envelope, WrongKeyPassesTheDigestButNotThePlainText) {
    // The digest covers the body only: a wrong (or empty) key is not detected
    // by the envelope, and the caller's own parse of the plain text must fail.
    const std::string env = frame::EncryptString(plain, key);
    std::string out;
    EXPECT_EQ(frame::DecryptString(env, "", out), frame::kDesDone);
    EXPECT_NE(out, plain);
}

TEST_F(Envelope, KeyIsASettingWithTheBuiltInDefault) {
    EXPECT_EQ(frame::ConfigEnvelopeKey(), frame::BuiltInConfigEnvelopeKey());
    EXPECT_EQ(frame::BuiltInConfigEnvelopeKey().size(), 14u);
    modulelib::SetSysConfigParam("Security", "ConfigEnvelopeKey", "Another-key-14");
    EXPECT_EQ(frame::ConfigEnvelopeKey(), "Another-key-14");
    modulelib::SetSysConfigParam("Security", "ConfigEnvelopeKey", "");
    EXPECT_EQ(frame::ConfigEnvelopeKey(), frame::BuiltInConfigEnvelopeKey());
}

TEST_F(Envelope, SaveFileTextRefusesEmptyText) {
    EXPECT_FALSE(frame::SaveFileText(app.Path() + "a/b.txt", ""));
    EXPECT_FALSE(app.Exists("a/b.txt"));
    EXPECT_TRUE(frame::SaveFileText(app.Path() + "a/b.txt", "x"));
    std::string t;
    EXPECT_TRUE(frame::LoadFileText(app.Path() + "a/b.txt", t));
    EXPECT_EQ(t, "x");
    EXPECT_FALSE(frame::LoadFileText(app.Path() + "a/none.txt", t));
}

}  // namespace
