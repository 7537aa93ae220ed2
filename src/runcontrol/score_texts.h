// The score texts handed to the exam shell and shown in the window.
#pragma once

#include <string>

namespace pingfen::runcontrol {

// F(x): "##0.##" - the decimal point always written: 30 -> "30.".
std::string ScoreTextF(float score);
// N(x): the plain shortest text when it has no decimal point, else F(x):
// 30 -> "30", 25.5 -> "25.5".
std::string ScoreTextN(float score);

}  // namespace pingfen::runcontrol
