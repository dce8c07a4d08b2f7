#pragma once
// Zip archives of other tools (compressed entries) read through the general
// archive library. That library and its own dependencies live in
// libkestraarchive.so beside the back end and are loaded with the first such
// archive read (ArchiveLoad.cpp), so that loading the back end loads none of
// them.

#include <functional>
#include <string>

namespace backend::detail {

struct TArchiveEntryInfo {
    std::string Name;
    bool Regular = false;  // a regular file (not a link, folder or device)
};

// The file an entry's bytes are written to (created; it must not exist), or
// empty to stop the reading with that entry refused.
using TArchiveTarget = std::function<std::string(const TArchiveEntryInfo&)>;

enum class TArchiveRead {
    Done,         // every entry written
    Unavailable,  // the archive library could not be loaded; `detail` says why
    CannotOpen,   // `detail`: the archive library's reason
    Damaged,      // an entry's header could not be read
    Refused,      // the target refused an entry; `detail`: its name
    WriteFailed,  // an entry's bytes could not be read or written; `detail` says why
};

// Reads the entries of the zip file `zip` in order, each into the file
// `target` gives for it. A file that could not be written whole is removed.
TArchiveRead ReadArchive(const std::string& zip, const TArchiveTarget& target, std::string& detail);

}  // namespace backend::detail
