#pragma once
// A fresh application folder per test: created empty under the system's
// temporary folder, removed with the object.

#include <filesystem>
#include <string>

namespace kstest {

class AppFolder {
public:
    AppFolder();
    ~AppFolder();
    AppFolder(const AppFolder&) = delete;
    AppFolder& operator=(const AppFolder&) = delete;

    // The folder, with "/" at the end as the host reports application folders.
    std::string Path() const;
    const std::filesystem::path& Dir() const { return dir_; }

    // Writes a file below the folder (creating its folders) and returns its full path.
    std::string WriteFile(const std::string& relative, const std::string& content) const;
    std::string ReadFile(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

private:
    std::filesystem::path dir_;
};

// The whole content of a file ("" when it cannot be read).
std::string ReadWholeFile(const std::string& path);

// Folders of the build, for tests that load built libraries.
std::string BuildDir();   // KS_BUILD_DIR, set by CTest
std::string LibDir();     // BuildDir() + "/lib"
std::string SourceDir();  // KS_SOURCE_DIR, set by CTest

}  // namespace kstest
