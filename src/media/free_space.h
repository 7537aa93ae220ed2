// Free space of the file system that holds a folder, in KB.
#pragma once

#include <cstdint>
#include <string>

namespace pingfen::platform {
class Volumes;
}

namespace pingfen::media {

// Free space available to this user in KB (Volumes::FreeSpaceBytes / 1024).
// -1 when the figure does not fit 32 bits or cannot be read: the copy is
// then tried and its own failure reported, rather than a full disk claimed
// that nobody can see.
std::int32_t FreeSpaceKb(const platform::Volumes& volumes, const std::string& folder);

}  // namespace pingfen::media
