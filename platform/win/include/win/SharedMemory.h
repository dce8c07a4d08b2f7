#pragma once
// Named shared memory (file mappings) and named events, shared between the
// processes of one user, in the manner of CreateFileMapping/MapViewOfFile
// and CreateEvent/SetEvent/WaitForSingleObject. An object lives while any
// process holds a handle to it (or a view of it); a process that ends drops
// its handles. Names are taken as they are ("Local\x" and "x" differ) and
// are private to the user.
//
// Handles are objects: closing a handle is destroying it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "win/Process.h"
#include "win/Windows.h"

namespace win {

// page protection of a mapping
enum : DWORD { PAGE_READONLY = 0x02, PAGE_READWRITE = 0x04, PAGE_WRITECOPY = 0x08 };
// access of a view
enum : DWORD { FILE_MAP_COPY = 0x01, FILE_MAP_WRITE = 0x02, FILE_MAP_READ = 0x04,
               FILE_MAP_ALL_ACCESS = 0x000F001F };

class FileMapping;
class MappedView;
class Event;

namespace detail { struct Segment; }

class FileMapping {
public:
    ~FileMapping();
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    const std::string& Name() const { return name_; }
    uint64_t Size() const;
    // True when the mapping existed before this handle was made (GetLastError
    // is then ERROR_ALREADY_EXISTS, as on Windows).
    bool AlreadyExists() const { return alreadyExists_; }
    DWORD Protection() const { return protect_; }

private:
    friend std::unique_ptr<FileMapping> CreateFileMapping(const std::string&, DWORD, uint64_t);
    friend std::unique_ptr<FileMapping> OpenFileMapping(DWORD, const std::string&);
    friend std::unique_ptr<MappedView> MapViewOfFile(const FileMapping&, DWORD, uint64_t, std::size_t);
    FileMapping() = default;

    std::shared_ptr<detail::Segment> seg_;
    std::string name_;
    DWORD protect_ = PAGE_READWRITE;
    bool alreadyExists_ = false;
};

// A mapped view; unmapped when destroyed. It keeps the mapping alive.
class MappedView {
public:
    ~MappedView();
    MappedView(const MappedView&) = delete;
    MappedView& operator=(const MappedView&) = delete;

    void* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    friend std::unique_ptr<MappedView> MapViewOfFile(const FileMapping&, DWORD, uint64_t, std::size_t);
    MappedView() = default;

    std::shared_ptr<detail::Segment> seg_;
    void* base_ = nullptr;  // page-aligned start of the mapping
    std::size_t baseSize_ = 0;
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

// Creates the mapping of `size` bytes under `name`, or opens the existing one
// (whose size stays as it is). A new mapping is zero-filled. An empty name
// gives a mapping of this process only. nullptr on failure, with GetLastError.
std::unique_ptr<FileMapping> CreateFileMapping(const std::string& name, DWORD protect, uint64_t size);
// Opens an existing mapping; nullptr (ERROR_FILE_NOT_FOUND) when there is none.
std::unique_ptr<FileMapping> OpenFileMapping(DWORD access, const std::string& name);
// Maps `bytes` from `offset` (0 bytes: to the end). Write access on a
// read-only mapping fails with ERROR_ACCESS_DENIED.
std::unique_ptr<MappedView> MapViewOfFile(const FileMapping& mapping, DWORD access,
                                          uint64_t offset = 0, std::size_t bytes = 0);

// A named event. Manual-reset events stay set until reset; auto-reset events
// let one waiter through and reset themselves.
class Event {
public:
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    const std::string& Name() const { return name_; }
    bool AlreadyExists() const { return alreadyExists_; }
    bool Set();
    bool Reset();
    // WAIT_OBJECT_0 when the event is (or becomes) set within the time-out,
    // WAIT_TIMEOUT otherwise, WAIT_FAILED on an error.
    DWORD Wait(DWORD timeoutMs);

private:
    friend std::unique_ptr<Event> CreateEvent(bool, bool, const std::string&);
    friend std::unique_ptr<Event> OpenEvent(const std::string&);
    Event() = default;

    std::shared_ptr<detail::Segment> seg_;
    std::string name_;
    bool alreadyExists_ = false;
};

// Creates the event or opens the existing one (whose kind and state stay).
// An empty name gives an event of this process only.
std::unique_ptr<Event> CreateEvent(bool manualReset, bool initialState, const std::string& name);
std::unique_ptr<Event> OpenEvent(const std::string& name);

inline bool SetEvent(Event& e) { return e.Set(); }
inline bool ResetEvent(Event& e) { return e.Reset(); }
inline DWORD WaitForSingleObject(Event& e, DWORD timeoutMs) { return e.Wait(timeoutMs); }

}  // namespace win
