/*
 * Turns the totals and grid rows into label texts, a rate, a bar length and subtotals. The
 * functions keep no state; the rate from SummarizeScores is what ScoreBarLength expects.
 */
#include "results/score_summary.h"

#include "results/type_names.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::results {

ScoreSummary SummarizeScores(float full_total, float earned_total) {
  ScoreSummary summary;
  summary.earned_label = "得分：" + textnum::SingleText(earned_total);
  summary.full_label = "试题总分：" + textnum::SingleText(full_total);
  if (full_total == 0.0f) return summary;  // no rate to show
  const float rate = earned_total / full_total;
  // Stored before the label is built, so the bar has its rate even if the percentage does not fit:
  // 45 of 60 gives 0.75 and "75%".
  summary.rate = rate;
  try {
    summary.rate_label =
        "得分率：" + std::to_string(textnum::ToInt16(static_cast<float>(rate * 100.0f))) + "%";
  } catch (const textnum::Error&) {
    // A rate beyond the 16-bit range: the label keeps its text.
  }
  return summary;
}

int ScoreBarLength(int panel_width, float rate) {
  // A panel 1200 wide at rate 0.5 gives 500; a panel of 200 or less gives 0 for any positive rate.
  const float length = static_cast<float>(panel_width - 200) * rate;
  return length > 0.0f ? static_cast<int>(length) : 0;
}

Subtotals ComputeSubtotals(const std::vector<GridRow>& rows) {
  Subtotals subtotals;
  for (const GridRow& row : rows) {
    const float score = textnum::ToSingle(textnum::LeadingNumber(row.cells[kEarnedScore]));
    if (IsObjectiveTypeName(row.cells[kTypeName])) {
      subtotals.theory += score;
      // Set even for a score of 0, so the label depends on rows being listed, not on points.
      subtotals.has_theory = true;
    } else {
      subtotals.operation += score;
      subtotals.has_operation = true;
    }
  }
  return subtotals;
}

}  // namespace pingfen::results
