#pragma once
// Drives in the manner of GetLogicalDriveStrings / GetDriveType /
// GetDiskFreeSpaceEx. A "drive" is a mount point ("/media/user/USB/"); the
// removable ones are the mounts below /media/ and /run/media/. Tests set the
// list and the free space of a folder in place of the system's answers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace win {

// Mount points of removable drives, each ending in "/".
std::vector<std::string> RemovableDrives();
// Replaces the list (nullopt: the system's again).
void SetRemovableDrives(std::optional<std::vector<std::string>> drives);

// The drive (mount point, ending in "/") that holds path.
std::string DriveOf(const std::string& path);

// Bytes free to the caller on the file system of `path`; false when unknown.
bool DiskFreeSpace(const std::string& path, uint64_t& freeBytes);
// Replaces the answer for every path (nullopt: the system's again).
void SetDiskFreeSpace(std::optional<uint64_t> freeBytes);

}  // namespace win
