/*
 * Formats scores, choosing between the plain text and the pattern by whether the plain one has a
 * decimal point.
 */
#include "runcontrol/score_texts.h"

#include "textnum/textnum.h"

namespace pingfen::runcontrol {

std::string ScoreTextF(float score) { return textnum::FormatPattern(score); }

std::string ScoreTextN(float score) {
  const std::string plain = textnum::SingleText(score);
  return plain.find('.') == std::string::npos ? plain : ScoreTextF(score);
}

}  // namespace pingfen::runcontrol
