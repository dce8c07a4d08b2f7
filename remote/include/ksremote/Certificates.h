#pragma once
// Throw-away certificates for loopback HTTPS servers, made at run time: a
// certificate authority of its own, a server certificate that it signs for
// 127.0.0.1 and localhost, and a self-signed certificate that no client
// trusts. Nothing is kept beyond the folder they are written to.

#include <string>

#include "ksremote/LoopbackServer.h"

namespace ksremote {

struct LoopbackCertificates {
    std::string CaFile;         // the authority's certificate (PEM): what clients trust
    TlsFiles Server;            // signed by the authority, valid for 127.0.0.1 and localhost
    TlsFiles Untrusted;         // self-signed for 127.0.0.1 and localhost
    TlsFiles WrongHost;         // signed by the authority for another host name only
};

// Writes the files into `folder` (which must exist). Throws std::runtime_error
// when OpenSSL fails.
LoopbackCertificates MakeLoopbackCertificates(const std::string& folder);

// A throw-away RSA key pair of `bits` bits: the private key as PEM and the
// public key as the Base64 body of its DER form (as web sites hand it out).
struct RsaKeyPair {
    std::string PrivatePem;
    std::string PublicBase64;
};
RsaKeyPair MakeRsaKeyPair(int bits = 2048);

// Deciphers Base64 text enciphered with RSA, PKCS#1 v1.5 padding, under the
// pair's public key; false when it does not decipher.
bool RsaDecryptPkcs1(const std::string& privatePem, const std::string& base64, std::string& plain);

}  // namespace ksremote
