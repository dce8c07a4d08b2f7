#pragma once
// Zip files whose entries are stored (not compressed), as the back end's
// data extraction writes them: the bytes of each file are copied by the
// kernel where it can, while a second thread computes the CRC-32 over the
// same bytes, so that writing or reading an archive costs about one copy.
// An extracted file's writing to the disk is started behind its copy by
// that thread, so that it is under way before the file replaces another.
// Archives that would need the Zip64 records (4 GB, 65,535 entries) are
// not written; the reader reports them as a form it does not take.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace backend::detail {

// The CRC-32 of zip entries, continued from `crc` over `size` bytes at
// `data` (0 to begin): summing a file in pieces gives its whole sum.
uint32_t Crc32(uint32_t crc, const void* data, size_t size);

// Writes `entries` (name in the archive, regular file to read; never
// followed through a link) to `zip`, which is replaced only when all was
// written. A missing file is left out. False with `error` (also when the
// archive would reach 4 GB).
bool WriteStoredZip(const std::string& zip, const std::vector<std::pair<std::string, std::string>>& entries,
                    std::string& error);

struct TZipEntry {
    std::string Name;
    uint16_t Method = 0;     // 0 stored
    uint16_t Flags = 0;      // bit 0: encrypted
    bool Regular = true;     // false for folders, links and other special entries
    uint32_t Crc = 0;
    uint64_t Size = 0;       // uncompressed
    uint64_t PackedSize = 0;
    uint64_t DataOffset = 0; // of the entry's bytes in the archive
};

// An archive opened for reading its entries from the central directory.
class TStoredZipReader {
public:
    TStoredZipReader() = default;
    ~TStoredZipReader();
    TStoredZipReader(const TStoredZipReader&) = delete;
    TStoredZipReader& operator=(const TStoredZipReader&) = delete;

    enum class TOpen { Ok, Damaged, Unsupported };
    // Damaged with `error` when the file is not a whole zip archive;
    // Unsupported for a whole one in a form this reader does not take (Zip64).
    TOpen Open(const std::string& zip, std::string& error);
    const std::vector<TZipEntry>& Entries() const { return entries_; }
    // True when every entry is a stored, unencrypted one this reader extracts.
    bool AllStored() const;
    // Copies a stored entry to `to` (a new file) and checks its CRC-32;
    // false with `error`, and no `to` left behind. The writing of `to` to
    // the disk has started when it returns.
    bool Extract(const TZipEntry& entry, const std::string& to, std::string& error) const;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    std::vector<TZipEntry> entries_;
};

}  // namespace backend::detail
