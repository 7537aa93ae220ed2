// The alignment of two sequences that --derive compares (paragraphs by
// text, slides' texts): the common prefix and suffix, then Myers' shortest
// edit script over the middle, given up when the two differ by more than
// `max_edits` (each then stands unmatched).
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace pingfen::office {

// One step of the alignment: a matched pair (both set), an element only in
// the first sequence (second = -1) or only in the second (first = -1).
struct Aligned {
  long first = -1, second = -1;
};

// `same(i, j)`: element i of the first sequence equals element j of the
// second. Work is bounded by (n + m) × max_edits comparisons.
std::vector<Aligned> Align(std::size_t n, std::size_t m,
                           const std::function<bool(std::size_t, std::size_t)>& same,
                           std::size_t max_edits);

}  // namespace pingfen::office
