// Little-endian integers read from bytes, as Windows and zip formats store
// them. The caller has checked that the bytes are there.
#pragma once

#include <cstdint>

namespace pingfen::textnum {

inline std::uint16_t LittleEndian16(const char* at) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

inline std::uint32_t LittleEndian32(const char* at) {
  return LittleEndian16(at) | static_cast<std::uint32_t>(LittleEndian16(at + 2)) << 16;
}

inline std::uint64_t LittleEndian64(const char* at) {
  return LittleEndian32(at) | static_cast<std::uint64_t>(LittleEndian32(at + 4)) << 32;
}

}  // namespace pingfen::textnum
