#include "results/column_widths.h"

#include <gtest/gtest.h>

namespace pingfen::results {
namespace {

// Columns as the results grid has them: three that never wrap (number,
// full score, earned score), the type name, the two answers.
TEST(ShareColumnWidths, LeastFirstThenSmallestWantsThenSpare) {
  const std::vector<ColumnNeed> grid = {{30, 30}, {40, 40},           {60, 60},
                                        {50, 80}, {50, 150, 0, true}, {60, 200, 0, true}};
  const struct {
    int available;
    std::vector<int> widths;
  } cases[] = {
      // Every text on one line; the spare goes to the answers, evenly.
      {600, {30, 40, 60, 80, 170, 220}},
      {560, {30, 40, 60, 80, 150, 200}},
      // The type name (30 short) is whole on one line; the answers share.
      {400, {30, 40, 60, 80, 90, 100}},
      // Too little for the type's 30: everyone wanting more shares evenly.
      {320, {30, 40, 60, 60, 60, 70}},
      // Exactly the least widths, and less: nothing is narrower than its
      // least (the grid scrolls).
      {290, {30, 40, 60, 50, 50, 60}},
      {200, {30, 40, 60, 50, 50, 60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.available);
    const std::vector<int> widths = ShareColumnWidths(grid, c.available);
    EXPECT_EQ(widths, c.widths);
    int sum = 0;
    for (int w : widths) sum += w;
    if (c.available >= 290) {
      EXPECT_EQ(sum, c.available);
    }
  }
}

// The type name ranks before the answers: it is on one line before they
// widen, and the answers share what it leaves.
TEST(ShareColumnWidths, LowerRankOnOneLineFirst) {
  const std::vector<ColumnNeed> grid = {
      {30, 30}, {50, 90, 0}, {50, 150, 1, true}, {60, 200, 1, true}};
  const struct {
    int available;
    std::vector<int> widths;
  } cases[] = {
      {220, {30, 80, 50, 60}},    // 30 more, not the 40 the type needs
      {270, {30, 90, 70, 80}},    // whole; the answers share the 20 left
      {500, {30, 90, 165, 215}},  // both answers on one line, 30 to spare
      {600, {30, 90, 215, 265}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.available);
    EXPECT_EQ(ShareColumnWidths(grid, c.available), c.widths);
  }
}

TEST(ShareColumnWidths, NoColumnTakingSpareLeavesTheRestUnused) {
  EXPECT_EQ(ShareColumnWidths({{10, 20}, {10, 10}}, 100), (std::vector<int>{20, 10}));
  EXPECT_TRUE(ShareColumnWidths({}, 100).empty());
}

}  // namespace
}  // namespace pingfen::results
