#pragma once
// Small helpers shared by the fuzz targets.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

namespace fuzz {

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// Splits the input at the first NUL byte into two texts (the second empty without one).
inline void SplitAtNul(const std::string& in, std::string& a, std::string& b) {
    size_t z = in.find('\0');
    a = in.substr(0, z);
    b = z == std::string::npos ? std::string() : in.substr(z + 1);
}

// A property that must hold: a failure aborts, so libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                              \
    do {                                                                              \
        if (!(cond)) {                                                                \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                             \
        }                                                                             \
    } while (0)

}  // namespace fuzz
