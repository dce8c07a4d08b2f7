// The checksum of the back end's extraction files.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StoredZip.h"

namespace {

using backend::detail::Crc32;

TEST(StoredZipCrc, KnownSumsWholeAndInPieces) {
    std::vector<unsigned char> pattern((1u << 20) + 3);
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
            for (size_t at = 0; at < c.bytes.size(); at += piece)
                sum = Crc32(sum, c.bytes.data() + at, std::min(piece, c.bytes.size() - at));
            EXPECT_EQ(sum, c.crc) << "pieces of " << piece;
        }
    }
}

}  // namespace
