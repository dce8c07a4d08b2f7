// ksdemodb: makes the back end's demo database by opening the back end once
// (it seeds a new database with its demo data) and closing it again. The
// demo agency starts without an account, so that the registration wizard is
// what the demo offers first.
//
//   ksdemodb <back end library> <application folder> <database file>

#include <dlfcn.h>

#include <iostream>
#include <string>

#include <servicelib/Provider.h>

namespace {

std::string JsonText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: ksdemodb <back end library> <application folder> <database file>\n";
        return 2;
    }
    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::cerr << "ksdemodb: " << dlerror() << "\n";
        return 1;
    }
    auto open = reinterpret_cast<KsProviderOpenFn>(dlsym(lib, KS_PROVIDER_OPEN));
    auto close = reinterpret_cast<KsProviderCloseFn>(dlsym(lib, KS_PROVIDER_CLOSE));
    if (!open) {
        std::cerr << "ksdemodb: the back end has no " << KS_PROVIDER_OPEN << "\n";
        return 1;
    }
    const std::string settings = "{\"appPath\":" + JsonText(argv[2]) + ",\"basePath\":" + JsonText(argv[2]) +
                                 ",\"database\":" + JsonText(argv[3]) + ",\"agencyRegistered\":false}";
    const int rc = open(settings.c_str());
    if (close) close();
    dlclose(lib);
    if (rc != 0) {
        std::cerr << "ksdemodb: the back end did not open the database (" << rc << ")\n";
        return 1;
    }
    return 0;
}
