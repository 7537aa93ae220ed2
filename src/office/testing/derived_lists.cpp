/*
 * Takes a derived list apart for tests: one function filters out its check lines, the other parses
 * the whole list and grades a document on it.
 */
#include "office/testing/derived_lists.h"

#include <gtest/gtest.h>

#include <sstream>
#include <variant>

#include "office/checks.h"
#include "office/grade.h"

namespace pingfen::office::testing {

std::vector<std::string> CheckLines(const std::string& list) {
  std::vector<std::string> lines;
  std::istringstream in(list);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#' || line.starts_with("office ") || line.starts_with("file "))
      continue;
    lines.push_back(line);
  }
  return lines;
}

double Score(const std::string& list, const LoadedDocument& doc) {
  auto parsed = ParseChecks(list);
  // The message reads the NotationError only when the expectation fails, so std::get is not
  // reached for a list that parsed.
  EXPECT_TRUE(std::holds_alternative<CheckList>(parsed))
      << std::get<NotationError>(parsed).message << "\n"
      << list;
  if (!std::holds_alternative<CheckList>(parsed)) return -1;
  return GradeChecks(
             std::get<CheckList>(parsed), [&](const std::string&) { return doc; }, 100)
      .score;
}

}  // namespace pingfen::office::testing
