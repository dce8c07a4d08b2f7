#include "support/Loopback.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace kstest {

namespace {

struct CertificateFolder {
    std::string dir;
    ksremote::LoopbackCertificates certs;
    CertificateFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kscerts-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for test certificates");
        dir = pattern;
        certs = ksremote::MakeLoopbackCertificates(dir);
    }
    ~CertificateFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

const ksremote::LoopbackCertificates& Certificates() {
    static CertificateFolder folder;
    return folder.certs;
}

}  // namespace kstest
