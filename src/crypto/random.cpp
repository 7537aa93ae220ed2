#include "crypto/random.h"

#include <sys/random.h>

#include <cerrno>

namespace pingfen::crypto {

bool RandomBytes(unsigned char* out, std::size_t size) {
  while (size > 0) {
    // Blocks only until the generator is first seeded, as OpenSSL's did.
    const ssize_t n = ::getrandom(out, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace pingfen::crypto
