// Named mappings and events as files in the shared-memory folder (/dev/shm,
// where shm_open keeps them), one per name and user:
//   ks-<uid>-m-<name>   a mapping (its bytes are the block)
//   ks-<uid>-e-<name>   an event (a process-shared mutex, condition and state)
//
// Lifetime: every handle keeps a shared flock on its own descriptor. When a
// handle closes and can turn that into an exclusive lock, no one else holds
// the object and it is removed. An object whose holders all died (its
// exclusive lock is free when it is opened) is removed and made anew.
//
// A new object is built under a temporary name, locked, and then published
// with link(), which fails when the name exists: no process ever sees a
// half-made object.

#include "win/SharedMemory.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <random>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Internal.h"

namespace win {

namespace detail {

// Owns the descriptor, and with it the shared lock that counts as one holder of the object, plus
// the mappings made for it. Handles and views share it through shared_ptr, so the lock is kept
// until the last of them goes. Code that fills it must reset map or anon to null after a failed
// mmap, since the destructor unmaps whatever is not null.
struct Segment {
    int fd = -1;            // -1: private to this process
    std::string path;       // published path; empty when private
    void* map = nullptr;    // a mapping of the whole object kept by the segment (events)
    std::size_t mapSize = 0;
    void* anon = nullptr;   // private mapping of a nameless object
    std::size_t anonSize = 0;

    ~Segment() {
        if (map) ::munmap(map, mapSize);
        if (anon) ::munmap(anon, anonSize);
        if (fd >= 0) {
            struct stat st{};
            // The exclusive lock is granted only when no other open description holds a shared
            // one, so the last holder unlinks. A link count of 0 means the file has already lost
            // its name, and the path may by now belong to a newer object that must stay.
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0)
                ::unlink(path.c_str());
            ::close(fd);
        }
    }
};

}  // namespace detail

namespace {

using detail::Segment;

const char* kShmDir = "/dev/shm/";

// Keeps letters, digits, '.', '-' and '_' and turns other bytes into '%' and two hex digits, so a
// name cannot add a directory level: "a/b" becomes "a%2Fb". The '%' itself becomes "%25", which
// keeps two different names from meeting in one file.
std::string EncodeName(const std::string& name) {
    static const char* hex = "0123456789ABCDEF";
    std::string r;
    for (unsigned char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_') {
            r += static_cast<char>(c);
        } else {
            r += '%';
            r += hex[c >> 4];
            r += hex[c & 15];
        }
    }
    return r;
}

// Builds the full path for one kind, 'm' or 'e', so a mapping and an event may bear the same name.
// For user 1000, kind 'm' and the name "a b" it gives /dev/shm/ks-1000-m-a%20b. On false, the last
// error is set and `out` is untouched.
bool ObjectPath(char kind, const std::string& name, std::string& out) {
    std::string file = "ks-" + std::to_string(::geteuid()) + "-" + kind + "-" + EncodeName(name);
    // Measured after encoding and with the prefix, but without the directory: 240 bytes pass, 241
    // do not. An escaped byte counts three times.
    if (file.size() > 240) {
        detail::SetLastErrorText(ERROR_INVALID_PARAMETER, "The object name is too long: " + name);
        return false;
    }
    out = kShmDir + file;
    return true;
}

// The process id keeps processes apart and the counter keeps threads and repeated calls apart; the
// random number makes a clash with a leftover of an earlier process with the same id unlikely.
// Publish opens with O_EXCL, so a clash fails instead of reusing the file.
std::string TempPath() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    return std::string(kShmDir) + "ks-" + std::to_string(::geteuid()) + "-tmp-" + std::to_string(::getpid()) +
           "-" + std::to_string(counter++) + "-" + std::to_string(rd());
}

