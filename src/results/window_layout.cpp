/*
 * Computes the positions of the list, the title pane, the lower pane and the two splitters between
 * them. Arrange places the list first, since the right area starts where the list's splitter ends,
 * and the right area's interior follows from its size. Toggling a view or dropping a splitter
 * changes the stored sizes or check marks and then arranges everything again. Sizes saved when a
 * pane is hidden are used once, when it is shown again.
 */
#include "results/window_layout.h"

#include <algorithm>
#include <cmath>

namespace pingfen::results {

const WindowGeometry& WindowLayout::Arrange(int inner_width, int inner_height) {
  ArrangeList(inner_width, inner_height);
  ArrangeRight(inner_width);
  return geometry_;
}

void WindowLayout::ArrangeList(int inner_width, int inner_height) {
  TwipRect& list = geometry_.list;
  list.left = 0;
  list.top = -90;
  list.height = inner_height - kBottomBarHeight - bar_growth_;
  if (!checked_[kViewTitle] && !checked_[kViewLower]) {
    list_width_ = inner_width;
  } else {
    if (saved_right_width_) {
      list_width_ = inner_width - *saved_right_width_ - kListSplitterWidth;
      saved_right_width_.reset();
    }
    // Keeps 400 for the splitter and the right area: with an inner width of 10000, a list of 9700
    // is cut to 9600.
    if (list_width_ + 400 >= inner_width) list_width_ = inner_width - 400;
  }
  list.width = list_width_;
  list.visible = checked_[kViewList];

  TwipRect& splitter = geometry_.list_splitter;
  splitter.visible = checked_[kViewList];
  splitter.width = kListSplitterWidth;
  // A hidden splitter sits at minus its own width, so the right area, placed at left + width,
  // starts at 0.
  splitter.left = splitter.visible ? list.left + list.width : -kListSplitterWidth;
  // Offsets the list's top of -90, so the splitter starts at 0 and both end at the same height.
  splitter.top = list.top + 90;
  splitter.height = list.height - 90;
}

void WindowLayout::ArrangeRight(int inner_width) {
  const TwipRect& splitter = geometry_.list_splitter;
  TwipRect& right = geometry_.right;
  right.left = splitter.left + splitter.width;
  right.top = 0;
  right.height = splitter.height;
  right.width = inner_width - splitter.left - splitter.width - 15;
  right.visible = !right_hidden_;
  ArrangeRightInterior();
}

void WindowLayout::ArrangeRightInterior() {
  const TwipRect& right = geometry_.right;
  TwipRect& title = geometry_.title;
  const bool show_title = checked_[kViewTitle];
  const bool show_lower = checked_[kViewLower];
  title.left = 0;
  title.top = 0;
  title.visible = show_title;
  // The right area's height with the bottom bar at its design height: the
  // title's stored height and its limits are measured there.
  const int design_height = right.height + bar_growth_;
  if (show_title && show_lower) {
    if (saved_lower_height_) {
      // Gives the lower pane its saved height back by working out the title height that leaves it.
      title_height_ = design_height - *saved_lower_height_ - kTitleSplitterHeight;
      saved_lower_height_.reset();
    }
    if (title_height_ + kSplitterMargin >= design_height) {
      title_height_ = design_height - kSplitterMargin;
    }
    // A saved height taller than the area leaves the title empty, never negative.
    if (title_height_ < 0) title_height_ = 0;
    // The bar's growth comes off the shown height only; title_height_ keeps the design value for
    // when the bar shrinks again.
    title.height = std::max(0, title_height_ - bar_growth_);
  } else if (show_title) {
    title_height_ = design_height;
    title.height = right.height;
  } else {
    title.height = title_height_;
  }
  title.width = right.width;

  TwipRect& splitter = geometry_.title_splitter;
  splitter.left = 0;
  splitter.width = right.width;
  splitter.height = kTitleSplitterHeight;
  splitter.visible = show_title && show_lower;
  // Same device as for the list splitter: when hidden, top + height is 0 and the lower pane takes
  // the full area.
  splitter.top = splitter.visible ? title.top + title.height : -kTitleSplitterHeight;

  TwipRect& lower = geometry_.lower;
  lower.visible = show_lower;
  lower.left = 0;
  lower.top = splitter.top + splitter.height;
  lower.width = right.width;
  lower.height = right.height - lower.top;
}

bool WindowLayout::ToggleView(int item, int inner_width, int inner_height) {
  if (item < 0 || item > 2) return false;
  bool another_checked = false;
  for (int k = 0; k < 3; ++k) another_checked |= k != item && checked_[k];
  // The last checked item cannot be switched off, so one of the three views stays visible.
  if (!another_checked) return false;
  checked_[item] = !checked_[item];
  if (item == kViewList) {
    Arrange(inner_width, inner_height);
    return true;
  }
  if (checked_[kViewTitle] || checked_[kViewLower]) {
    right_hidden_ = false;
    // Has to be read before Arrange, which overwrites the lower pane's geometry.
    if (item == kViewLower && !checked_[kViewLower]) saved_lower_height_ = geometry_.lower.height;
    Arrange(inner_width, inner_height);
  } else {
    // Reached when the last right pane goes off; the width is read before Arrange gives the whole
    // window to the list.
    saved_right_width_ = geometry_.right.width;
    right_hidden_ = true;
    Arrange(inner_width, inner_height);
  }
  return true;
}

bool WindowLayout::AcceptsListSplitter(int left, int window_width) {
  return left > kSplitterMargin && left < window_width - kSplitterMargin;
}

bool WindowLayout::AcceptsTitleSplitter(int top) const {
  return top > kSplitterMargin && top < geometry_.right.height - kSplitterMargin;
}

void WindowLayout::DropListSplitter(int left, int inner_width, int inner_height) {
  list_width_ = left;
  Arrange(inner_width, inner_height);
}

void WindowLayout::DropTitleSplitter(int top, int inner_width, int inner_height) {
  // The drop position is a shown height, so the growth is added back: a top of 3000 with a growth
  // of 200 is stored as 3200.
  title_height_ = top + bar_growth_;
  Arrange(inner_width, inner_height);
}

int WindowLayout::ClampWindowWidth(int width) {
  return width <= kMinWindowWidth ? kMinWindowWidth : width;
}

int WindowLayout::StartWindowWidth(int screen_width, int window_width) {
  // With a screen of 15360 and a window of 12000, 14260 exceeds 12000 and the start width applies.
  return screen_width - 1100 > window_width ? kStartWindowWidth : window_width;
}

int TwipsToPixels(int twips, double dpi) {
  // Rounds to the nearest pixel, halves away from zero; at 96 dpi and 1440 twips to the inch, 150
  // twips are 10 pixels.
  return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

int PixelsToTwips(int pixels, double dpi) {
  // A dpi of 0 or less gives 0 instead of a division by zero.
  return dpi > 0 ? static_cast<int>(std::lround(pixels * kTwipsPerInch / dpi)) : 0;
}

}  // namespace pingfen::results
