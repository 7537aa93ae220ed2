/*
 * Formats the batch's progress as text: a running summary with rate and remaining time, or one
 * line for a finished examinee. Both work purely from the counts passed in and keep no state
 * between calls.
 */
#include "batch/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "batch/record_codec.h"
#include "batch/room_results.h"

namespace pingfen::batch {

std::string DurationText(double seconds) {
  // Rounding to whole seconds comes before the split, so 59.6 gives "1:00" and not "0:60".
  // Negative input counts as 0, and 3725 gives "1:02:05".
  const long total = std::lround(std::max(0.0, seconds));
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  }
  return text;
}

std::string ProgressLine(const ProgressCounts& counts) {
  std::string line = "已评 " + std::to_string(counts.done) + "/" + std::to_string(counts.total) +
                     " · 失败 " + std::to_string(counts.failed);
  // Without a finished examinee or elapsed time there is no rate to divide by, so that part is
  // left out.
  if (counts.done > 0 && counts.elapsed_seconds > 0) {
    const double rate = static_cast<double>(counts.done) / counts.elapsed_seconds;
    char text[32];
    // With 12 of 40 done in 4.8 seconds the rate is 2.5, and the remaining 28 take 11.2 seconds,
    // shown as 0:11. The subtraction is unsigned, so done must not exceed total.
    std::snprintf(text, sizeof text, "%.1f", rate);
    line += std::string(" · ") + text + " 人/秒 · 剩余约 " +
            DurationText(static_cast<double>(counts.total - counts.done) / rate);
  }
  return line;
}

std::string ExamineeLine(const ProgressCounts& counts, const std::string& admission_no,
                         const ExamineeResult& result) {
  std::string line = std::to_string(counts.done) + "/" + std::to_string(counts.total) + " " +
                     EscapeField(admission_no);
  if (result.graded) return line + " 总分 " + ScoreText(result.total);
  return line + " 失败: " + EscapeField(result.failure);
}

}  // namespace pingfen::batch
