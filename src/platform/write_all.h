// The one write loop for a file descriptor the caller opened itself (the
// Linux platform's files, the package extractor's O_NOFOLLOW temporaries).
#pragma once

#include <cstddef>

namespace pingfen::platform {

// Writes every byte, retrying after EINTR and short writes. False on any
// other failure (errno tells which), also when nothing more can be written.
bool WriteAll(int fd, const char* data, std::size_t size);

}  // namespace pingfen::platform
