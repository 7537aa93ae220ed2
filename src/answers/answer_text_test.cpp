/*
 * Pins down how conventions become recorded answers and how markers are removed, mostly through a
 * table of conventions with their expected answers.
 */
#include "answers/answer_text.h"

#include <gtest/gtest.h>

namespace pingfen::answers {
namespace {

struct FirstAnswerCase {
  const char* convention;
  const char* answer;
};

TEST(FirstAcceptedAnswersTest, TakesTheFirstAlternativeOfEveryBlank) {
  const FirstAnswerCase cases[] = {
      {"A#a@B[YN]", "A@B"},
      {"[NN]Abc#abc@d", "Abc@d"},
      {"[yy]x@[Ny]y", "x@y"},
      {"China#中国@Beijing#北京", "China@Beijing"},
      {"only", "only"},
      {" padded #x@ b ", "padded@b"},
      {"a@", "a@"},
      {"@b", "@b"},
      {"", ""},
      // Escaped separators stay escaped: still one blank, one alternative.
      {"a\\@b#c@d", "a\\@b@d"},
      {"x\\#y#z", "x\\#y"},
      {"p\\\\@q", "p\\\\@q"},
  };
  for (const FirstAnswerCase& c : cases) {
    // The convention is printed on failure, because the line number is the same for every case.
    EXPECT_EQ(FirstAcceptedAnswers(c.convention), c.answer) << c.convention;
  }
}

TEST(RemoveMarkersTest, IgnoresLetterCase) {
  EXPECT_EQ(RemoveMarkers("[yn]A[NN]b[Nn]", {"[YN]", "[NN]"}), "Ab");
  // Markers that are not in the list stay, even when they look alike.
  EXPECT_EQ(RemoveMarkers("[NY]a[YY]", {"[YN]", "[NN]"}), "[NY]a[YY]");
}

}  // namespace
}  // namespace pingfen::answers
