/*
 * Writes and reads zip files whose entries are stored without compression. WriteStoredZip puts
 * each file's bytes behind a local header, then adds the central directory and the end record, and
 * gives the archive its name only when it is complete. The reader works from the end: Open finds
 * the end record, checks the directory and fills the list of entries, AllStored tells whether
 * Extract can handle them, and Extract copies one out. Both directions use CopyRange, which yields
 * the CRC-32 together with the copy; the writer records it and Extract compares it.
 */
#include "StoredZip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <thread>

namespace backend::detail {

namespace {

constexpr uint32_t kLocalSig = 0x04034b50, kCentralSig = 0x02014b50, kEndSig = 0x06054b50;
// The highest 32-bit and 16-bit values mark Zip64 in the format. The writer therefore stays below
// them, and the reader answers Unsupported when it meets them.
constexpr uint32_t kMax32 = 0xFFFFFFFFu;
constexpr uint16_t kMax16 = 0xFFFFu;
constexpr uint16_t kUtf8Names = 0x0800;
// The high byte, 3, stands for Unix and tells readers that the external attributes carry a file
// mode; Open tests the same byte.
constexpr uint16_t kMadeByUnix = 0x031E;
// Entries' data start on a 64 KiB boundary, padded in the local header by
// an alignment extra field (its data: the page size, then zeros). The kernel
// copies a file through 64 KiB at a time, and the page cache keeps what is
// written at such a boundary in pieces of that size: copying into an
// extraction file and out of it costs less than from a mere page boundary
// (a quarter less for the writing). Where the header would end less than
// a field's room short of the boundary, the data start on the next page
// boundary instead.
constexpr uint64_t kDataAlign = 64u << 10;
constexpr uint64_t kPageAlign = 4096;
constexpr uint16_t kAlignExtraId = 0xD935;

// Closes its descriptor at the end of the scope. Code that closes by hand to see the result sets
// fd to -1 first, so that the number is not closed twice.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Zip numbers are little-endian: 0x1234 is appended as 34 12. Writing byte by byte makes this
// independent of the machine.
void Put16(std::string& b, uint16_t v) {
    b += char(v & 0xFF);
    b += char(v >> 8);
}
void Put32(std::string& b, uint32_t v) {
    Put16(b, uint16_t(v & 0xFFFF));
    Put16(b, uint16_t(v >> 16));
}
uint16_t Get16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Get32(const unsigned char* p) { return uint32_t(Get16(p)) | (uint32_t(Get16(p + 2)) << 16); }

// Reads errno at once, so it has to be called before another system call can change it.
std::string Errno(const std::string& what) { return what + "：" + std::strerror(errno); }

// pwrite may take less than it was given, so the loop goes on behind what was done. An interrupted
// call is repeated, and no progress counts as failure.
bool PwriteAll(int fd, const void* data, size_t size, uint64_t offset) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(fd, p + done, size - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool PwriteAll(int fd, const std::string& data, uint64_t offset) {
    return PwriteAll(fd, data.data(), data.size(), offset);
}

// True only when the full size was read; reaching the end of the file earlier is a failure.
bool PreadAll(int fd, void* data, size_t size, uint64_t offset) {
    auto* p = static_cast<unsigned char*>(data);
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::pread(fd, p + done, size - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

enum class TWriting { Later, StartEarly };

// Copies `length` bytes at `inOffset` of `in` to `outOffset` of `out`, by
// the kernel where the two files allow it, while a second thread computes
// the CRC-32 of the same bytes from the page cache. With StartEarly, that
// thread then starts the writing of `out` to the disk part by part behind
// the copy, so that little is left to start when the copy ends (the caller
// starts the rest); the copy goes in parts of that size to let it follow.
bool CopyRange(int in, uint64_t inOffset, int out, uint64_t outOffset, uint64_t length, uint32_t& crc,
               std::string& error, TWriting writing = TWriting::Later) {
    constexpr uint64_t kPart = 16u << 20;
    const bool startWriting = writing == TWriting::StartEarly;
    // The value length + 1 can never be a count of copied bytes, so it can serve as the sign that
    // the copy has ended.
    std::atomic<uint64_t> copied{0};  // bytes in `out`; `length` + 1 once the copy has stopped
    const uint64_t stopped = length + 1;
    bool readOk = true;
    uint32_t sum = 0;
    // The thread writes readOk and sum, which are plain variables; they may be read only after the
    // join below.
    std::thread summing([&] {
        std::vector<unsigned char> buffer(256u << 10);  // stays in the core's cache
        for (uint64_t done = 0; done < length;) {
            const size_t n = size_t(std::min<uint64_t>(buffer.size(), length - done));
            if (!PreadAll(in, buffer.data(), n, inOffset + done)) {
                readOk = false;
                break;
            }
            sum = Crc32(sum, buffer.data(), n);
            done += n;
        }
        if (!startWriting) return;
        for (uint64_t started = 0;;) {
            const uint64_t now = copied.load(std::memory_order_acquire);
            if (now == stopped) return;  // what is left is started by the caller
            // With 40 MiB and each part seen as it comes, writing is started for bytes 0 to 16 MiB
            // and 16 to 32 MiB. The last 8 MiB are less than a part and are left to the caller.
            if (now - started >= kPart) {
                ::sync_file_range(out, off_t(outOffset + started), off_t(now - started), SYNC_FILE_RANGE_WRITE);
                started = now;
                continue;
            }
            // Returns only once the value differs from the one just looked at, so a store made
            // between the load and this wait is not missed.
            copied.wait(now, std::memory_order_acquire);
        }
    });
    bool ok = true;
    // copy_file_range advances these two offsets itself. The read-and-write loop uses the same
    // ones and so continues exactly where the kernel copy stopped.
    off_t i = off_t(inOffset), o = off_t(outOffset);
    uint64_t left = length;
    bool kernel = true;
    std::vector<unsigned char> buffer;
    while (left > 0) {
        if (kernel) {
            const uint64_t most = startWriting ? kPart : uint64_t(1) << 30;
            const ssize_t n = ::copy_file_range(in, &i, out, &o, size_t(std::min<uint64_t>(left, most)), 0);
            if (n > 0) {
                left -= uint64_t(n);
                if (startWriting) {
                    copied.store(length - left, std::memory_order_release);
                    copied.notify_one();
                }
                continue;
            }
            // Zero means that the input ended before length bytes were copied. Going on would
            // repeat the same call forever.
            if (n == 0) {
                ok = false;
                error = "文件在复制时变短了";
                break;
            }
            if (errno == EINTR) continue;
            // Only errors that say the kernel cannot copy between these files lead to the slower
            // way; others, such as a full disk, end the copy.
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
                ok = false;
                error = Errno("复制失败");
                break;
            }
            kernel = false;  // no kernel copy between these files: read and write
            buffer.resize(1u << 20);
            continue;
        }
        const size_t want = size_t(std::min<uint64_t>(buffer.size(), left));
        if (!PreadAll(in, buffer.data(), want, uint64_t(i))) {
            ok = false;
            error = Errno("读取失败");
            break;
        }
        if (!PwriteAll(out, buffer.data(), want, uint64_t(o))) {
            ok = false;
            error = Errno("写入失败");
            break;
        }
        i += off_t(want);
        o += off_t(want);
        left -= want;
        if (startWriting) {
            copied.store(length - left, std::memory_order_release);
            copied.notify_one();
        }
    }
    // Stored after success and failure alike, and before the join: with StartEarly the other
    // thread waits for this value, and without it the join would not return.
    copied.store(stopped, std::memory_order_release);
    copied.notify_one();
    summing.join();
    // A failed read in the summing thread makes the sum useless, so the copy fails too. An error
    // of the copy itself is kept when there is one.
    if (ok && !readOk) {
        ok = false;
        error = Errno("读取失败");
    }
    crc = sum;
    return ok;
}

// Packs local time into two 16-bit fields, with seconds in steps of two and years counted from
// 1980. For 2025-12-28 17:42:10 the time is 17, 42 and 5, together 36165, and the date is 45, 12
// and 28, together 23452.
void DosTime(time_t t, uint16_t& time, uint16_t& date) {
    std::tm tm{};
    localtime_r(&t, &tm);
    if (tm.tm_year < 80) {
        time = 0;
        date = (1 << 5) | 1;  // 1980-01-01
        return;
    }
    time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    date = uint16_t(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

// What the directory needs to know of an entry, kept until all data are written, because the
// directory follows the last entry.
struct TCentral {
    std::string name;
    uint32_t crc = 0;
    uint64_t size = 0, offset = 0;
    uint16_t time = 0, date = 0;
};

}  // namespace

// Can be chained: start with 0 and pass each result on with the next piece, as CopyRange does.
uint32_t Crc32(uint32_t crc, const void* data, size_t size) { return libdeflate_crc32(crc, data, size); }

bool WriteStoredZip(const std::string& zip, const std::vector<std::pair<std::string, std::string>>& entries,
                    std::string& error) {
    // The archive grows under a temporary name and is renamed at the end, so an unfinished one
    // never stands under the final name.
    const std::string temp = zip + ".ks-new";
    Fd out{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (out.fd < 0) {
        error = Errno("无法创建" + zip);
        return false;
    }
    auto fail = [&](const std::string& why) {
        error = why;
        ::unlink(temp.c_str());
        return false;
    };
    std::vector<TCentral> central;
    uint64_t pos = 0;
    for (const auto& [name, path] : entries) {
        if (name.empty() || name.size() >= kMax16) return fail("文件名不能放入提取文件：" + name);
        // O_NOFOLLOW makes a link fail to open, and the backup with it, instead of packing the
        // file it points to.
        Fd in{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
        if (in.fd < 0) {
            if (errno == ENOENT) continue;  // a companion that is not there
            return fail(Errno("无法读取" + path));
        }
        // The open descriptor is examined and not the path, so type and size belong to the very
        // file that is copied.
        struct stat st;
        if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail(path + "不是普通文件");
        TCentral c;
        c.name = name;
        c.size = uint64_t(st.st_size);
        c.offset = pos;
        DosTime(st.st_mtime, c.time, c.date);
        const uint64_t headerEnd = pos + 30 + name.size();
        // Gives the bytes missing to the next boundary, 0 when already on one. A first entry with
        // a 20-byte name has its header end at 50, so the padding is 65486 and the data start at
        // 65536.
        auto padTo = [headerEnd](uint64_t align) { return size_t((align - headerEnd % align) % align); };
        size_t pad = padTo(kDataAlign);
        // The extra field needs at least 6 bytes: id, length and alignment of 2 each. With a
        // header end of 65533 only 3 are left, so the padding becomes 3 + 4096 = 4099 and the data
        // start at 69632, a page boundary.
        if (pad && pad < 6) pad = padTo(kPageAlign) + kPageAlign;  // room for the field's header and alignment
        if (c.size >= kMax32 || pos + 30 + name.size() + pad + c.size >= kMax32)
            return fail("数据超过4GB，无法放入一个提取文件：" + path);
        std::string h;
        Put32(h, kLocalSig);
        Put16(h, 20);
        Put16(h, kUtf8Names);
        Put16(h, 0);  // stored
        Put16(h, c.time);
        Put16(h, c.date);
        Put32(h, 0);  // CRC-32, written after the data
        Put32(h, uint32_t(c.size));
        Put32(h, uint32_t(c.size));
        Put16(h, uint16_t(name.size()));
        Put16(h, uint16_t(pad));
        h += name;
        if (pad) {
            Put16(h, kAlignExtraId);
            // The length leaves out the 4 bytes of id and length. Two of the rest hold the
            // alignment, which leaves pad - 6 zeros.
            Put16(h, uint16_t(pad - 4));
            Put16(h, uint16_t(kPageAlign));
            h.append(pad - 6, '\0');
        }
        if (!PwriteAll(out.fd, h, pos)) return fail(Errno("写入" + zip + "失败"));
        std::string why;
        if (!CopyRange(in.fd, 0, out.fd, pos + h.size(), c.size, c.crc, why)) return fail(path + "：" + why);
        std::string crc;
        Put32(crc, c.crc);
        // The sum is known only after the copy. Its field lies 14 bytes into the local header,
        // behind the signature and five 16-bit fields.
        if (!PwriteAll(out.fd, crc, pos + 14)) return fail(Errno("写入" + zip + "失败"));
        pos += h.size() + c.size;
        central.push_back(std::move(c));
    }

    std::string tail;
    for (const TCentral& c : central) {
        Put32(tail, kCentralSig);
        Put16(tail, kMadeByUnix);
        Put16(tail, 20);
        Put16(tail, kUtf8Names);
        Put16(tail, 0);
        Put16(tail, c.time);
        Put16(tail, c.date);
        Put32(tail, c.crc);
        Put32(tail, uint32_t(c.size));
        Put32(tail, uint32_t(c.size));
        Put16(tail, uint16_t(c.name.size()));
        Put16(tail, 0);  // extra field
        Put16(tail, 0);  // comment
        Put16(tail, 0);  // disk
        Put16(tail, 0);  // internal attributes
        // The Unix mode goes into the upper 16 bits; Open reads the file type back from there.
        Put32(tail, uint32_t(S_IFREG | 0644) << 16);
        Put32(tail, uint32_t(c.offset));
        tail += c.name;
    }
    // The directory's size has to be taken before the end record is appended to the same buffer.
    const uint64_t cdOffset = pos, cdSize = tail.size(), count = central.size();
    if (count >= kMax16 || cdOffset + cdSize + 22 >= kMax32) return fail("数据超过4GB，无法放入一个提取文件：" + zip);
    Put32(tail, kEndSig);
    Put16(tail, 0);
    Put16(tail, 0);
    Put16(tail, uint16_t(count));
    Put16(tail, uint16_t(count));
    Put32(tail, uint32_t(cdSize));
    Put32(tail, uint32_t(cdOffset));
    Put16(tail, 0);
    if (!PwriteAll(out.fd, tail, pos)) return fail(Errno("写入" + zip + "失败"));
    const int fd = out.fd;
    // Closed by hand because a write error may show only at close; the rename must not happen
    // after one.
    out.fd = -1;
    if (::close(fd) != 0) return fail(Errno("写入" + zip + "失败"));
    if (::rename(temp.c_str(), zip.c_str()) != 0) return fail(Errno("无法保存" + zip));
    return true;
}

// ---- reading ----

TStoredZipReader::~TStoredZipReader() {
    if (fd_ >= 0) ::close(fd_);
}

// Can be called again for another file: the old entries and descriptor are let go first. A file
// that cannot be opened also gives Damaged, with its own message. After Damaged or Unsupported the
// list may hold only part of the entries.
TStoredZipReader::TOpen TStoredZipReader::Open(const std::string& zip, std::string& error) {
    entries_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::open(zip.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error = Errno("提取文件无法打开：" + zip);
        return TOpen::Damaged;
    }
    const std::string damaged = "提取文件已损坏：" + zip;
    struct stat st;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 22) {
        error = damaged;
        return TOpen::Damaged;
    }
    size_ = uint64_t(st.st_size);

    // the end record, behind at most a 64 KB comment
    const size_t tailSize = size_t(std::min<uint64_t>(size_, 22 + 0xFFFF));
    std::vector<unsigned char> tail(tailSize);
    const uint64_t tailStart = size_ - tailSize;
    if (!PreadAll(fd_, tail.data(), tailSize, tailStart)) {
        error = damaged;
        return TOpen::Damaged;
    }
    size_t end = std::string::npos;
    // Searches backwards from the last place where the 22-byte record fits. The comment length
    // must reach exactly to the end of the file, so a signature that merely occurs inside a
    // comment is normally passed over.
    for (size_t i = tailSize - 22 + 1; i-- > 0;)
        if (Get32(&tail[i]) == kEndSig && i + 22 + Get16(&tail[i + 20]) == tailSize) {
            end = i;
            break;
        }
    if (end == std::string::npos) {
        error = damaged;
        return TOpen::Damaged;
    }
    const uint64_t count = Get16(&tail[end + 10]), cdSize = Get32(&tail[end + 12]), cdOffset = Get32(&tail[end + 16]);
    if (count == kMax16 || cdSize == kMax32 || cdOffset == kMax32) {
        error = "提取文件使用了Zip64格式";
        return TOpen::Unsupported;
    }
    // The size is compared with what remains behind the offset, not added to it. The 64 MiB limit
    // bounds the memory that numbers in the file can ask for.
    if (cdOffset > size_ || cdSize > size_ - cdOffset || cdSize > (64u << 20)) {
        error = damaged;
        return TOpen::Damaged;
    }
    // The extra byte keeps the buffer from being empty when the directory has no entries.
    std::vector<unsigned char> cd(size_t(cdSize) + 1);
    if (!PreadAll(fd_, cd.data(), size_t(cdSize), cdOffset)) {
        error = damaged;
        return TOpen::Damaged;
    }
    size_t p = 0;
    for (uint64_t k = 0; k < count; ++k) {
        if (p + 46 > cdSize || Get32(&cd[p]) != kCentralSig) {
            error = damaged;
            return TOpen::Damaged;
        }
        const unsigned char* c = &cd[p];
        TZipEntry e;
        const uint16_t madeBy = Get16(c + 4);
        e.Flags = Get16(c + 8);
        e.Method = Get16(c + 10);
        e.Crc = Get32(c + 16);
        e.PackedSize = Get32(c + 20);
        e.Size = Get32(c + 24);
        const size_t nameLen = Get16(c + 28), extraLen = Get16(c + 30), commentLen = Get16(c + 32);
        const uint32_t external = Get32(c + 38);
        const uint64_t local = Get32(c + 42);
        // The lengths come from the file, so the whole record has to fit into the directory before
        // the name is read.
        if (p + 46 + nameLen + extraLen + commentLen > cdSize) {
            error = damaged;
            return TOpen::Damaged;
        }
        e.Name.assign(reinterpret_cast<const char*>(c + 46), nameLen);
        if (e.Size == kMax32 || e.PackedSize == kMax32 || local == kMax32) {
            error = "提取文件使用了Zip64格式";
            return TOpen::Unsupported;
        }
        const uint32_t type = (external >> 16) & S_IFMT;
        // A name ending in "/" is a folder. The file type is judged only for entries made on Unix,
        // where 0 means that none was recorded; a link is thus not regular.
        e.Regular = !e.Name.empty() && e.Name.back() != '/' && ((madeBy >> 8) != 3 || type == 0 || type == S_IFREG);
        unsigned char h[30];
        // The local header is needed as well, since its extra field can differ in length from the
        // directory's: WriteStoredZip pads only the local one.
        if (local + sizeof h > size_ || !PreadAll(fd_, h, sizeof h, local) || Get32(h) != kLocalSig) {
            error = damaged;
            return TOpen::Damaged;
        }
        e.DataOffset = local + sizeof h + Get16(h + 26) + Get16(h + 28);
        // Data must end before the directory begins. The first test keeps the subtraction in the
        // second from wrapping.
        if (e.DataOffset > cdOffset || e.PackedSize > cdOffset - e.DataOffset) {
            error = damaged;
            return TOpen::Damaged;
        }
        entries_.push_back(std::move(e));
        p += 46 + nameLen + extraLen + commentLen;
    }
    return TOpen::Ok;
}

// Bit 0 of the flags means encrypted. True for an empty list too.
bool TStoredZipReader::AllStored() const {
    return std::all_of(entries_.begin(), entries_.end(),
                       [](const TZipEntry& e) { return e.Method == 0 && (e.Flags & 1) == 0 && e.Size == e.PackedSize; });
}

bool TStoredZipReader::Extract(const TZipEntry& entry, const std::string& to, std::string& error) const {
    // Repeats the conditions of AllStored for the one entry, so Extract does not depend on that
    // call having been made.
    if (fd_ < 0 || entry.Method != 0 || (entry.Flags & 1) != 0 || entry.Size != entry.PackedSize) {
        error = "提取文件中的" + entry.Name + "无法读取";
        return false;
    }
    // O_EXCL refuses a file or link that already has this name; the caller removes leftovers
    // first. Nothing is deleted on this failure, as the file there is not ours.
    Fd out{::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)};
    if (out.fd < 0) {
        error = Errno("无法写入" + to);
        return false;
    }
    uint32_t crc = 0;
    std::string why;
    bool ok = CopyRange(fd_, entry.DataOffset, out.fd, 0, entry.Size, crc, why, TWriting::StartEarly);
    // The sum covers the bytes read from the archive, so a changed byte in the stored data shows
    // here, before the file is used.
    if (ok && crc != entry.Crc) {
        ok = false;
        why = "校验不符";
    }
    // the file is about to replace a database: the writing of what the copy
    // has not started yet starts now, before it can take the database's name
    if (ok) ::sync_file_range(out.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    const int fd = out.fd;
    out.fd = -1;
    // A close error counts only when all went well before, so that the first reason is the one
    // reported.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = Errno("写入失败");
    }
    // After any failure past the creation the file is deleted, so the caller finds either a
    // complete file or none.
    if (!ok) {
        ::unlink(to.c_str());
        error = "提取文件已损坏（" + entry.Name + "：" + why + "）";
    }
    return ok;
}

}  // namespace backend::detail
