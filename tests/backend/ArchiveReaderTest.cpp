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

void Put16(std::string& out, uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, uint16_t(v & 0xFFFF));
    Put16(out, uint16_t(v >> 16));
}

// A zip of one deflated entry (what another tool writes; its bytes here are
// no real deflate stream).
std::string DeflatedZip(const std::string& name, const std::string& bytes) {
    std::string zip;
    Put32(zip, 0x04034b50);
    for (uint16_t v : {20, 0, 8, 0, 0}) Put16(zip, v);  // version, flags, method, time, date
    for (uint32_t v : {0u, uint32_t(bytes.size()), uint32_t(bytes.size() * 2)}) Put32(zip, v);
    Put16(zip, uint16_t(name.size()));
    Put16(zip, 0);
    zip += name + bytes;
    const uint32_t central = uint32_t(zip.size());
    Put32(zip, 0x02014b50);
    for (uint16_t v : {20, 20, 0, 8, 0, 0}) Put16(zip, v);  // made by, version, flags, method, time, date
    for (uint32_t v : {0u, uint32_t(bytes.size()), uint32_t(bytes.size() * 2)}) Put32(zip, v);
    for (uint16_t v : {uint16_t(name.size()), uint16_t(0), uint16_t(0), uint16_t(0), uint16_t(0)}) Put16(zip, v);
    Put32(zip, 0);  // external attributes
    Put32(zip, 0);  // local header offset
    zip += name;
    const uint32_t centralSize = uint32_t(zip.size()) - central;
    Put32(zip, 0x06054b50);
    for (uint16_t v : {0, 0, 1, 1}) Put16(zip, v);
    Put32(zip, centralSize);
    Put32(zip, central);
    Put16(zip, 0);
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
    // A restore from a zip of another tool.
    ComPtr<IRestfulResponse> Restore() {
        const std::string zip = app.WriteFile("other.zip", DeflatedZip("Data_" + kTaxNo + ".db", std::string(64, 'x')));
        return rest->Get(kRestore, {"qysh", kTaxNo, "sourcefile", zip, "BatchAddCompany", "RestoreData"});
    }
    void TearDown() override {
        rest.reset();
        ServiceLibTest::TearDown();
    }
    ComPtr<IRestful> rest;
};

// Runs first: nothing in this program has loaded an archive library yet.
TEST_F(ArchiveReader, WithoutItsReaderTheBackEndStartsAndARestoreSaysTheReaderIsMissing) {
    Start(true);
    EXPECT_FALSE(Loaded("libarchive.so"));
    ComPtr<IRestfulResponse> r = Restore();
    EXPECT_FALSE(r->Succeeded());
    EXPECT_NE(r->ErrorText().find("无法载入压缩文件读取库"), std::string::npos) << r->ErrorText();
    EXPECT_FALSE(Loaded("libkestraarchive.so"));
    EXPECT_FALSE(Loaded("libarchive.so"));
    EXPECT_FALSE(app.Exists("data/Data_" + kTaxNo + ".db"));
}

TEST_F(ArchiveReader, TheFirstZipOfAnotherToolLoadsTheReaderBesideTheBackEnd) {
    Start(false);
    ComPtr<IRestfulResponse> r = Restore();
    // the reader ran: the entry's bytes are no deflate stream
    EXPECT_FALSE(r->Succeeded());
    EXPECT_EQ(r->ErrorText().find("无法载入压缩文件读取库"), std::string::npos) << r->ErrorText();
    EXPECT_TRUE(Loaded("libkestraarchive.so"));
    EXPECT_TRUE(Loaded("libarchive.so"));
    EXPECT_FALSE(app.Exists("data/Data_" + kTaxNo + ".db"));
}

}  // namespace
