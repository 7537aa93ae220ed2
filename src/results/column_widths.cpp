#include "results/column_widths.h"

#include <algorithm>
#include <numeric>

namespace pingfen::results {

std::vector<int> ShareColumnWidths(const std::vector<ColumnNeed>& needs, int available) {
  std::vector<int> widths;
  widths.reserve(needs.size());
  int spare = available;
  for (const ColumnNeed& need : needs) {
    widths.push_back(need.least);
    spare -= need.least;
  }
  if (spare <= 0) return widths;

  // Water-filling, rank by rank: the smallest wants first; each takes at
  // most an even share of what is left to its rank, so wants larger than
  // the share split it evenly.
  std::vector<std::size_t> wanting(needs.size());
  std::iota(wanting.begin(), wanting.end(), std::size_t{0});
  auto want = [&needs](std::size_t c) { return std::max(0, needs[c].one_line - needs[c].least); };
  std::stable_sort(wanting.begin(), wanting.end(), [&](std::size_t a, std::size_t b) {
    if (needs[a].rank != needs[b].rank) return needs[a].rank < needs[b].rank;
    return want(a) < want(b);
  });
  for (std::size_t i = 0; i < wanting.size() && spare > 0; ++i) {
    std::size_t rank_end = i;  // the columns of this rank still to come end here
    while (rank_end < wanting.size() && needs[wanting[rank_end]].rank == needs[wanting[i]].rank) {
      ++rank_end;
    }
    const int share = spare / static_cast<int>(rank_end - i);
    const int given = std::min(want(wanting[i]), share);
    widths[wanting[i]] += given;
    spare -= given;
  }

  std::vector<std::size_t> takers;
  for (std::size_t c = 0; c < needs.size(); ++c) {
    if (needs[c].takes_spare) takers.push_back(c);
  }
  for (std::size_t i = 0; i < takers.size() && spare > 0; ++i) {
    const int share = spare / static_cast<int>(takers.size() - i);
    widths[takers[i]] += share;
    spare -= share;
  }
  return widths;
}

}  // namespace pingfen::results
