/*
 * Checks derivation in a round trip: undo edits in a fixture, derive a list from the two
 * documents, then grade both on it.
 */
#include "office/testing/derived_pairs.h"

#include <gtest/gtest.h>

#include <variant>

#include "office/derive.h"
#include "office/testing/derived_lists.h"

namespace pingfen::office::testing {
void ExpectDerivedPair(const std::string& fixture, const std::vector<Edit>& undone,
                       const std::vector<std::string>& checks) {
  const LoadedDocument answer = LoadDocumentBytes(FixtureBytes(fixture), Limits{});
  const LoadedDocument original = LoadDocumentBytes(EditedFixture(fixture, undone), Limits{});
  ASSERT_EQ(original.problem, Problem::kNone) << fixture;
  auto derived = DeriveCheckList(original, "original", answer, "answer", fixture);
  ASSERT_TRUE(std::holds_alternative<std::string>(derived)) << fixture;
  const std::string& list = std::get<std::string>(derived);
  EXPECT_EQ(CheckLines(list), checks) << fixture << ":\n" << list;
  EXPECT_EQ(Score(list, answer), 100) << fixture << ":\n" << list;
  // The original must score 0, so a derived check that it already meets fails the test.
  EXPECT_EQ(Score(list, original), 0) << fixture << ":\n" << list;
}

}  // namespace pingfen::office::testing
