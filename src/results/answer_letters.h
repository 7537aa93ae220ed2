// Option letters of choice answers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pingfen::results {

// The option letters of a stored choice bitmask: bit 0 is "A", bit 1 "B",
// ..., in ascending order; 0 (and any negative mask) gives "".
std::string MaskToLetters(std::int32_t mask);

// The characters of `text` in ascending byte order.
std::string SortLetters(std::string_view text);

}  // namespace pingfen::results
