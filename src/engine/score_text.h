// The stored text of a question's score.
#pragma once

#include <string>

namespace pingfen {

// Cuts the score down (never rounds it up) to one decimal and returns its
// shortest decimal text: 2.5 -> "2.5", 3 -> "3", 1.99 -> "1.9".
// When the paper has a full score with an odd tenths digit (GradingContext::odd_tenths)
// the score is cut down further to the nearest half point: 1.9 -> "1.5",
// 2.4 -> "2". The cut works on the decimal value the single stands for, so
// 2.3f gives "2.3" although 2.3f * 10 is a hair below 23.
std::string FinishScore(float score, bool odd_tenths);

}  // namespace pingfen
