#pragma once
// The platform's crypto library ("cryptkit.dll"; on disk libcryptkit.so).

extern "C" {
// Digest of a whole file. fileName: zero-terminated 8-bit path; out: a buffer
// of *outLen bytes, which gets the digest length back. Algorithm 5 is SHA-1
// (20 bytes). 0 on success; 1 unknown algorithm, 2 buffer too small, 3 the
// file cannot be read.
using TQlixDigestFile = int (*)(const char* fileName, unsigned char* out, int* outLen, int algorithm);
}

namespace cryptkit {
inline constexpr const char* kLibraryName = "cryptkit.dll";
inline constexpr const char* kDigestFileEntry = "Qlix_DigestFile";
inline constexpr int kAlgorithmSha1 = 5;
}  // namespace cryptkit
