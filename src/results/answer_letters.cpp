/*
 * Turns choice bitmasks into letters and sorts answer text by byte value.
 */
#include "results/answer_letters.h"

#include <algorithm>

namespace pingfen::results {

std::string MaskToLetters(std::int32_t mask) {
  std::string letters;
  if (mask <= 0) return letters;
  for (int bit = 0; bit < 26; ++bit) {
    // 5 has bits 0 and 2 set and gives "AC".
    if (mask & (std::int32_t{1} << bit)) letters += static_cast<char>('A' + bit);
  }
  return letters;
}

std::string SortLetters(std::string_view text) {
  std::string sorted(text);
  std::sort(sorted.begin(), sorted.end(), [](char a, char b) {
    // Plain char may be signed, which would sort bytes from 0x80 up before ASCII.
    return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
  });
  return sorted;
}

}  // namespace pingfen::results
