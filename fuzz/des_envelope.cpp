// The DES envelope: deciphering any text, and a round trip of any text.
// Input: a key, a NUL, the data.

#include "frame/FileDES.h"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string key, body;
    fuzz::SplitAtNul(fuzz::Text(data, size), key, body);

    std::string plain;
    int rc = frame::DecryptString(body, key, plain);
    FUZZ_CHECK(rc != frame::kDesDone || plain.size() + 32 == body.size());

    FUZZ_CHECK(frame::DesCryptBytes(frame::DesCryptBytes(body, key, frame::kDesEncrypt), key, frame::kDesDecrypt) == body);
    if (!body.empty()) {
        std::string back;
        FUZZ_CHECK(frame::DecryptString(frame::EncryptString(body, key), key, back) == frame::kDesDone);
        FUZZ_CHECK(back == body);
    }
    return 0;
}
