// The settings-file reader on any file: every section and key it lists can
// be read, and nothing crashes.

#include <unistd.h>

#include <rtl/Classes.h>
#include <rtl/IniFiles.h>

#include "FuzzSupport.h"

namespace {
// The path is made once per process and reused by later inputs; mkstemp's unique name keeps
// parallel fuzz processes off each other's file.
std::string FilePath() {
    static std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/ks-fuzz-ini-XXXXXX";
        // mkstemp replaces the X's inside p itself and creates the file; only the name is needed
        // afterwards.
        int fd = mkstemp(p.data());
        if (fd >= 0) close(fd);
        return p;
    }();
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = FilePath();
    // "wb" truncates, so nothing of a longer earlier input remains.
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        // Closing flushes the bytes before the reader opens the same path.
        std::fclose(f);
    } else {
        return 0;
    }
    rtl::TIniFile ini(path);
    rtl::TStringList sections;
    ini.ReadSections(sections);
    for (int s = 0; s < sections.Count(); ++s) {
        const std::string& sec = sections.Strings(s);
        FUZZ_CHECK(ini.SectionExists(sec));
        rtl::TStringList keys, values;
        ini.ReadSection(sec, keys);
        ini.ReadSectionValues(sec, values);
        for (int k = 0; k < keys.Count(); ++k) {
            FUZZ_CHECK(ini.ValueExists(sec, keys.Strings(k)));
            // The results are dropped: whatever the value's text, these three reads only have to
            // return.
            ini.ReadString(sec, keys.Strings(k), "");
            ini.ReadInteger(sec, keys.Strings(k), 0);
            ini.ReadFloat(sec, keys.Strings(k), 0);
        }
    }
    return 0;
}
