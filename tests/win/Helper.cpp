// The other process of the tests:
//   exit N                      ends with exit code N
//   sleep MS                    sleeps, then ends with 0
//   args FILE ARG...            writes each ARG on its own line to FILE
//   pwd FILE                    writes the working folder to FILE
//   upper                       copies its standard input to its standard output in capitals
//   shm-read NAME FILE          writes the text at the start of mapping NAME to FILE
//   shm-write NAME TEXT         writes TEXT (with its 0) at the start of mapping NAME
//   shm-leave NAME SIZE         creates mapping NAME, writes "stale", ends without closing it
//   event-set NAME              sets event NAME
//   event-wait NAME MS          waits for event NAME; exit 0 when set, 1 on time-out

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "win/Process.h"
#include "win/SharedMemory.h"

int main(int argc, char** argv) {
    if (argc < 2) return 100;
    std::string cmd = argv[1];
    if (cmd == "exit" && argc == 3) return std::atoi(argv[2]);
    if (cmd == "sleep" && argc == 3) {
        ::usleep(static_cast<useconds_t>(std::atoi(argv[2])) * 1000);
        return 0;
    }
    if (cmd == "args" && argc >= 3) {
        std::ofstream out(argv[2]);
        for (int i = 3; i < argc; ++i) out << argv[i] << "\n";
        return 0;
    }
    if (cmd == "upper" && argc == 2) {
        char c;
        while (::read(0, &c, 1) == 1) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (::write(1, &c, 1) != 1) return 2;
        }
        return 0;
    }
    if (cmd == "pwd" && argc == 3) {
        std::ofstream out(argv[2]);
        out << std::filesystem::current_path().string();
        return 0;
    }
    if (cmd == "shm-read" && argc == 4) {
        auto m = win::OpenFileMapping(win::FILE_MAP_READ, argv[2]);
        if (!m) return 2;
        auto v = win::MapViewOfFile(*m, win::FILE_MAP_READ);
        if (!v) return 3;
        std::ofstream out(argv[3]);
        out << static_cast<const char*>(v->Data());
        return 0;
    }
    if (cmd == "shm-write" && argc == 4) {
        auto m = win::OpenFileMapping(win::FILE_MAP_WRITE, argv[2]);
        if (!m) return 2;
        auto v = win::MapViewOfFile(*m, win::FILE_MAP_WRITE);
        if (!v || v->Size() <= std::strlen(argv[3])) return 3;
        std::memcpy(v->Data(), argv[3], std::strlen(argv[3]) + 1);
        return 0;
    }
    if (cmd == "shm-leave" && argc == 4) {
        auto* m = win::CreateFileMapping(argv[2], win::PAGE_READWRITE, std::strtoull(argv[3], nullptr, 10)).release();
        if (!m) return 2;
        auto* v = win::MapViewOfFile(*m, win::FILE_MAP_WRITE).release();
        if (!v) return 3;
        std::memcpy(v->Data(), "stale", 6);
        ::_exit(0);
    }
    if (cmd == "event-set" && argc == 3) {
        auto e = win::OpenEvent(argv[2]);
        if (!e) return 2;
        return e->Set() ? 0 : 3;
    }
    if (cmd == "event-wait" && argc == 4) {
        auto e = win::OpenEvent(argv[2]);
        if (!e) return 2;
        return e->Wait(static_cast<win::DWORD>(std::atoi(argv[3]))) == win::WAIT_OBJECT_0 ? 0 : 1;
    }
    return 100;
}
