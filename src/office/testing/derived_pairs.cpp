#include "office/testing/derived_pairs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <variant>

#include "office/checks.h"
#include "office/derive.h"
#include "office/grade.h"

namespace pingfen::office::testing {
namespace {

// The check lines of a list (no version, file or comment lines).
std::vector<std::string> CheckLines(const std::string& list) {
  std::vector<std::string> lines;
  std::istringstream in(list);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#' && !line.starts_with("office ") &&
        !line.starts_with("file "))
      lines.push_back(line);
  }
  return lines;
}

double Score(const std::string& list, const LoadedDocument& doc) {
  auto parsed = ParseChecks(list);
  if (!std::holds_alternative<CheckList>(parsed)) {
    ADD_FAILURE() << std::get<NotationError>(parsed).message << "\n" << list;
    return -1;
  }
  return GradeChecks(
             std::get<CheckList>(parsed), [&](const std::string&) { return doc; }, 100)
      .score;
}

}  // namespace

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
  EXPECT_EQ(Score(list, original), 0) << fixture << ":\n" << list;
}

}  // namespace pingfen::office::testing
