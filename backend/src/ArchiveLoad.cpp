// ReadArchive of the back end: it calls the archive reader library
// (libkestraarchive.so, beside the back end, by its absolute path), loaded
// with the first archive read, so that loading the back end does not load
// the general archive library and its compression and XML libraries.

#include <win/Library.h>

#include "ArchiveReader.h"

namespace backend::detail {
namespace {

constexpr const char* kReaderFile = "libkestraarchive.so";
using ReadProc = int (*)(const std::string&, const TArchiveTarget&, std::string&);

struct Reader {
    ReadProc Read = nullptr;
    std::string Error;  // why it is missing
};

const Reader& LoadedReader() {
    static const Reader reader = [] {
        Reader r;
        // the reader sits beside this library
        win::HMODULE lib = win::LoadLibraryBeside(reinterpret_cast<const void*>(&LoadedReader), kReaderFile);
        if (!lib) {
            r.Error = std::string("无法载入压缩文件读取库：") + win::GetLastErrorText();
            return r;
        }
        r.Read = win::GetProcAddressAs<ReadProc>(lib, "KsArchiveRead");
        if (!r.Read) r.Error = std::string("压缩文件读取库不完整：") + kReaderFile;
        return r;  // stays loaded: the back end may read another archive at any time
    }();
    return reader;
}

}  // namespace

TArchiveRead ReadArchive(const std::string& zip, const TArchiveTarget& target, std::string& detail) {
    detail.clear();
    const Reader& r = LoadedReader();
    if (!r.Read) {
        detail = r.Error;
        return TArchiveRead::Unavailable;
    }
    return TArchiveRead(r.Read(zip, target, detail));
}

}  // namespace backend::detail
