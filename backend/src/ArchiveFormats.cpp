// libkestraarchive.so: the back end's reader of zip archives through the
// general archive library. Only KsArchiveRead leaves it; the back end loads
// it by its absolute path with the first archive it reads (ArchiveLoad.cpp).

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include "ArchiveReader.h"

namespace backend::detail {
namespace {

// Extracts a zip archive entry by entry through libarchive and reports the outcome as a
// TArchiveRead number. Read walks the headers, asks the target callback where an entry goes and
// hands that path to ExtractEntry, which copies the data blocks. Both work on one handle, and an
// entry's data can be read only while its header is the current one. The first refusal or error
// ends the walk, and files extracted before it stay on disk.
struct ArchiveHandle {
    archive* a = archive_read_new();
    ~ArchiveHandle() { archive_read_free(a); }
};

std::string ErrorOf(archive* a, const std::string& otherwise) {
    const char* e = archive_error_string(a);
    return e ? std::string(e) : otherwise;
}

bool ExtractEntry(archive* a, const std::string& to, std::string& error) {
    // O_EXCL fails the open when something already exists at the path, so an existing file is
    // neither overwritten nor removed by the unlink below.
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "无法写入" + to;
        return false;
    }
    const void* buf = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    bool ok = true;
    for (;;) {
        const int r = archive_read_data_block(a, &buf, &size, &offset);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK) {
            ok = false;
            error = ErrorOf(a, "提取文件已损坏");
            break;
        }
        // A block carries its own offset, so the gaps of a sparse entry are skipped and read back
        // as zeros. A short write counts as a failure.
        if (::pwrite(fd, buf, size, offset) != ssize_t(size)) {
            ok = false;
            error = "写入" + to + "失败";
            break;
        }
    }
    if (::close(fd) != 0) ok = false;
    if (!ok) ::unlink(to.c_str());
    return ok;
}

TArchiveRead Read(const std::string& zip, const TArchiveTarget& target, std::string& detail) {
    ArchiveHandle r;
    archive_read_support_format_zip(r.a);
    if (archive_read_open_filename(r.a, zip.c_str(), 1 << 20) != ARCHIVE_OK) {
        detail = ErrorOf(r.a, zip);
        return TArchiveRead::CannotOpen;
    }
    archive_entry* e = nullptr;
    for (;;) {
        const int rc = archive_read_next_header(r.a, &e);
        if (rc == ARCHIVE_EOF) return TArchiveRead::Done;
        if (rc != ARCHIVE_OK) {
            detail = ErrorOf(r.a, zip);
            return TArchiveRead::Damaged;
        }
        TArchiveEntryInfo info;
        info.Name = archive_entry_pathname(e) ? archive_entry_pathname(e) : "";
        info.Regular = archive_entry_filetype(e) == AE_IFREG;
        const std::string to = target(info);
        if (to.empty()) {
            detail = info.Name;
            return TArchiveRead::Refused;
        }
        if (!ExtractEntry(r.a, to, detail)) return TArchiveRead::WriteFailed;
    }
}

}  // namespace
}  // namespace backend::detail

extern "C" __attribute__((visibility("default"))) int KsArchiveRead(const std::string& zip,
                                                                    const backend::detail::TArchiveTarget& target,
                                                                    std::string& detail) {
    // A standard exception, for example one thrown by the target callback, becomes WriteFailed
    // with its text in detail.
    try {
        return int(backend::detail::Read(zip, target, detail));
    } catch (const std::exception& e) {
        detail = e.what();
        return int(backend::detail::TArchiveRead::WriteFailed);
    }
}
