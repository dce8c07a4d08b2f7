// ReadArchive of the back end: it calls the archive reader library
// (libkestraarchive.so, beside the back end, by its absolute path), loaded
// with the first archive read, so that loading the back end does not load
// the general archive library and its compression and XML libraries.

#include <filesystem>

#include <win/Library.h>

#include "ArchiveReader.h"

namespace backend::detail {
namespace {

using ReadProc = int (*)(const std::string&, const TArchiveTarget&, std::string&);

struct Reader {
    ReadProc Read = nullptr;
    std::string Error;  // why it is missing
};

const Reader& LoadedReader() {
    static const Reader reader = [] {
        Reader r;
        // this library's own file, links resolved: the reader sits beside it
        const std::string own = win::GetModuleFileNameOf(reinterpret_cast<const void*>(&LoadedReader));
        std::error_code ec;
        const std::filesystem::path resolved = own.empty() ? std::filesystem::path() : std::filesystem::canonical(own, ec);
        if (own.empty() || ec) {
            r.Error = "找不到压缩文件读取库的位置";
            return r;
        }
        const std::string file = (resolved.parent_path() / "libkestraarchive.so").string();
        win::HMODULE lib = win::LoadLibrary(file);
        if (!lib) {
            r.Error = "无法载入压缩文件读取库：" + win::GetLastErrorText();
            return r;
        }
        r.Read = win::GetProcAddressAs<ReadProc>(lib, "KsArchiveRead");
        if (!r.Read) r.Error = "压缩文件读取库不完整：" + file;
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
