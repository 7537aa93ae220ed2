// The rows of the results grid: one per listed paper question, its nine
// cells as the window shows them, its colour, and the two score sums the
// grading run and the score summary read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "results/grid_sources.h"

namespace pingfen::results {

// Grid columns; kQuestionNo, kLevel and kRecordNo are kept but never shown.
enum GridColumn {
  kQuestionNo = 0,  // I_QuestionNo, the key of every other part of the window
  kRunningNo = 1,
  kFullScore = 2,
  kLevel = 3,  // tbl_Account.I_Distin
  kEarnedScore = 4,
  kTypeName = 5,
  kStandardAnswer = 6,
  kExamineeAnswer = 7,
  kRecordNo = 8,  // tbl_Account.I_RecNo
  kGridColumnCount = 9
};

const std::array<std::string_view, kGridColumnCount>& GridHeaders();
bool IsGridColumnShown(int column);
// Whether a column's texts may wrap onto more lines in a taller row (the
// type name and the two answers). A number or a score never wraps: "36." of
// "36.6" would be a wrong score.
bool GridColumnWraps(int column);

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
inline constexpr Rgb kFullMarksColour{0x00, 0x00, 0xC0};  // dark blue
inline constexpr Rgb kLostMarksColour{0xFF, 0x00, 0x00};  // red

struct GridRow {
  std::array<std::string, kGridColumnCount> cells;
  std::int32_t question_no = 0;
  std::int32_t type_id = 0;
  float full_score = 0.0f;
  float earned_score = 0.0f;
  Rgb colour = kLostMarksColour;
  // Earned equals full as the grid's score texts say (the detail panes'
  // notion of a correct question).
  bool FullMarks() const;
};

struct QuestionGrid {
  std::vector<GridRow> rows;
  float full_total = 0.0f;    // FullScoreTotal
  float earned_total = 0.0f;  // EarnedScoreTotal
  // The row of a question number, or nullptr.
  const GridRow* Find(std::int32_t question_no) const;
};

// Runs `list_query` on the grading database and builds one row per record.
// Every cell is computed on its own: a failing step (a Null or non-numeric
// score, a missing account or type row, an answer that does not decipher)
// leaves that cell empty and the fill goes on. Logs each question number
// with code 1117. A query that cannot run gives an empty grid.
QuestionGrid FillQuestionGrid(const GridSources& sources, std::string_view list_query);

// A score cell: "##0.##" without a trailing point when the stored text has a
// decimal point (3.0 shows 3, 2.50 shows 2.5), else the number's plain text.
std::string ScoreCellText(std::string_view stored, float value);

}  // namespace pingfen::results
