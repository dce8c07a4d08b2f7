// ReadWorkbook and WriteXlsx of the workbook library: they call the file
// formats library (libxlsformats.so, beside this library, by its absolute
// path), loaded with the first workbook read or written, so that a program
// that shows no workbook does not load FreeXL, libarchive and libxlsxwriter.

#include <string>

#include <win/Library.h>

#include "Internal.h"

namespace xls {

namespace {

constexpr const char* kFormatsFile = "libxlsformats.so";
using ReadProc = bool (*)(const std::string&, TWorkbook&, std::string&);
using WriteProc = bool (*)(const std::string&, const std::vector<TSheetWriter>&, std::string&);

struct Formats {
    ReadProc Read = nullptr;
    WriteProc Write = nullptr;
    std::string Error;  // why they are missing
};

const Formats& LoadedFormats() {
    static const Formats formats = [] {
        Formats f;
        // the formats library sits beside this one
        win::HMODULE lib = win::LoadLibraryBeside(reinterpret_cast<const void*>(&LoadedFormats), kFormatsFile);
        if (!lib) {
            f.Error = std::string("无法载入Excel文件格式库：") + win::GetLastErrorText();
            return f;
        }
        f.Read = win::GetProcAddressAs<ReadProc>(lib, "KsXlsReadWorkbook");
        f.Write = win::GetProcAddressAs<WriteProc>(lib, "KsXlsWriteXlsx");
        if (!f.Read || !f.Write) {
            f.Read = nullptr;
            f.Write = nullptr;
            f.Error = std::string("Excel文件格式库不完整：") + kFormatsFile;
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
