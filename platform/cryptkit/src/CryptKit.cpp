#include <cryptkit/CryptKit.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include <openssl/evp.h>

#define KS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

struct MdCtx {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~MdCtx() { EVP_MD_CTX_free(ctx); }
};

}  // namespace

KS_EXPORT int Qlix_DigestFile(const char* fileName, unsigned char* out, int* outLen, int algorithm) {
    if (algorithm != cryptkit::kAlgorithmSha1) return 1;
    if (!out || !outLen || *outLen < 20) return 2;
    if (!fileName) return 3;
    Fd file{::open(fileName, O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return 3;
    ::posix_fadvise(file.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    MdCtx md;
    if (!md.ctx || EVP_DigestInit_ex(md.ctx, EVP_sha1(), nullptr) != 1) return 3;
    std::vector<unsigned char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer.data(), buffer.size());
        if (n < 0) return 3;
        if (n == 0) break;
        if (EVP_DigestUpdate(md.ctx, buffer.data(), size_t(n)) != 1) return 3;
    }
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(md.ctx, out, &len) != 1) return 3;
    *outLen = int(len);
    return 0;
}
