// The geometry of the results window in twips: the question list on the
// left, the right area with the title pane over the lower pane, the two
// splitter strips, and what the view menu's three items show or hide. The
// window turns these rectangles into widget geometry; nothing here needs Qt.
#pragma once

#include <array>
#include <optional>

namespace pingfen::results {

inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kMinWindowWidth = 9600;     // narrower snaps back
inline constexpr int kStartWindowWidth = 10200;  // when the screen has room
inline constexpr int kStartWindowHeight = 6315;  // also the least height
inline constexpr int kBottomBarHeight = 960;
inline constexpr int kListSplitterWidth = 72;
inline constexpr int kTitleSplitterHeight = 90;
inline constexpr int kSplitterMargin = 600;  // a splitter stays this far from the edges

struct TwipRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool visible = true;
  friend bool operator==(const TwipRect&, const TwipRect&) = default;
};

enum ViewItem { kViewList = 0, kViewTitle = 1, kViewLower = 2 };

struct WindowGeometry {
  TwipRect list;            // FrameLeft
  TwipRect list_splitter;   // PicLeftRight
  TwipRect right;           // PicRight
  TwipRect title;           // PicTitle, inside right
  TwipRect title_splitter;  // PicTopBottom, inside right
  TwipRect lower;           // PicChoice, inside right
};

class WindowLayout {
 public:
  // Lays out a window whose client area is inner_width x inner_height.
  const WindowGeometry& Arrange(int inner_width, int inner_height);
  // The bottom bar is `twips` taller than its design height (its score
  // labels took more lines): the panes end that much higher, and the title
  // pane gives up the height, not the lower pane with the grader's notes.
  // The title keeps the height it had for a bar of design height, so it comes
  // back when the bar shrinks again. Taken by the next Arrange.
  void SetBottomBarGrowth(int twips) { bar_growth_ = twips > 0 ? twips : 0; }
  const WindowGeometry& geometry() const { return geometry_; }

  bool IsChecked(int item) const { return checked_[item]; }
  // Inverts a view item and lays out again; refused (false) when it is the
  // only checked item, so the last pane cannot be hidden.
  bool ToggleView(int item, int inner_width, int inner_height);

  // Splitter drags: a position is taken only strictly inside the margins.
  static bool AcceptsListSplitter(int left, int window_width);
  bool AcceptsTitleSplitter(int top) const;
  // The release of a drag at the last accepted position.
  void DropListSplitter(int left, int inner_width, int inner_height);
  void DropTitleSplitter(int top, int inner_width, int inner_height);

  // The window's width after a resize, and when it opens.
  static int ClampWindowWidth(int width);
  static int StartWindowWidth(int screen_width, int window_width);

 private:
  void ArrangeList(int inner_width, int inner_height);
  void ArrangeRight(int inner_width);
  void ArrangeRightInterior();

  std::array<bool, 3> checked_{true, true, true};
  std::optional<int> saved_right_width_;   // while title and lower pane are hidden
  std::optional<int> saved_lower_height_;  // while the lower pane is hidden
  bool right_hidden_ = false;
  int list_width_ = 5010;
  int title_height_ = 2355;  // for a bottom bar of design height
  int bar_growth_ = 0;
  WindowGeometry geometry_;
};

// Twips to device-independent pixels at `dpi` logical dots per inch.
int TwipsToPixels(int twips, double dpi);
int PixelsToTwips(int pixels, double dpi);

}  // namespace pingfen::results
