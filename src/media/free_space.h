// Free space of the file system that holds a folder, in KB.
#pragma once

#include <sys/statvfs.h>

#include <cstdint>
#include <functional>
#include <string>

namespace pingfen {

// statvfs(2) or a stand-in for tests.
using StatvfsFunction = std::function<int(const char* path, struct statvfs* info)>;

// Free space available to this user in KB (fragment size x available
// blocks / 1024). -1 when the figure does not fit 32 bits or cannot be
// read: the copy is then tried and its own failure reported, rather than a
// full disk claimed that nobody can see.
std::int32_t FreeSpaceKb(const std::string& folder, const StatvfsFunction& statvfs_fn = ::statvfs);

}  // namespace pingfen
