// The numbers of the score panel and the subtotal labels: what the window
// shows once the grid is filled.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "results/grid_rows.h"

namespace pingfen::results {

struct ScoreSummary {
  std::string earned_label;  // "得分：" + earned
  std::string full_label;    // "试题总分：" + full
  // Unset when the full total is 0: the rate label and the bar keep what
  // they showed before.
  std::optional<std::string> rate_label;  // "得分率：" + percent + "%"
  std::optional<float> rate;              // earned / full; bar length = (panel width - 200) * rate
};

ScoreSummary SummarizeScores(float full_total, float earned_total);

// Bar length in the panel's units, 0 when hidden.
int ScoreBarLength(int panel_width, float rate);

// Earned scores of the listed rows split by type name.
struct Subtotals {
  float theory = 0.0f;
  float operation = 0.0f;
  bool has_theory = false;     // "理论题：" is shown
  bool has_operation = false;  // "操作题：" is shown
};
Subtotals ComputeSubtotals(const std::vector<GridRow>& rows);

}  // namespace pingfen::results
