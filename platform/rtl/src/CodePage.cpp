#include "rtl/CodePage.h"

#include <cerrno>
#include <iconv.h>

namespace rtl {

namespace {

// One conversion descriptor per direction and thread (iconv_t is not thread-safe).
class Converter {
public:
    Converter(const char* to, const char* from, const char* fallbackFrom, const char* fallbackTo) {
        cd_ = iconv_open(to, from);
        if (cd_ == reinterpret_cast<iconv_t>(-1)) cd_ = iconv_open(fallbackTo, fallbackFrom);
    }
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

iconv_t GbkToUtf8Cd() {
    thread_local Converter c("UTF-8", "CP936", "GBK", "UTF-8");
    return c.ok() ? c.get() : reinterpret_cast<iconv_t>(-1);
}
iconv_t Utf8ToGbkCd() {
    thread_local Converter c("CP936", "UTF-8", "UTF-8", "GBK");
    return c.ok() ? c.get() : reinterpret_cast<iconv_t>(-1);
}

// Bytes of the well-formed UTF-8 character at p (1 for a byte that starts none).
std::size_t CharBytes(const char* p, const char* end) {
    uint32_t cp;
    const std::size_t n = DecodeUtf8(p, end, cp);
    return n ? n : 1;
}

// Converts with iconv; an input sequence that cannot be converted becomes '?'
// and `skip(pos)` bytes of input are passed over.
template <class Skip>
std::string Convert(iconv_t cd, const std::string& in, Skip skip) {
    if (in.empty()) return {};
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter: keep ASCII, replace everything else.
        std::string out;
        for (unsigned char c : in) out += c < 0x80 ? static_cast<char>(c) : '?';
        return out;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(in.size() * 3 / 2 + 16);
    char buf[4096];
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, dst - buf);
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: one bad (or truncated) character.
        out += '?';
        std::size_t n = skip(reinterpret_cast<unsigned char*>(src), srcLeft);
        if (n == 0 || n > srcLeft) n = srcLeft < 1 ? srcLeft : 1;
        src += n;
        srcLeft -= n;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state (none for these encodings, but harmless).
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, dst - buf);
    return out;
}

}  // namespace

std::string GbkToUtf8(const std::string& gbk) {
    return Convert(GbkToUtf8Cd(), gbk, [](const unsigned char*, std::size_t) { return std::size_t{1}; });
}

std::string Utf8ToGbk(const std::string& utf8) {
    return Convert(Utf8ToGbkCd(), utf8, [](const unsigned char* p, std::size_t left) {
        // A well-formed character GBK lacks is skipped whole; a broken one byte by byte.
        const char* c = reinterpret_cast<const char*>(p);
        return CharBytes(c, c + left);
    });
}

std::string CutGbkToBytes(const std::string& gbk, std::size_t capacity) {
    std::size_t i = 0;
    while (i < gbk.size()) {
        unsigned char c = static_cast<unsigned char>(gbk[i]);
        std::size_t n = (c >= 0x81 && c <= 0xFE && i + 1 < gbk.size()) ? 2 : 1;
        if (i + n > capacity) break;
        i += n;
    }
    return gbk.substr(0, i);
}

std::string CutUtf8ToGbkBytes(const std::string& utf8, std::size_t capacity) {
    std::size_t used = 0, i = 0;
    while (i < utf8.size()) {
        const std::size_t n = CharBytes(utf8.data() + i, utf8.data() + utf8.size());
        std::size_t bytes = n == 1 ? 1 : Utf8ToGbk(utf8.substr(i, n)).size();
        if (used + bytes > capacity) break;
        used += bytes;
        i += n;
    }
    return utf8.substr(0, i);
}

bool IsValidUtf8(const std::string& bytes) {
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    uint32_t cp;
    while (p < end) {
        std::size_t n = DecodeUtf8(p, end, cp);
        if (!n) return false;
        p += n;
    }
    return true;
}

bool HasUtf8Bom(const std::string& bytes) {
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
           static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF;
}

}  // namespace rtl
