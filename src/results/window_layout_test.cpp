#include "results/window_layout.h"

#include <gtest/gtest.h>

namespace pingfen::results {
namespace {

// At this size the right area is 5700 - 960 - 90 = 4650 high.
constexpr int kW = 10080, kH = 5700;  // client area of a 10200-wide window

TEST(WindowLayout, DesignLayoutFillsTheClientArea) {
  WindowLayout layout;
  const WindowGeometry& g = layout.Arrange(kW, kH);
  EXPECT_EQ(g.list.width, 5010);
  EXPECT_EQ(g.list.height, kH - kBottomBarHeight);
  EXPECT_EQ(g.list_splitter.left, 5010);
  EXPECT_EQ(g.right.left, 5010 + kListSplitterWidth);
  EXPECT_EQ(g.right.width, kW - 5010 - kListSplitterWidth - 15);
  EXPECT_EQ(g.title.height, 2355);
  // The lower pane starts at 2355 + 90 = 2445 and gets the remaining 2205.
  EXPECT_EQ(g.lower.top, 2355 + kTitleSplitterHeight);
  EXPECT_EQ(g.lower.top + g.lower.height, g.right.height);
}

TEST(WindowLayout, HidingTheLowerPaneRestoresItsHeight) {
  WindowLayout layout;
  layout.Arrange(kW, kH);
  const int lower_height = layout.geometry().lower.height;
  ASSERT_TRUE(layout.ToggleView(kViewLower, kW, kH));
  EXPECT_FALSE(layout.geometry().lower.visible);
  EXPECT_FALSE(layout.geometry().title_splitter.visible);
  EXPECT_EQ(layout.geometry().title.height, layout.geometry().right.height);
  // 4650 - 2205 - 90 returns the title to 2355, so the lower pane has its 2205 again.
  ASSERT_TRUE(layout.ToggleView(kViewLower, kW, kH));
  EXPECT_EQ(layout.geometry().lower.height, lower_height);
}

TEST(WindowLayout, RestoredLowerPaneStillLeavesTheTitle600) {
  WindowLayout layout;
  layout.Arrange(kW, kH);
  // A tall lower pane (title dragged up), hidden, then the window shrinks.
  layout.DropTitleSplitter(700, kW, kH);
  // Saves a lower height of 4650 - 700 - 90 = 3860.
  layout.ToggleView(kViewLower, kW, kH);
  layout.Arrange(kW, 2400);
  // The right area is now 2400 - 960 - 90 = 1350 high, so 1350 - 3860 - 90 is negative and the
  // title ends at 0.
  layout.ToggleView(kViewLower, kW, 2400);
  const WindowGeometry& g = layout.geometry();
  EXPECT_GE(g.title.height, 0);
  EXPECT_LE(g.title.height, g.right.height - kSplitterMargin);
}

TEST(WindowLayout, BothPanesHiddenListTakesFullWidthAndComesBack) {
  WindowLayout layout;
  layout.Arrange(kW, kH);
  const int right_width = layout.geometry().right.width;
  ASSERT_TRUE(layout.ToggleView(kViewTitle, kW, kH));
  // Hiding the second pane saves the right width, 4983, before the list spreads over the window.
  ASSERT_TRUE(layout.ToggleView(kViewLower, kW, kH));
  EXPECT_FALSE(layout.geometry().right.visible);
  EXPECT_EQ(layout.geometry().list.width, kW);
  ASSERT_TRUE(layout.ToggleView(kViewTitle, kW, kH));
  EXPECT_TRUE(layout.geometry().right.visible);
  // 10080 - 4983 - 72 = 5025.
  EXPECT_EQ(layout.geometry().list.width, kW - right_width - kListSplitterWidth);
}

TEST(WindowLayout, ListNeverWiderThanInnerWidthLess400) {
  WindowLayout layout;
  layout.Arrange(kW, kH);
  // 9980 + 400 exceeds 10080, so the list is cut to 9680.
  layout.DropListSplitter(kW - 100, kW, kH);
  EXPECT_EQ(layout.geometry().list.width, kW - 400);
}

TEST(WindowLayout, TheLastCheckedItemCannotBeHidden) {
  WindowLayout layout;
  layout.Arrange(kW, kH);
  ASSERT_TRUE(layout.ToggleView(kViewList, kW, kH));
  ASSERT_TRUE(layout.ToggleView(kViewTitle, kW, kH));
  // The refusal must also leave the item checked, as the next line tests.
  EXPECT_FALSE(layout.ToggleView(kViewLower, kW, kH));
  EXPECT_TRUE(layout.IsChecked(kViewLower));
  // The hidden splitter sits at -72 with width 72, which puts the right area at 0.
  EXPECT_EQ(layout.geometry().right.left, 0);  // the list and its splitter are gone
}

// A bottom bar whose labels took more lines ends the panes higher; the
// title pane gives up that height, the lower pane keeps its own, and the
// title has its height back when the bar is low again.
TEST(WindowLayout, ATallerBottomBarTakesItsRoomFromTheTitle) {
  const int right = kH - kBottomBarHeight - 90;  // the right area under a bar of design height
  const int lower = right - 2355 - kTitleSplitterHeight;
  const struct {
    int growth, title, lower;
  } cases[] = {
      {0, 2355, lower},
      {240, 2355 - 240, lower},
      {480, 2355 - 480, lower},
      // More than the title has: the title is empty, the lower pane gives the rest.
      {3000, 0, right - 3000 - kTitleSplitterHeight},
      {0, 2355, lower},
  };
  WindowLayout layout;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.growth);
    layout.SetBottomBarGrowth(c.growth);
    const WindowGeometry& g = layout.Arrange(kW, kH);
    EXPECT_EQ(g.list.height, kH - kBottomBarHeight - c.growth);
    EXPECT_EQ(g.right.height, right - c.growth);
    EXPECT_EQ(g.title.height, c.title);
    EXPECT_EQ(g.lower.height, c.lower);
    EXPECT_EQ(g.lower.top + g.lower.height, g.right.height);
  }
}

