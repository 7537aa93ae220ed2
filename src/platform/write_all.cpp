/*
 * Loops over write, advancing the pointer by what was accepted, so a size of 0 succeeds without
 * touching the descriptor.
 */
#include "platform/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace pingfen::platform {

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace pingfen::platform
