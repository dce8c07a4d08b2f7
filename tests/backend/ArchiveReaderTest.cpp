// The back end loaded by path, as the host loads it, in a program that does
// not link it: its start loads no archive library, and the reader of other
// tools' zips is loaded from beside it with the first such zip, or the
// restore fails with a text that says the reader could not be loaded.

#include <link.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include <servicelib/Restful.h>

#include "ServiceLibLoader.h"

using namespace servicelib;
using rtl::ComPtr;

namespace {

const std::string kApp = "svrlib://qnportal.kestra/KestraApp.svr";
const std::string kRestore = "svrlib://qnportal.kestra/taxCompanyDataBaseRestore.svr";
const std::string kTaxNo = "91450100MA5KTEST01";

// True when a library whose file name holds `part` is loaded in this process.
bool Loaded(const std::string& part) {
    struct Search {
        const std::string* part;
        bool found;
    } s{&part, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name && std::string(info->dlpi_name).find(*s->part) != std::string::npos) s->found = true;
            return 0;
        },
        &s);
    return s.found;
}

// `bytes` bytes of `v`, the lowest first, for each value of `values`.
void PutLE(std::string& out, int bytes, std::initializer_list<uint32_t> values) {
    for (uint32_t v : values)
        for (int k = 0; k < bytes; ++k) out += char((v >> (8 * k)) & 0xFF);
}

// A zip of one deflated entry (what another tool writes; its bytes here are
// no real deflate stream).
std::string DeflatedZip(const std::string& name, const std::string& bytes) {
    const uint32_t packed = uint32_t(bytes.size()), size = packed * 2, nameSize = uint32_t(name.size());
    std::string zip;
    PutLE(zip, 4, {0x04034b50});
    PutLE(zip, 2, {20, 0, 8, 0, 0});  // version, flags, method, time, date
    PutLE(zip, 4, {0, packed, size});  // CRC-32, sizes
    PutLE(zip, 2, {nameSize, 0});
    zip += name + bytes;
    const uint32_t central = uint32_t(zip.size());
    PutLE(zip, 4, {0x02014b50});
    PutLE(zip, 2, {20, 20, 0, 8, 0, 0});  // made by, version, flags, method, time, date
    PutLE(zip, 4, {0, packed, size});
    PutLE(zip, 2, {nameSize, 0, 0, 0, 0});  // name, extra, comment, disk, internal attributes
    PutLE(zip, 4, {0, 0});  // external attributes, local header offset
    zip += name;
    const uint32_t centralSize = uint32_t(zip.size()) - central;
    PutLE(zip, 4, {0x06054b50});
    PutLE(zip, 2, {0, 0, 1, 1});
    PutLE(zip, 4, {centralSize, central});
    PutLE(zip, 2, {0});
    return zip;
}

class ArchiveReader : public svctest::ServiceLibTest {
protected:
    // The back end in the sub-application folder: a link to the built one
    // (its archive reader beside it), or a copy of the file alone.
    void Start(bool alone) {
        namespace fs = std::filesystem;
        if (alone)
            fs::copy_file(fs::path(kstest::LibDir()) / "libkestrabackend.so", kestraDir + "libkestrabackend.so",
                          fs::copy_options::overwrite_existing);
        else
            Link("libkestrabackend.so");
        WriteConfig(R"({"provider":"libkestrabackend.so"})");
        rest = Create<IRestful>("svrlib://servicelib/restful.svr", IID_IRestful);
        ASSERT_TRUE(rest);
        ASSERT_TRUE(rest->Get(kApp, {"type", "0"})->Succeeded());
    }
    // Starts the back end (no archive library loaded yet), then restores
    // from a zip of another tool: with the reader missing the reply says so
    // and no archive library is loaded; beside it, the reader is loaded.
    void RestoreFromAnotherToolsZip(bool alone) {
        Start(alone);
        if (HasFatalFailure()) return;
        EXPECT_FALSE(Loaded("libarchive.so"));
        const std::string zip = app.WriteFile("other.zip", DeflatedZip("Data_" + kTaxNo + ".db", std::string(64, 'x')));
        ComPtr<IRestfulResponse> r = rest->Get(kRestore, {"qysh", kTaxNo, "sourcefile", zip, "BatchAddCompany", "RestoreData"});
        // beside the back end the reader runs: the entry's bytes are no deflate stream
        EXPECT_FALSE(r->Succeeded());
        EXPECT_EQ(r->ErrorText().find("无法载入压缩文件读取库") != std::string::npos, alone) << r->ErrorText();
        EXPECT_EQ(Loaded("libkestraarchive.so"), !alone);
        EXPECT_EQ(Loaded("libarchive.so"), !alone);
        EXPECT_FALSE(app.Exists("data/Data_" + kTaxNo + ".db"));
    }
    void TearDown() override {
        rest.reset();
        ServiceLibTest::TearDown();
    }
    ComPtr<IRestful> rest;
};

// Runs first: nothing in this program has loaded an archive library yet.
TEST_F(ArchiveReader, WithoutItsReaderTheBackEndStartsAndARestoreSaysTheReaderIsMissing) {
    RestoreFromAnotherToolsZip(true);
}

TEST_F(ArchiveReader, TheFirstZipOfAnotherToolLoadsTheReaderBesideTheBackEnd) { RestoreFromAnotherToolsZip(false); }

}  // namespace
