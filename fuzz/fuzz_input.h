// Splits one fuzz input into a few texts at NUL bytes, so that a target can
// feed a parser that takes more than one outside text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pingfen::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The pieces between NUL bytes; always `count` pieces, missing ones empty.
inline std::vector<std::string> Pieces(std::string_view input, std::size_t count) {
  std::vector<std::string> pieces;
  while (pieces.size() + 1 < count) {
    std::size_t nul = input.find('\0');
    if (nul == std::string_view::npos) break;
    pieces.emplace_back(input.substr(0, nul));
    input.remove_prefix(nul + 1);
  }
  pieces.emplace_back(input);
  pieces.resize(count);
  return pieces;
}

}  // namespace pingfen::fuzz
