// The examinees a teacher should look at first: the lowest tenth of the
// room by total, and those far below their class on one question type.
#pragma once

#include <cstddef>
#include <vector>

#include "itemanalysis/item_analysis.h"

namespace pingfen::itemanalysis {

// "Far below" on a type: the examinee's score rate there (score ÷ full
// score) is more than max(kFarBelowRate, 2 SD) below the class's mean rate.
inline constexpr double kFarBelowRate = 0.3;

struct HelpNeeded {
  std::size_t examinee = 0;     // index into the totals
  bool lowest_tenth = false;    // total within the lowest ceil(n ÷ 10) (ties included)
  std::vector<int> weak_types;  // type ids far below the class
};

// In the examinees' order; an examinee appears once, with every reason.
std::vector<HelpNeeded> ExamineesNeedingHelp(const std::vector<double>& totals,
                                             const std::vector<QuestionScores>& questions);

}  // namespace pingfen::itemanalysis
