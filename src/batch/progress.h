// What the batch shows while it grades: on a terminal one line, rewritten
// in place (done/total, failures, rate, time left); in a pipe or file one
// line per examinee.
#pragma once

#include <string>

#include "batch/examinee_result.h"

namespace pingfen::batch {

struct ProgressCounts {
  std::size_t done = 0;
  std::size_t total = 0;
  std::size_t failed = 0;
  double elapsed_seconds = 0;
};

// "已评 12/40 · 失败 1 · 2.5 人/秒 · 剩余约 0:11"
std::string ProgressLine(const ProgressCounts& counts);

// "12/40 1001 总分 85.5" or "12/40 1001 失败: reason"; control characters of
// numbers and reasons are shown escaped, so that a hostile name cannot move
// the cursor or forge a line.
std::string ExamineeLine(const ProgressCounts& counts, const std::string& admission_no,
                         const ExamineeResult& result);

// "m:ss" or "h:mm:ss".
std::string DurationText(double seconds);

}  // namespace pingfen::batch