// Builds a new object under a temporary name with `init` and publishes it at
// `path`. Answers the locked descriptor, -1 with errno EEXIST when the name
// is taken, or -1 on another failure (errno).
template <class Init>
int Publish(const std::string& path, Init init) {
    std::string tmp = TempPath();
    // O_CLOEXEC matters for the lifetime: a flock belongs to the open description, so a program
    // started with this descriptor inherited would go on holding the object.
    int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    // The lock must come before the link: an opener that found the name unlocked would take the
    // object for a leftover and remove it. `init` has to set errno when it returns false, because
    // the caller reports that value.
    if (::flock(fd, LOCK_SH) != 0 || !init(fd)) {
        int e = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        errno = e;
        return -1;
    }
    int rc = ::link(tmp.c_str(), path.c_str());
    int e = errno;
    ::unlink(tmp.c_str());
    if (rc != 0) {
        ::close(fd);
        errno = e;
        return -1;
    }
    // The temporary name is gone, but the file lives on under `path`, and the descriptor still
    // carries the shared lock.
    return fd;
}

enum class OpenResult { Opened, Missing, Failed };

// Opens the published object at `path` and takes a shared lock on it. Stale
// objects (no holder) are removed and reported missing.
OpenResult OpenExisting(const std::string& path, bool write, int& fdOut) {
    // Another turn is needed only when the object lost its name between the open and the lock. The
    // bound keeps constant churn by other processes from looping forever.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A symbolic link at the path is an error because of O_NOFOLLOW. A read-only descriptor is
        // enough for flock, so readers count as holders too.
        int fd = ::open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            if (errno == ENOENT) return OpenResult::Missing;
            detail::SetLastErrorFromErrno(errno, "Cannot open " + path);
            return OpenResult::Failed;
        }
        struct stat st{};
        // The folder is open to other users, so what is found under the name must be a regular
        // file owned by the effective user before its bytes are used.
        if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || !S_ISREG(st.st_mode)) {
            ::close(fd);
            detail::SetLastErrorText(ERROR_ACCESS_DENIED, "The shared object " + path + " belongs to someone else");
            return OpenResult::Failed;
        }
        // This also fails when the holder is another handle in this same process, since each open
        // makes its own description and flock treats them as rivals.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // no one holds it: left over from processes that have ended
            ::fstat(fd, &st);
            if (st.st_nlink > 0) ::unlink(path.c_str());
            ::close(fd);
            return OpenResult::Missing;
        }
        ::flock(fd, LOCK_SH);
        // The last holder may have unlinked the file after it was opened here. A lock on a
        // nameless file would hold an object that no newcomer can find, so only a count above 0 is
        // accepted.
        if (::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            fdOut = fd;
            return OpenResult::Opened;
        }
        ::close(fd);  // removed while we waited; look again
    }
    detail::SetLastErrorText(ERROR_ACCESS_DENIED, "Cannot open " + path);
    return OpenResult::Failed;
}

// Creates or opens. `existed` tells which.
std::shared_ptr<Segment> CreateOrOpen(const std::string& path, bool write, bool& existed,
                                      const std::function<bool(int)>& init) {
    // `init` runs only to build a new object, never on one that was opened. If another process
    // publishes first, Publish fails with EEXIST and the next turn opens that object instead.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = -1;
        switch (OpenExisting(path, write, fd)) {
            case OpenResult::Opened: {
                auto seg = std::make_shared<Segment>();
                seg->fd = fd;
                seg->path = path;
                existed = true;
                return seg;
            }
            case OpenResult::Failed: return nullptr;
            case OpenResult::Missing: break;
        }
        fd = Publish(path, init);
        if (fd >= 0) {
            auto seg = std::make_shared<Segment>();
            seg->fd = fd;
            seg->path = path;
            existed = false;
            return seg;
        }
        // This is the errno that Publish restored, so no call may come between the two.
        if (errno != EEXIST) {
            detail::SetLastErrorFromErrno(errno, "Cannot create " + path);
            return nullptr;
        }
    }
    detail::SetLastErrorText(ERROR_ACCESS_DENIED, "Cannot create " + path);
    return nullptr;
}

