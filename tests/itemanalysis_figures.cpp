// Prints the item-analysis figures of a score table as JSON, so that a
// test can compare them with those of numpy and scipy. Input on standard
// input, one row per line, values separated by commas: the first row the
// questions' full scores, then one row per examinee.
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "itemanalysis/item_analysis.h"
#include "itemanalysis/test_statistics.h"

namespace ia = pingfen::itemanalysis;

namespace {

std::string Json(const std::optional<double>& value) {
  if (!value) return "null";
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", *value);
  return text;
}

}  // namespace

int main() {
  std::vector<std::vector<double>> rows;
  for (std::string line; std::getline(std::cin, line);) {
    if (line.empty()) continue;
    std::vector<double> row;
    std::stringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) row.push_back(std::stod(cell));
    rows.push_back(row);
  }
  if (rows.empty()) return 1;
  std::vector<ia::QuestionScores> questions;
  for (std::size_t q = 0; q < rows[0].size(); ++q) {
    ia::QuestionScores question{static_cast<int>(q + 1), 1, "", 1, rows[0][q], {}};
    for (std::size_t r = 1; r < rows.size(); ++r) question.scores.push_back(rows[r][q]);
    questions.push_back(question);
  }
  const std::vector<double> totals = ia::QuestionSums(questions);
  const ia::TestStatistics test = ia::AnalyseTest(questions, totals);
  const std::vector<ia::QuestionStats> stats = ia::AnalyseQuestions(questions);
  std::cout << "{\"alpha\": " << Json(test.alpha) << ", \"sem\": " << Json(test.standard_error)
            << ", \"skewness\": " << Json(test.skewness)
            << ", \"kurtosis\": " << Json(test.kurtosis) << ", \"questions\": [";
  for (std::size_t q = 0; q < stats.size(); ++q) {
    const ia::QuestionStats& item = stats[q];
    std::cout << (q ? ", " : "") << "{\"sd\": " << Json(item.standard_deviation)
              << ", \"facility\": " << Json(item.facility)
              << ", \"discrimination\": " << Json(item.discrimination)
              << ", \"efficiency\": " << Json(item.discriminative_efficiency)
              << ", \"alpha_if_dropped\": " << Json(item.alpha_if_dropped)
              << ", \"effective_weight\": " << Json(item.effective_weight) << "}";
  }
  std::cout << "]}\n";
  return 0;
}
