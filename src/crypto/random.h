// Random bytes from the kernel's generator (getrandom(2)), for salts and
// nonces.
#pragma once

#include <cstddef>

namespace pingfen::crypto {

// Fills `size` bytes at `out`; false (errno set) when the kernel gives none.
[[nodiscard]] bool RandomBytes(unsigned char* out, std::size_t size);

}  // namespace pingfen::crypto
