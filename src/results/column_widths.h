// How the results grid shares its width among its shown columns. Each
// column says what its texts need: `least`, the width at which every text is
// still whole when it wraps at each break it allows (a score or a number
// allows none), and `one_line`, the width at which every text fits on one
// line. Nothing here knows fonts: the window measures, this decides.
#pragma once

#include <vector>

namespace pingfen::results {

struct ColumnNeed {
  int least = 0;
  int one_line = 0;          // at least `least`
  int rank = 0;              // lower ranks go on one line before higher ones widen
  bool takes_spare = false;  // widens beyond one line when room is left
};

// Widths for `needs` in `available` pixels. Every column gets its `least`.
// The rest goes rank by rank to the columns that need more to fit on one
// line: within a rank, the smallest needs first, and an even share each
// where not all can be met. Width left when every text is on one line goes
// evenly to the columns that take spare room. When even the least widths do
// not fit, each column keeps its least (the grid scrolls rather than cut a
// text).
std::vector<int> ShareColumnWidths(const std::vector<ColumnNeed>& needs, int available);

}  // namespace pingfen::results
