// The pass mark of a batch: a share of the paper's full marks (default 60%)
// or a number of points, as --pass-mark gives it ("60%", "48").
#pragma once

#include <optional>
#include <string>

namespace pingfen::batch {

struct PassMark {
  double value = 60;
  bool percent = true;

  // The points a total must reach on a paper of `full_marks`.
  double Points(double full_marks) const;
  // "60%" or "48 分".
  std::string Text() const;
};

// nullopt for anything but a number of points (0 or more) or a percentage
// from 0 to 100.
std::optional<PassMark> ParsePassMark(const std::string& text);

}  // namespace pingfen::batch