// With a taller bar, the title splitter stays where it is dropped, and the
// lower pane keeps its height through hiding and showing it.
TEST(WindowLayout, SplitterAndSavedHeightWithATallerBar) {
  WindowLayout layout;
  layout.SetBottomBarGrowth(240);
  layout.Arrange(kW, kH);
  layout.DropTitleSplitter(1500, kW, kH);
  EXPECT_EQ(layout.geometry().title_splitter.top, 1500);
  const int lower_height = layout.geometry().lower.height;
  ASSERT_TRUE(layout.ToggleView(kViewLower, kW, kH));
  ASSERT_TRUE(layout.ToggleView(kViewLower, kW, kH));
  EXPECT_EQ(layout.geometry().lower.height, lower_height);
  EXPECT_EQ(layout.geometry().title.height, 1500);
}

TEST(WindowLayout, SplitterLimitsAreStrict) {
  EXPECT_FALSE(WindowLayout::AcceptsListSplitter(500, 10200));
  // The margin itself is refused on both sides: of 10200 only 601 to 9599 are accepted.
  EXPECT_FALSE(WindowLayout::AcceptsListSplitter(600, 10200));
  EXPECT_TRUE(WindowLayout::AcceptsListSplitter(601, 10200));
  EXPECT_FALSE(WindowLayout::AcceptsListSplitter(9600, 10200));
  WindowLayout layout;
  layout.Arrange(kW, kH);
  const int h = layout.geometry().right.height;
  // With a height of 4650, 4049 is the last accepted position and 4050 is refused.
  EXPECT_TRUE(layout.AcceptsTitleSplitter(h - 601));
  EXPECT_FALSE(layout.AcceptsTitleSplitter(h - 600));
}

TEST(WindowLayout, WindowWidths) {
  EXPECT_EQ(WindowLayout::ClampWindowWidth(9000), 9600);
  EXPECT_EQ(WindowLayout::ClampWindowWidth(9600), 9600);
  EXPECT_EQ(WindowLayout::ClampWindowWidth(12000), 12000);
  // 20000 - 1100 = 18900 is more than 10320, so the start width applies; 11000 - 1100 = 9900 is
  // not, so the window keeps its own.
  EXPECT_EQ(WindowLayout::StartWindowWidth(20000, 10320), 10200);
  EXPECT_EQ(WindowLayout::StartWindowWidth(11000, 10320), 10320);
}

TEST(Twips, FifteenPerPixelAt96Dpi) {
  EXPECT_EQ(TwipsToPixels(1440, 96), 96);
  EXPECT_EQ(TwipsToPixels(9600, 96), 640);
  // Twice the dpi halves a pixel to 7.5 twips, so the same width takes twice the pixels.
  EXPECT_EQ(TwipsToPixels(9600, 192), 1280);
  EXPECT_EQ(PixelsToTwips(640, 96), 9600);
}

}  // namespace
}  // namespace pingfen::results
