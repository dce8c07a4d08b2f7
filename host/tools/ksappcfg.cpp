// ksappcfg: enciphers a plain service configuration into the ".app" envelope
// that the module's configuration loader reads.
//
//   ksappcfg <application folder> <plain file> <envelope file>
//
// The key is the one the module uses for that application folder: the system
// setting "Security"/"ConfigEnvelopeKey", else the built-in key.

#include <iostream>
#include <string>

#include <modulelib/HostState.h>

#include "frame/FileDES.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: ksappcfg <application folder> <plain file> <envelope file>\n";
        return 2;
    }
    modulelib::host::SetAppPath(argv[1]);
    std::string plain;
    if (!frame::LoadFileText(argv[2], plain) || plain.empty()) {
        std::cerr << "ksappcfg: cannot read " << argv[2] << "\n";
        return 1;
    }
    const std::string envelope = frame::EncryptString(plain, frame::ConfigEnvelopeKey());
    std::string check;
    if (frame::DecryptString(envelope, frame::ConfigEnvelopeKey(), check) != frame::kDesDone || check != plain) {
        std::cerr << "ksappcfg: the envelope does not decipher to the input\n";
        return 1;
    }
    if (!frame::SaveFileText(argv[3], envelope)) {
        std::cerr << "ksappcfg: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
