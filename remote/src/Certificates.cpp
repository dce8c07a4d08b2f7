#include "ksremote/Certificates.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace ksremote {

namespace {

struct KeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct CertFree { void operator()(X509* c) const { X509_free(c); } };
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

Key NewKey() {
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    Check(key != nullptr, "key generation");
    return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for `subject` with `key`, signed by issuerKey (issuer null:
// self-signed). Authorities may sign others; leaf certificates name hosts.
Cert NewCert(const std::string& subject, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, bool authority,
             const char* altNames, long serial) {
    Cert cert(X509_new());
    Check(cert != nullptr, "certificate");
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7 * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(subject.c_str()),
                               -1, -1, 0);
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : cert.get();
    if (authority) {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        AddExtension(cert.get(), signer, NID_subject_alt_name, altNames);
    }
    AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    Check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing");
    return cert;
}

void WritePem(const std::string& file, X509* cert) {
    FILE* f = std::fopen(file.c_str(), "wb");
    Check(f != nullptr, "writing a certificate");
    const bool ok = PEM_write_X509(f, cert) == 1;
    std::fclose(f);
    Check(ok, "writing a certificate");
}

void WritePem(const std::string& file, EVP_PKEY* key) {
    FILE* f = std::fopen(file.c_str(), "wb");
    Check(f != nullptr, "writing a key");
    const bool ok = PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(f);
    Check(ok, "writing a key");
}

TlsFiles WritePair(const std::string& folder, const std::string& base, X509* cert, EVP_PKEY* key) {
    TlsFiles files{folder + "/" + base + ".pem", folder + "/" + base + ".key"};
    WritePem(files.CertFile, cert);
    WritePem(files.KeyFile, key);
    return files;
}

}  // namespace

LoopbackCertificates MakeLoopbackCertificates(const std::string& folder) {
    const char* loopback = "IP:127.0.0.1,DNS:localhost";
    LoopbackCertificates out;
    Key caKey = NewKey();
    Cert ca = NewCert("Loopback Test Authority", caKey.get(), nullptr, nullptr, true, nullptr, 1);
    out.CaFile = folder + "/ca.pem";
    WritePem(out.CaFile, ca.get());

    Key serverKey = NewKey();
    Cert server = NewCert("127.0.0.1", serverKey.get(), ca.get(), caKey.get(), false, loopback, 2);
    out.Server = WritePair(folder, "server", server.get(), serverKey.get());

    Key otherKey = NewKey();
    Cert untrusted = NewCert("127.0.0.1", otherKey.get(), nullptr, nullptr, false, loopback, 3);
    out.Untrusted = WritePair(folder, "untrusted", untrusted.get(), otherKey.get());

    Cert wrongHost = NewCert("other.invalid", serverKey.get(), ca.get(), caKey.get(), false, "DNS:other.invalid", 4);
    out.WrongHost = WritePair(folder, "wronghost", wrongHost.get(), serverKey.get());
    return out;
}

RsaKeyPair MakeRsaKeyPair(int bits) {
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(bits)));
    Check(key != nullptr, "RSA key generation");
    RsaKeyPair pair;
    std::unique_ptr<BIO, decltype(&BIO_free)> priv(BIO_new(BIO_s_mem()), &BIO_free);
    Check(priv && PEM_write_bio_PrivateKey(priv.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "RSA private key");
    char* data = nullptr;
    long len = BIO_get_mem_data(priv.get(), &data);
    pair.PrivatePem.assign(data, static_cast<std::size_t>(len));
    unsigned char* der = nullptr;
    const int derLen = i2d_PUBKEY(key.get(), &der);
    Check(derLen > 0, "RSA public key");
    std::string b64(4 * ((static_cast<std::size_t>(derLen) + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), der, derLen);
    OPENSSL_free(der);
    b64.resize(static_cast<std::size_t>(n));
    pair.PublicBase64 = b64;
    return pair;
}

bool RsaDecryptPkcs1(const std::string& privatePem, const std::string& base64, std::string& plain) {
    plain.clear();
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(privatePem.data(), static_cast<int>(privatePem.size())),
                                                  &BIO_free);
    if (!bio) return false;
    Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key || base64.empty()) return false;
    std::string bytes(base64.size(), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                  reinterpret_cast<const unsigned char*>(base64.data()), static_cast<int>(base64.size()));
    if (n <= 0) return false;
    std::size_t len = static_cast<std::size_t>(n);
    for (std::size_t i = base64.size(); i > 0 && base64[i - 1] == '='; --i) --len;  // padding counted by DecodeBlock
    bytes.resize(len);
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key.get(), nullptr),
                                                                    &EVP_PKEY_CTX_free);
    std::size_t outLen = 0;
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_decrypt(ctx.get(), nullptr, &outLen, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1)
        return false;
    plain.assign(outLen, '\0');
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &outLen,
                         reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1) {
        plain.clear();
        return false;
    }
    plain.resize(outLen);
    return true;
}

}  // namespace ksremote