// Gives 0 when fstat fails, which callers then treat as an empty or too short object.
uint64_t FdSize(int fd) {
    struct stat st{};
    return ::fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// ---- event state ----------------------------------------------------------

struct EventState {
    // The struct is laid directly over the bytes of an event file, so processes that share an
    // event must agree on its layout.
    pthread_mutex_t mutex;
    pthread_cond_t cond;
    int manualReset;
    // Once the event is in use, this is read and changed only with the mutex held.
    int signalled;
};

// Must run before anyone else can reach the state, as it does here: on a file not yet published or
// on a fresh anonymous mapping.
bool InitEventState(EventState* e, bool manual, bool initial, bool shared) {
    pthread_mutexattr_t ma;
    pthread_mutexattr_init(&ma);
    if (shared) pthread_mutexattr_setpshared(&ma, PTHREAD_PROCESS_SHARED);
    // When a process dies with a robust mutex locked, the next locker gets EOWNERDEAD instead of
    // waiting forever.
    pthread_mutexattr_setrobust(&ma, PTHREAD_MUTEX_ROBUST);
    pthread_condattr_t ca;
    pthread_condattr_init(&ca);
    if (shared) pthread_condattr_setpshared(&ca, PTHREAD_PROCESS_SHARED);
    // Event::Wait computes its deadline on this same clock, and the two must match. Changes to the
    // wall clock then neither stretch nor cut a timeout.
    pthread_condattr_setclock(&ca, CLOCK_MONOTONIC);
    bool ok = pthread_mutex_init(&e->mutex, &ma) == 0 && pthread_cond_init(&e->cond, &ca) == 0;
    pthread_mutexattr_destroy(&ma);
    pthread_condattr_destroy(&ca);
    e->manualReset = manual ? 1 : 0;
    e->signalled = initial ? 1 : 0;
    return ok;
}

bool Lock(EventState* e) {
    int rc = pthread_mutex_lock(&e->mutex);
    // EOWNERDEAD means the lock was obtained but its owner died. Without marking it consistent,
    // the unlock would make the mutex unusable for everyone. The flags are kept as the dead owner
    // left them.
    if (rc == EOWNERDEAD) rc = pthread_mutex_consistent(&e->mutex);
    return rc == 0;
}

// A named event lives in `map`, a nameless one in `anon`; a segment has only one of the two.
EventState* StateOf(const std::shared_ptr<Segment>& seg) {
    return static_cast<EventState*>(seg->map ? seg->map : seg->anon);
}

}  // namespace

// ---- mappings ----------------------------------------------------------------

FileMapping::~FileMapping() = default;

uint64_t FileMapping::Size() const {
    if (!seg_) return 0;
    // A named mapping asks the file, so a handle that opened an existing object sees its real size
    // and not the size its caller asked for.
    return seg_->fd >= 0 ? FdSize(seg_->fd) : seg_->anonSize;
}

// With a name, `size` counts only when the object is new. An existing one is opened as it is, with
// ERROR_ALREADY_EXISTS as the last error beside a valid result. A size of 0 therefore works for an
// existing name and fails with EINVAL for a new one.
std::unique_ptr<FileMapping> CreateFileMapping(const std::string& name, DWORD protect, uint64_t size) {
    if (protect != PAGE_READONLY && protect != PAGE_READWRITE && protect != PAGE_WRITECOPY) {
        detail::SetLastErrorText(ERROR_INVALID_PARAMETER, "Unknown page protection " + std::to_string(protect));
        return nullptr;
    }
    std::unique_ptr<FileMapping> m(new FileMapping);
    m->name_ = name;
    m->protect_ = protect;
    if (name.empty()) {
        if (size == 0) {
            detail::SetLastErrorText(ERROR_INVALID_PARAMETER, "A mapping without a name needs a size");
            return nullptr;
        }
        auto seg = std::make_shared<Segment>();
        seg->anon = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (seg->anon == MAP_FAILED) {
            // MAP_FAILED is not null, so without this reset the segment's destructor would try to
            // unmap it.
            seg->anon = nullptr;
            detail::SetLastErrorFromErrno(errno, "CreateFileMapping");
            return nullptr;
        }
        seg->anonSize = size;
        m->seg_ = seg;
        SetLastError(ERROR_SUCCESS);
        return m;
    }
    std::string path;
    if (!ObjectPath('m', name, path)) return nullptr;
    bool existed = false;
    auto seg = CreateOrOpen(path, protect == PAGE_READWRITE, existed, [size](int fd) {
        if (size == 0) {
            errno = EINVAL;
            return false;
        }
        return ::ftruncate(fd, static_cast<off_t>(size)) == 0;  // zero-filled
    });
    if (!seg) return nullptr;
    m->seg_ = seg;
    m->alreadyExists_ = existed;
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return m;
}

