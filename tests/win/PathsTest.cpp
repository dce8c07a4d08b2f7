// Path helpers and case-insensitive resolution against the disk.

#include <gtest/gtest.h>

#include "support/AppFolder.h"
#include "win/Paths.h"

using namespace win;

TEST(Paths, NameParts) {
    struct Case { std::string path, name, dir, file_path, ext; } cases[] = {
        {"configs\\CompanyWidth.ini", "CompanyWidth.ini", "configs", "configs/", ".ini"},
        {"/a/b.tar.gz", "b.tar.gz", "/a", "/a/", ".gz"},
        {"/a.b/c", "c", "/a.b", "/a.b/", ""},
        {"plain", "plain", "", "", ""},
        {"Data\\", "", "Data", "Data/", ""},
        {"/x", "x", "/", "/", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFileDir(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtractFilePath(c.path), c.file_path) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    }
    EXPECT_EQ(ChangeFileExt("a\\b.xls", ".xlsx"), "a/b.xlsx");
    EXPECT_EQ(ChangeFileExt("/a.b/c", ".txt"), "/a.b/c.txt");
    EXPECT_EQ(ChangeFileExt("c.txt", ""), "c");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a\\b"), "a/b/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a/b/"), "a/b/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("a\\b\\"), "a/b");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    EXPECT_EQ(JoinPath("/app/", "\\Configs\\x.ini"), "/app/Configs/x.ini");
    EXPECT_EQ(JoinPath("/app", "x"), "/app/x");
    EXPECT_EQ(JoinPath("", "x"), "x");
}

TEST(Paths, ExistenceAndForceDirectories) {
    kstest::AppFolder app;
    app.WriteFile("f.txt", "x");
    EXPECT_TRUE(FileExists(app.Path() + "f.txt"));
    EXPECT_FALSE(FileExists(app.Path()));
    EXPECT_TRUE(DirectoryExists(app.Path()));
    EXPECT_FALSE(DirectoryExists(app.Path() + "f.txt"));
    EXPECT_TRUE(ForceDirectories(app.Path() + "a\\b\\c\\"));
    EXPECT_TRUE(DirectoryExists(app.Path() + "a/b/c"));
    EXPECT_FALSE(ForceDirectories(app.Path() + "f.txt/sub"));
}

TEST(Paths, ResolveFindsExistingPartsWithoutRegardToCase) {
    kstest::AppFolder app;
    app.WriteFile("Configs/companywidth.ini", "");
    app.WriteFile("Data/Sub/x.db", "");
    app.WriteFile("both/Name.txt", "");
    app.WriteFile("both/name.txt", "");
    const std::string b = app.Path();
    struct Case { std::string rel, want; } cases[] = {
        {"configs\\CompanyWidth.ini", b + "Configs/companywidth.ini"},
        {"CONFIGS/COMPANYWIDTH.INI", b + "Configs/companywidth.ini"},
        {"data\\", b + "Data/"},
        {"data\\sub\\X.DB", b + "Data/Sub/x.db"},
        {"data\\new\\file.txt", b + "Data/new/file.txt"},   // missing part keeps its spelling
        {"Missing\\Data\\x", b + "Missing/Data/x"},         // and so does everything after it
        {"both\\name.txt", b + "both/name.txt"},            // the exact spelling wins
        {"both\\NAME.TXT", b + "both/Name.txt"},            // otherwise the first by name
        {".\\configs\\.\\companywidth.ini", b + "Configs/companywidth.ini"},
        {"", b.substr(0, b.size() - 1)},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolvePath(b, c.rel), c.want) << c.rel;
    EXPECT_EQ(ResolvePath(b + "Data", "..\\configs"), b + "Configs");
    EXPECT_EQ(ResolvePath(b, "\\"), "/");
}

TEST(Paths, IsPathInside) {
    kstest::AppFolder app;
    app.WriteFile("lib/a.so", "");
    const std::string b = app.Path();
    std::filesystem::create_directory_symlink("/usr", app.Dir() / "out");
    struct Case { std::string path; bool lexical, followed; } cases[] = {
        {b + "lib/a.so", true, true},
        {b + "lib", true, true},                 // a direct child
        {b + "lib/../lib/a.so", true, true},
        {b + "../x.so", false, false},
        {b, false, false},                      // the folder itself is not inside it
        {b.substr(0, b.size() - 1) + "x/a.so", false, false},  // a sibling sharing the prefix
        {"lib/a.so", false, false},              // relative paths never count
        {b + "out/lib/x.so", true, false},       // a link leading out of the folder
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPathInside(c.path, b), c.lexical) << c.path;
        EXPECT_EQ(IsPathInside(c.path, b, true), c.followed) << c.path;
    }
}
