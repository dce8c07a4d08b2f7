#pragma once
// Paths written the Windows way ("configs\CompanyWidth.ini", "Data\",
// a trailing "\" for folders) used on a Unix file system. Every routine
// here takes "\" as a path delimiter and gives paths with "/".

#include <string>

namespace win {

constexpr char PathDelim = '/';

// "\" becomes "/".
std::string ToUnixPath(const std::string& path);

// a + "/" + b with one delimiter between them; an empty side gives the other.
std::string JoinPath(const std::string& a, const std::string& b);

std::string IncludeTrailingPathDelimiter(const std::string& path);
std::string ExcludeTrailingPathDelimiter(const std::string& path);  // "/" stays "/"

std::string ExtractFileName(const std::string& path);  // "a/b.txt" -> "b.txt"
std::string ExtractFilePath(const std::string& path);  // "a/b.txt" -> "a/"
std::string ExtractFileDir(const std::string& path);   // "a/b.txt" -> "a"
std::string ExtractFileExt(const std::string& path);   // "a/b.tar.gz" -> ".gz"; none -> ""
// Replaces (or adds) the extension; `ext` includes its dot, "" removes it.
std::string ChangeFileExt(const std::string& path, const std::string& ext);

bool FileExists(const std::string& path);       // an existing file that is not a folder
bool DirectoryExists(const std::string& path);
// Creates the folder and its missing parents; true when it exists afterwards.
bool ForceDirectories(const std::string& path);

// Resolves `relative` against `base` on disk without regard to the case of
// ASCII letters: "configs\CompanyWidth.ini" under a base that holds
// "Configs/companywidth.ini" gives ".../Configs/companywidth.ini". An exact
// spelling wins over other spellings; from the first part that does not exist
// on, the given spelling is kept, so that the result can be created. "." parts
// are dropped and ".." drops the part before it. `base` is taken as it is. An absolute `relative` is resolved
// from "/". A trailing delimiter of `relative` is kept.
std::string ResolvePath(const std::string& base, const std::string& relative);

// True when `path` lies strictly inside `folder`: both absolute, compared
// part by part after "." and ".." are resolved. With `followLinks` symbolic
// links are followed first, so a link inside the folder that points out of it
// does not count as inside.
bool IsPathInside(const std::string& path, const std::string& folder, bool followLinks = false);

// The folder that stands for the system drive (the drive of the Windows
// system directory, "C:\\"): the environment's KS_SYSTEM_DRIVE when set, else
// "/". Ends with "/".
std::string SystemDrive();

}  // namespace win