std::unique_ptr<FileMapping> OpenFileMapping(DWORD access, const std::string& name) {
    std::string path;
    if (name.empty()) {
        detail::SetLastErrorText(ERROR_INVALID_PARAMETER, "OpenFileMapping needs a name");
        return nullptr;
    }
    if (!ObjectPath('m', name, path)) return nullptr;
    const bool write = (access & FILE_MAP_WRITE) != 0;
    int fd = -1;
    switch (OpenExisting(path, write, fd)) {
        case OpenResult::Failed: return nullptr;
        case OpenResult::Missing:
            detail::SetLastErrorText(ERROR_FILE_NOT_FOUND, "There is no file mapping named " + name);
            return nullptr;
        case OpenResult::Opened: break;
    }
    auto seg = std::make_shared<Segment>();
    seg->fd = fd;
    seg->path = path;
    std::unique_ptr<FileMapping> m(new FileMapping);
    m->seg_ = seg;
    m->name_ = name;
    // Write access wins over copy: both bits together give PAGE_READWRITE. MapViewOfFile later
    // checks write requests against this value.
    m->protect_ = write ? PAGE_READWRITE : (access & FILE_MAP_COPY) ? PAGE_WRITECOPY : PAGE_READONLY;
    m->alreadyExists_ = true;
    SetLastError(ERROR_SUCCESS);
    return m;
}

MappedView::~MappedView() {
    // Unmaps from the page-aligned base, not from the data pointer. For a view of a nameless
    // mapping the base stays null, because the segment owns that memory.
    if (base_) ::munmap(base_, baseSize_);
}

// The view shares the segment, so it remains valid, and the object stays held, after the
// FileMapping itself is destroyed. `bytes` of 0 means everything from `offset` to the end.
std::unique_ptr<MappedView> MapViewOfFile(const FileMapping& mapping, DWORD access, uint64_t offset,
                                          std::size_t bytes) {
    const auto& seg = mapping.seg_;
    const bool write = (access & FILE_MAP_WRITE) != 0;
    const bool copy = (access & FILE_MAP_COPY) != 0 && !write;
    if (write && mapping.protect_ != PAGE_READWRITE) {
        detail::SetLastErrorText(ERROR_ACCESS_DENIED, "The mapping " + mapping.name_ + " is not writable");
        return nullptr;
    }
    const uint64_t total = mapping.Size();
    // An offset equal to the total passes here when `bytes` is 0, but leaves a length of 0 and is
    // refused below.
    if (offset > total || (bytes && offset + bytes > total)) {
        detail::SetLastErrorText(ERROR_ACCESS_DENIED, "The view lies outside the mapping " + mapping.name_);
        return nullptr;
    }
    const std::size_t len = bytes ? bytes : static_cast<std::size_t>(total - offset);
    if (len == 0) {
        detail::SetLastErrorText(ERROR_INVALID_PARAMETER, "The view would be empty");
        return nullptr;
    }
    std::unique_ptr<MappedView> v(new MappedView);
    v->seg_ = seg;
    if (seg->fd < 0) {
        v->data_ = static_cast<char*>(seg->anon) + offset;
        v->size_ = len;
        SetLastError(ERROR_SUCCESS);
        return v;
    }
    const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    // mmap accepts only page-aligned file offsets, so the mapping starts earlier and the data
    // pointer skips the surplus. With 4096-byte pages, offset 5000 and length 100: start is 4096,
    // mapLen 904 + 100 = 1004, and the data begins at p + 904.
    const uint64_t start = offset - offset % page;
    const std::size_t mapLen = static_cast<std::size_t>(offset - start) + len;
    // A copy view is writable even over a read-only descriptor, because MAP_PRIVATE keeps its
    // writes out of the file.
    int prot = PROT_READ | ((write || copy) ? PROT_WRITE : 0);
    void* p = ::mmap(nullptr, mapLen, prot, copy ? MAP_PRIVATE : MAP_SHARED, seg->fd, static_cast<off_t>(start));
    if (p == MAP_FAILED) {
        detail::SetLastErrorFromErrno(errno, "MapViewOfFile");
        return nullptr;
    }
    v->base_ = p;
    v->baseSize_ = mapLen;
    v->data_ = static_cast<char*>(p) + (offset - start);
    v->size_ = len;
    SetLastError(ERROR_SUCCESS);
    return v;
}

