/*
 * Aligns two sequences by index, seeing their elements only through the caller's `same`. Align
 * strips the common head and tail, hands the middle to ShortestEdits and appends the tail again,
 * so the result runs in order through both sequences. ShortestEdits searches forward round by
 * round, then walks the saved rounds backwards to recover the steps.
 */
#include "office/derive_diff.h"

#include <algorithm>

namespace pingfen::office {
namespace {

// Myers' greedy algorithm: the furthest reaching path on each diagonal k
// (x - y) after d edits, every round kept to trace the path back.
bool ShortestEdits(long n, long m, const std::function<bool(std::size_t, std::size_t)>& same,
                   long offset_a, long offset_b, long max_edits, std::vector<Aligned>* out) {
  const long span = n + m;
  std::vector<std::vector<long>> rounds;
  // Diagonals run from -span to span with a spare slot on each side. Even two empty middles need
  // it: round 0 reads diagonal 1, which is index 2 of 3.
  std::vector<long> v(static_cast<std::size_t>(2 * span + 3), 0);
  auto at = [&](std::vector<long>& vec, long k) -> long& {
    return vec[static_cast<std::size_t>(k + span + 1)];
  };
  long found = -1;
  for (long d = 0; d <= std::min(span, max_edits) && found < 0; ++d) {
    // After d edits only diagonals of d's parity can be reached. The neighbours k - 1 and k + 1
    // therefore still hold the previous round's values, and one array is enough.
    for (long k = -d; k <= d; k += 2) {
      long x =
          (k == -d || (k != d && at(v, k - 1) < at(v, k + 1))) ? at(v, k + 1) : at(v, k - 1) + 1;
      long y = x - k;
      while (x < n && y < m &&
             same(static_cast<std::size_t>(offset_a + x), static_cast<std::size_t>(offset_b + y))) {
        ++x;
        ++y;
      }
      at(v, k) = x;
      if (x >= n && y >= m) {
        found = d;
        break;
      }
    }
    // Only the diagonals reachable in d edits, so rounds cost O(d²).
    rounds.emplace_back(v.begin() + (span + 1 - d), v.begin() + (span + 2 + d));
  }
  if (found < 0) return false;
  // Back from the end: each round says which diagonal the path came from.
  std::vector<Aligned> steps;
  long x = n, y = m;
  for (long d = found; d > 0; --d) {
    const std::vector<long>& round = rounds[static_cast<std::size_t>(d - 1)];
    // Round d - 1 was saved from diagonal -(d - 1) on, so that diagonal sits at index 0.
    auto before = [&](long diagonal) { return round[static_cast<std::size_t>(diagonal + d - 1)]; };
    const long k = x - y;
    // Has to repeat the forward choice exactly, ties included, or the walk leaves the path that
    // was found.
    const bool down = k == -d || (k != d && before(k - 1) < before(k + 1));
    const long prev_k = down ? k + 1 : k - 1;
    const long prev_x = before(prev_k), prev_y = prev_x - prev_k;
    // Going backwards, the matches that followed the edit come off first, then the edit itself.
    while (x > prev_x && y > prev_y) {
      --x;
      --y;
      steps.push_back({offset_a + x, offset_b + y});
    }
    if (down) {
      --y;
      steps.push_back({-1, offset_b + y});
    } else {
      --x;
      steps.push_back({offset_a + x, -1});
    }
  }
  // What is left is round 0, the matches before any edit.
  while (x > 0 && y > 0) {
    --x;
    --y;
    steps.push_back({offset_a + x, offset_b + y});
  }
  std::reverse(steps.begin(), steps.end());
  out->insert(out->end(), steps.begin(), steps.end());
  return true;
}

}  // namespace

// Example: A B C against A X C has head 1 and tail 1, leaving B against X. That takes two edits,
// and the result is (0,0), (1,-1), (-1,1), (2,2), the removal before the insertion.
std::vector<Aligned> Align(std::size_t n, std::size_t m,
                           const std::function<bool(std::size_t, std::size_t)>& same,
                           std::size_t max_edits) {
  std::vector<Aligned> result;
  std::size_t head = 0;
  while (head < n && head < m && same(head, head)) ++head;
  // Limited to what the head left over, so no element is paired twice: "aa" against "a" gives head
  // 1 and tail 0.
  std::size_t tail = 0;
  while (tail < n - head && tail < m - head && same(n - 1 - tail, m - 1 - tail)) ++tail;
  for (std::size_t i = 0; i < head; ++i)
    result.push_back({static_cast<long>(i), static_cast<long>(i)});
  const long a = static_cast<long>(n - head - tail), b = static_cast<long>(m - head - tail);
  // On failure ShortestEdits has added nothing to the result, so the fallback can fill in the
  // whole middle.
  if (!ShortestEdits(a, b, same, static_cast<long>(head), static_cast<long>(head),
                     static_cast<long>(max_edits), &result)) {
    // Too different to align: the middles stand unmatched.
    for (long i = 0; i < a; ++i) result.push_back({static_cast<long>(head) + i, -1});
    for (long j = 0; j < b; ++j) result.push_back({-1, static_cast<long>(head) + j});
  }
  for (std::size_t i = 0; i < tail; ++i) {
    result.push_back({static_cast<long>(n - tail + i), static_cast<long>(m - tail + i)});
  }
  return result;
}

}  // namespace pingfen::office
