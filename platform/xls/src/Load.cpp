// ReadWorkbook and WriteXlsx of the workbook library: they call the file
// formats library (libxlsformats.so, beside this library, by its absolute
// path), loaded with the first workbook read or written, so that a program
// that shows no workbook does not load FreeXL, libarchive and libxlsxwriter.

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <string>

#include "Internal.h"

namespace xls {

namespace {

using ReadProc = bool (*)(const std::string&, TWorkbook&, std::string&);
using WriteProc = bool (*)(const std::string&, const std::vector<TSheetWriter>&, std::string&);

struct Formats {
    ReadProc Read = nullptr;
    WriteProc Write = nullptr;
    std::string Error;  // why they are missing
};

// The folder of this library, from the address of one of its functions.
std::string OwnFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&OwnFolder), &info) || !info.dli_fname) return {};
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved)) return {};
    std::string path = resolved;
    return path.substr(0, path.rfind('/') + 1);
}

const Formats& LoadedFormats() {
    static const Formats formats = [] {
        Formats f;
        const std::string folder = OwnFolder();
        if (folder.empty()) {
            f.Error = "找不到Excel文件格式库的位置";
            return f;
        }
        const std::string file = folder + "libxlsformats.so";
        void* lib = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            f.Error = "无法载入Excel文件格式库：" + (why ? std::string(why) : file);
            return f;
        }
        f.Read = reinterpret_cast<ReadProc>(dlsym(lib, "KsXlsReadWorkbook"));
        f.Write = reinterpret_cast<WriteProc>(dlsym(lib, "KsXlsWriteXlsx"));
        if (!f.Read || !f.Write) {
            f.Read = nullptr;
            f.Write = nullptr;
            f.Error = "Excel文件格式库不完整：" + file;
        }
        return f;  // stays loaded: its functions may be called at any time from here on
    }();
    return formats;
}

}  // namespace

bool ReadWorkbook(const std::string& path, TWorkbook& book, std::string& error) {
    book = {};
    error.clear();
    const Formats& f = LoadedFormats();
    if (!f.Read) {
        error = f.Error;
        return false;
    }
    return f.Read(path, book, error);
}

bool WriteXlsx(const std::string& path, const std::vector<TSheetWriter>& sheets, std::string& error) {
    error.clear();
    const Formats& f = LoadedFormats();
    if (!f.Write) {
        error = f.Error;
        return false;
    }
    return f.Write(path, sheets, error);
}

}  // namespace xls
