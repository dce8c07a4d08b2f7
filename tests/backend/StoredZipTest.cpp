// The back end's extraction files: their checksum, and entries of many
// megabytes written, read back byte for byte and refused when damaged.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "StoredZip.h"

namespace {

namespace fs = std::filesystem;
using backend::detail::Crc32;
using backend::detail::TStoredZipReader;
using backend::detail::TZipEntry;

// Checks Crc32 against known sums, then takes a stored zip through a round trip on disk:
// WriteStoredZip packs generated files, and TStoredZipReader opens the archive and extracts the
// entries for comparison. A copy with one changed bit must then be refused with the entry named.
// Read and Write move whole files in binary mode, so the comparisons see the exact bytes.
TEST(StoredZipCrc, KnownSumsWholeAndInPieces) {
    std::vector<unsigned char> pattern((1u << 20) + 3);
    // As 131 is odd, each run of 256 bytes holds every byte value once: 7, 138, 13 and so on. The
    // 3 bytes beyond the mebibyte leave an odd tail.
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<unsigned char>(i * 131 + 7);
    const std::string pat(pattern.begin(), pattern.end());
    const struct {
        const char* what;
        std::string bytes;
        uint32_t crc;
    } cases[] = {
        {"nothing", "", 0x00000000u},
        {"one byte", "a", 0xE8B7BE43u},
        {"check value", "123456789", 0xCBF43926u},
        {"a sentence", "The quick brown fox jumps over the lazy dog", 0x414FA339u},
        {"a page of zeros", std::string(4096, '\0'), 0xC71C0011u},
        {"odd length of ones", std::string(1000, '\xff'), 0xE0533230u},
        {"a mebibyte and three", pat, 0x46931F05u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Crc32(0, c.bytes.data(), c.bytes.size()), c.crc);
        // the same sum from pieces that start and end at odd places
        for (size_t piece : {size_t(1), size_t(15), size_t(64), size_t(4097), size_t(256u << 10)}) {
            uint32_t sum = 0;
            // Each call continues from the sum before it, and the last piece may be short: 4096
            // bytes in pieces of 15 end with a single byte. Empty input makes no call and keeps
            // the sum 0.
            for (size_t at = 0; at < c.bytes.size(); at += piece)
                sum = Crc32(sum, c.bytes.data() + at, std::min(piece, c.bytes.size() - at));
            EXPECT_EQ(sum, c.crc) << "pieces of " << piece;
        }
    }
}

// The file is opened at its end so that tellg gives its size; it has to exist.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    std::string bytes(size_t(in.tellg()), '\0');
    in.seekg(0).read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

void Write(const fs::path& p, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(StoredZip, EntriesComeBackWholeFromAlignedDataAndADamagedOneIsRefused) {
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("ks-storedzip-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    // sizes around the parts the copy goes in, and odd ones; the first
    // entry ends where the next header leaves 3 bytes to a 64 KiB boundary
    std::mt19937_64 rng(7);
    // The first entry's data starts on a 64 KiB boundary. Its 65497 bytes, the next local header
    // of 30 and the name "big.db" of 6 make 65533, 3 short of 65536. A zip extra field takes at
    // least 4 bytes, so it cannot fill that gap.
    const struct {
        const char* name;
        size_t size;
    } files[] = {{"edge", 65497},   {"big.db", (32u << 20) + 12345}, {"part.db-wal", 16u << 20},
                 {"one.db-shm", 1}, {"empty", 0}};
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& f : files) {
        std::string bytes(f.size, '\0');
        for (size_t i = 0; i < bytes.size(); i += 8) {
            const uint64_t r = rng();
            // The last copy may be shorter than 8 bytes: 65497 leaves 1.
            std::copy_n(reinterpret_cast<const char*>(&r), std::min<size_t>(8, bytes.size() - i), &bytes[i]);
        }
        Write(root / f.name, bytes);
        entries.emplace_back(f.name, (root / f.name).string());
    }
    const std::string zip = (root / "all.zip").string();
    std::string error;
    ASSERT_TRUE(backend::detail::WriteStoredZip(zip, entries, error)) << error;

    // Returns false only if opening or extracting fails, with the reason in why. Failed
    // expectations are recorded without changing the answer.
    const auto extractAll = [&](const std::string& from, std::string& why) {
        TStoredZipReader reader;
        if (reader.Open(from, why) != TStoredZipReader::TOpen::Ok) return false;
        EXPECT_TRUE(reader.AllStored());
        EXPECT_EQ(reader.Entries().size(), std::size(files));
        EXPECT_EQ(reader.Entries().front().DataOffset % 65536, 0u);
        for (const TZipEntry& e : reader.Entries()) {
            EXPECT_EQ(e.DataOffset % 4096, 0u) << e.Name;
            const fs::path to = root / (e.Name + ".out");
            if (!reader.Extract(e, to.string(), why)) return false;
            EXPECT_EQ(Read(to), Read(root / e.Name)) << e.Name;
            // Removing each result lets the later check for big.db.out see only what the refused
            // extraction left.
            fs::remove(to);
        }
        return true;
    };
    EXPECT_TRUE(extractAll(zip, error)) << error;

    // one byte changed in the last part of the large entry
    std::string damaged = Read(zip);
    // The 64 random bytes serve to find the entry's tail inside the archive, whatever offset the
    // writer gave it.
    const size_t at = damaged.find(Read(root / "big.db").substr((32u << 20) + 12000, 64));
    ASSERT_NE(at, std::string::npos);
    // Flipping a bit changes the byte whatever its value. Sizes and headers stay valid, so only
    // the checksum can tell.
    damaged[at + 5] = char(damaged[at + 5] ^ 0x01);
    Write(root / "damaged.zip", damaged);
    EXPECT_FALSE(extractAll((root / "damaged.zip").string(), error));
    EXPECT_EQ(error, "提取文件已损坏（big.db：校验不符）");
    EXPECT_FALSE(fs::exists(root / "big.db.out")) << "nothing is left of a refused entry";
    fs::remove_all(root);
}

}  // namespace