// ---- events ------------------------------------------------------------------

Event::~Event() = default;

// `manualReset` and `initialState` shape only a new event; an existing one keeps its own mode and
// state, and the last error is then ERROR_ALREADY_EXISTS.
std::unique_ptr<Event> CreateEvent(bool manualReset, bool initialState, const std::string& name) {
    std::unique_ptr<Event> ev(new Event);
    ev->name_ = name;
    if (name.empty()) {
        auto seg = std::make_shared<Segment>();
        seg->anonSize = sizeof(EventState);
        seg->anon = ::mmap(nullptr, seg->anonSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (seg->anon == MAP_FAILED) {
            seg->anon = nullptr;
            detail::SetLastErrorFromErrno(errno, "CreateEvent");
            return nullptr;
        }
        if (!InitEventState(static_cast<EventState*>(seg->anon), manualReset, initialState, true)) {
            detail::SetLastErrorText(ERROR_NOT_ENOUGH_MEMORY, "CreateEvent: cannot set up the event");
            return nullptr;
        }
        ev->seg_ = seg;
        SetLastError(ERROR_SUCCESS);
        return ev;
    }
    std::string path;
    if (!ObjectPath('e', name, path)) return nullptr;
    bool existed = false;
    // This mapping serves only to fill the file before it is published. The segment makes its own
    // lasting one below, the same way for new and existing events.
    auto seg = CreateOrOpen(path, true, existed, [&](int fd) {
        if (::ftruncate(fd, sizeof(EventState)) != 0) return false;
        void* p = ::mmap(nullptr, sizeof(EventState), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p == MAP_FAILED) return false;
        bool ok = InitEventState(static_cast<EventState*>(p), manualReset, initialState, true);
        ::munmap(p, sizeof(EventState));
        // The pthread calls return their error codes and need not set errno, yet Publish passes
        // errno on.
        if (!ok) errno = ENOMEM;
        return ok;
    });
    if (!seg) return nullptr;
    // Touching mapped pages beyond the end of a file raises SIGBUS, so a file too short for the
    // state is refused before it is mapped.
    if (FdSize(seg->fd) < sizeof(EventState)) {
        detail::SetLastErrorText(ERROR_INVALID_HANDLE, "The event " + name + " is damaged");
        return nullptr;
    }
    seg->mapSize = sizeof(EventState);
    seg->map = ::mmap(nullptr, seg->mapSize, PROT_READ | PROT_WRITE, MAP_SHARED, seg->fd, 0);
    if (seg->map == MAP_FAILED) {
        seg->map = nullptr;
        detail::SetLastErrorFromErrno(errno, "CreateEvent");
        return nullptr;
    }
    ev->seg_ = seg;
    ev->alreadyExists_ = existed;
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return ev;
}

std::unique_ptr<Event> OpenEvent(const std::string& name) {
    std::string path;
    if (name.empty()) {
        detail::SetLastErrorText(ERROR_INVALID_PARAMETER, "OpenEvent needs a name");
        return nullptr;
    }
    if (!ObjectPath('e', name, path)) return nullptr;
    int fd = -1;
    switch (OpenExisting(path, true, fd)) {
        case OpenResult::Failed: return nullptr;
        case OpenResult::Missing:
            detail::SetLastErrorText(ERROR_FILE_NOT_FOUND, "There is no event named " + name);
            return nullptr;
        case OpenResult::Opened: break;
    }
    // From here on the segment owns the descriptor, so the early returns below close it, and
    // remove the file if no one else holds it.
    auto seg = std::make_shared<Segment>();
    seg->fd = fd;
    seg->path = path;
    if (FdSize(fd) < sizeof(EventState)) {
        detail::SetLastErrorText(ERROR_INVALID_HANDLE, "The event " + name + " is damaged");
        return nullptr;
    }
    seg->mapSize = sizeof(EventState);
    seg->map = ::mmap(nullptr, seg->mapSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (seg->map == MAP_FAILED) {
        seg->map = nullptr;
        detail::SetLastErrorFromErrno(errno, "OpenEvent");
        return nullptr;
    }
    std::unique_ptr<Event> ev(new Event);
    ev->seg_ = seg;
    ev->name_ = name;
    ev->alreadyExists_ = true;
    SetLastError(ERROR_SUCCESS);
    return ev;
}

// Setting an event that is already signalled adds nothing: two calls before a wait on an
// auto-reset event release one waiter.
bool Event::Set() {
    EventState* e = StateOf(seg_);
    if (!Lock(e)) return false;
    e->signalled = 1;
    // A manual-reset event stays signalled, so all waiters may go. Otherwise one wake-up is
    // enough, as the first waiter through clears the state.
    if (e->manualReset) pthread_cond_broadcast(&e->cond);
    else pthread_cond_signal(&e->cond);
    pthread_mutex_unlock(&e->mutex);
    return true;
}

bool Event::Reset() {
    EventState* e = StateOf(seg_);
    if (!Lock(e)) return false;
    e->signalled = 0;
    pthread_mutex_unlock(&e->mutex);
    return true;
}

// Waits against one absolute deadline, so repeated wake-ups do not lengthen the timeout. A timeout
// of 0 takes the state as it is, without a real wait.
DWORD Event::Wait(DWORD timeoutMs) {
    EventState* e = StateOf(seg_);
    if (!Lock(e)) return WAIT_FAILED;
    timespec deadline{};
    ::clock_gettime(CLOCK_MONOTONIC, &deadline);
    if (timeoutMs != INFINITE) {
        deadline.tv_sec += timeoutMs / 1000;
        deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
        // The nanoseconds must stay below one second. At 10.7 s with a timeout of 2500 ms, the sum
        // is 12 s and 1200000000 ns, which becomes 13 s and 200000000 ns.
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
    }
    DWORD result = WAIT_OBJECT_0;
    // A wake-up is only a hint: it may be spurious, or another waiter may have consumed the signal
    // first, so the state is tested again.
    while (!e->signalled) {
        int rc = timeoutMs == INFINITE ? pthread_cond_wait(&e->cond, &e->mutex)
                                       : pthread_cond_timedwait(&e->cond, &e->mutex, &deadline);
        if (rc == EOWNERDEAD) {
            pthread_mutex_consistent(&e->mutex);
        } else if (rc == ETIMEDOUT) {
            // The mutex is held again here, so a signal that arrived together with the timeout
            // still counts as success.
            result = e->signalled ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
            break;
        } else if (rc != 0) {
            result = WAIT_FAILED;
            break;
        }
    }
    // Consumed under the same lock that saw it, so one Set on an auto-reset event releases no more
    // than one waiter.
    if (result == WAIT_OBJECT_0 && !e->manualReset) e->signalled = 0;
    pthread_mutex_unlock(&e->mutex);
    return result;
}

}  // namespace win
