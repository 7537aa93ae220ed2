// The stored text of a question's score.
#pragma once

#include <string>

namespace pingfen::engine {

// Cuts the score down (never rounds it up) to one decimal and returns its
// shortest decimal text: 2.5 -> "2.5", 3 -> "3", 1.99 -> "1.9".
// When the paper has a full score with an odd tenths digit (GradingContext::odd_tenths)
// the score is cut down further to the nearest half point: 1.9 -> "1.5",
// 2.4 -> "2". The cut works on the decimal value the single stands for, so
// 2.3f gives "2.3" although 2.3f * 10 is a hair below 23.
// Throws Error 6 (overflow) for a score that does not fit (see ScoreFits).
std::string FinishScore(float score, bool odd_tenths);

// True when the score has a stored text: finite and below 9.2e17 in size,
// so that its tenths can be counted exactly. A grader's score beyond that is
// a bad score, like one that is not a number.
bool ScoreFits(float score);

}  // namespace pingfen::engine
