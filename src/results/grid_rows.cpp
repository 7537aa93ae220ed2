#include "results/grid_rows.h"

#include <bit>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "dbengine/database.h"
#include "dbengine/row_index.h"
#include "gradingdb/field_cipher.h"
#include "gradingdb/field_group_cipher_mode.h"
#include "results/answer_rendering.h"
#include "results/type_names.h"
#include "runtime/run_log.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::results {
namespace {

constexpr int kGridRowLogCode = 1117;

// One guarded step: a failure leaves its cell as it was. A template, not a
// std::function: it runs for every cell of every row.
template <typename Action>
void Step(Action&& action) {
  try {
    action();
  } catch (const textnum::Error&) {
  } catch (const std::exception&) {
  }
}

// A score column's stored text -> its value and cell text, and a value's
// "##0.##" form, each worked out once per fill: a paper has a handful of
// distinct scores over thousands of rows.
class ScoreTexts {
 public:
  struct Score {
    float value = 0.0f;
    std::string cell;
  };
  // `read` gives the value of a text not seen before (it may throw: nothing
  // is remembered then).
  template <typename Read>
  const Score& Get(std::map<std::string, Score, std::less<>>& column, const std::string& text,
                   Read&& read) {
    if (auto found = column.find(text); found != column.end()) return found->second;
    const float value = read(text);
    return column.emplace(text, Score{value, ScoreCellText(text, value)}).first->second;
  }
  const Score& Full(const std::string& text) {
    return Get(full_, text,
               [](const std::string& t) { return textnum::ToSingle(textnum::ToNumber(t)); });
  }
  const Score& Earned(const std::string& text) {
    return Get(earned_, text, [](const std::string& t) {
      return textnum::IsNumeric(t) ? textnum::ToSingle(textnum::ToNumber(t)) : 0.0f;
    });
  }
  // GridRow::FullMarks, each value formatted once.
  bool FullMarks(const GridRow& row) {
    if (std::bit_cast<std::uint32_t>(row.full_score) ==
        std::bit_cast<std::uint32_t>(row.earned_score)) {
      return true;
    }
    return Pattern(row.full_score) == Pattern(row.earned_score);
  }

 private:
  const std::string& Pattern(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    auto found = patterns_.find(bits);
    if (found == patterns_.end()) {
      found = patterns_.emplace(bits, textnum::FormatPattern(value)).first;
    }
    return found->second;
  }

  std::map<std::string, Score, std::less<>> full_, earned_;
  std::map<std::uint32_t, std::string> patterns_;
};

std::string ScoreText(const GridSources& sources, const db::Recordset& record,
                      std::string_view field) {
  return ReadGroupText(sources, record.Get(field).ToText(), gradingdb::group::kScore,
                       gradingdb::kScoreMode);
}

// The score sheet and the type table, read once per fill and their rows
// found by number: a query per grid row would scan tbl_account for every
// question. A table that cannot be read finds nothing (its cells stay empty).
class RowLookups {
 public:
  explicit RowLookups(db::Database& grading)
      : account_(Read(grading, "select * from tbl_account", "i_questionno")),
        types_(Read(grading, "select * from tbl_questiontype", "i_typeid")) {}

  // The first score-sheet row of the question, or nullptr.
  const db::Recordset* Account(std::int32_t question_no) const {
    return account_.Find(question_no, 0);
  }
  // c_teststyle of the type's first row; "" when there is none.
  std::string TypeStyle(std::int32_t type_id) const {
    const db::Recordset* type = types_.Find(type_id, 0);
    return type ? type->Get("c_teststyle").ToText() : std::string();
  }
  // TypeDisplayName over the score-sheet row joined with its type row.
  std::string DisplayName(std::int32_t level, std::int32_t question_no) const {
    if (level == 0) return "";
    try {
      for (std::size_t i = 0;; ++i) {
        const db::Recordset* account = account_.Find(question_no, i);
        if (account == nullptr) return "";
        const auto type_id = db::MatchedNumber(account->Get("I_TypeID"));
        const db::Recordset* type = type_id ? types_.Find(*type_id, 0) : nullptr;
        if (type == nullptr) continue;
        return engine::TypeDisplayName(level, account->Get("I_Distin"), account->Get("I_TypeID"),
                                       type->Get("C_TestStyle"));
      }
    } catch (const textnum::Error&) {
      return "";
    }
  }

 private:
  struct Table {
    std::unique_ptr<db::Recordset> rows;
    std::optional<db::RowsByNumber> by_number;
    // The `nth` row holding `number`, positioned; nullptr when there is none.
    const db::Recordset* Find(std::int64_t number, std::size_t nth) const {
      if (!by_number) return nullptr;
      const std::vector<long>& found = by_number->Find(number);
      if (nth >= found.size()) return nullptr;
      rows->SetAbsolutePosition(found[nth]);
      return rows.get();
    }
  };
  static Table Read(db::Database& grading, const char* sql, std::string_view key) {
    Table table;
    try {
      table.rows = grading.OpenRecordset(sql);
      table.by_number.emplace(*table.rows, key);
    } catch (const textnum::Error&) {
      table.by_number.reset();
    }
    return table;
  }

  Table account_;
  Table types_;
};

GridRow BuildRow(const GridSources& sources, const RowLookups& lookups, ScoreTexts& scores,
                 const db::Recordset& record, int running_no, QuestionGrid& grid) {
  GridRow row;
  auto& cells = row.cells;
  row.question_no = record.Get("i_questionno").ToInt32();
  sources.log.WriteScoreLog(kGridRowLogCode, std::to_string(row.question_no));
  cells[kQuestionNo] = std::to_string(row.question_no);
  cells[kRunningNo] = std::to_string(running_no);
  Step([&] { row.type_id = record.Get("I_TypeID").ToInt32(); });

  Step([&] {
    const ScoreTexts::Score& score = scores.Full(ScoreText(sources, record, "s_score"));
    cells[kFullScore] = score.cell;
    row.full_score = score.value;
    grid.full_total += score.value;
  });
  Step([&] {
    const db::Recordset* account = lookups.Account(row.question_no);
    if (account == nullptr) return;
    std::string level = account->Get("i_distin").ToText();
    std::string record_no = account->Get("i_recno").ToText();
    cells[kLevel] = std::move(level);
    cells[kRecordNo] = std::move(record_no);
  });
  Step([&] {
    const ScoreTexts::Score& score = scores.Earned(ScoreText(sources, record, "s_getscore"));
    row.earned_score = score.value;
    grid.earned_total += score.value;
    cells[kEarnedScore] = score.cell;
  });
  Step([&] { cells[kTypeName] = lookups.TypeStyle(row.type_id); });
  Step([&] {
    std::string name = lookups.DisplayName(sources.exam_level, row.question_no);
    if (!name.empty()) cells[kTypeName] = std::move(name);
    if (sources.edition_comment == "广东版" && cells[kTypeName] == "填空题") {
      cells[kTypeName] = "有序题";
    }
  });
  if (IsAnswerType(row.type_id)) {
    Step([&] {
      cells[kStandardAnswer] =
          RenderAnswer(sources, row.question_no, row.type_id, record.Get("m_topicans").ToText(),
                       AnswerColumn::kStandard);
    });
    Step([&] {
      cells[kExamineeAnswer] =
          RenderAnswer(sources, row.question_no, row.type_id,
                       record.Get("m_studentanswer").ToText(), AnswerColumn::kExaminee);
    });
  }
  row.colour = scores.FullMarks(row) ? kFullMarksColour : kLostMarksColour;
  return row;
}

}  // namespace

const std::array<std::string_view, kGridColumnCount>& GridHeaders() {
  static constexpr std::array<std::string_view, kGridColumnCount> kHeaders = {
      "题号", "题号", "分值", "等级", "考生得分", "试题类型", "标准答案", "考生答案", "总题号"};
  return kHeaders;
}

bool IsGridColumnShown(int column) {
  return column != kQuestionNo && column != kLevel && column != kRecordNo;
}

bool GridColumnWraps(int column) {
  return column == kTypeName || column == kStandardAnswer || column == kExamineeAnswer;
}

bool GridRow::FullMarks() const {
  // The same value formats the same: most rows need no formatting.
  if (std::bit_cast<std::uint32_t>(full_score) == std::bit_cast<std::uint32_t>(earned_score)) {
    return true;
  }
  return textnum::FormatPattern(full_score) == textnum::FormatPattern(earned_score);
}

const GridRow* QuestionGrid::Find(std::int32_t question_no) const {
  for (const GridRow& row : rows) {
    if (row.question_no == question_no) return &row;
  }
  return nullptr;
}

std::string ScoreCellText(std::string_view stored, float value) {
  if (stored.find('.') == std::string_view::npos) return textnum::SingleText(value);
  std::string text = textnum::FormatPattern(value);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

QuestionGrid FillQuestionGrid(const GridSources& sources, std::string_view list_query) {
  QuestionGrid grid;
  // One read transaction: the file is locked once for the fill, not once per
  // statement, and the field groups' cipher modes are read once.
  std::optional<db::Transaction> reading;
  try {
    reading.emplace(sources.grading);
  } catch (const textnum::Error&) {
  }
  std::unique_ptr<db::Recordset> records;
  try {
    // Read only: a snapshot, which leaves out the row ids an editable
    // single-table result would carry.
    records = sources.grading.OpenRecordset(list_query, db::RecordsetType::kSnapshot);
  } catch (const textnum::Error&) {
    return grid;
  }
  const RowLookups lookups(sources.grading);
  ScoreTexts scores;
  // One open KRScore.log for the rows' records.
  const runtime::RunLog::KeptOpen kept_open = sources.log.KeepScoreLogOpen();
  grid.rows.reserve(static_cast<std::size_t>(records->RecordCount()));
  int running_no = 0;
  for (; !records->Eof(); records->MoveNext()) {
    try {
      grid.rows.push_back(BuildRow(sources, lookups, scores, *records, ++running_no, grid));
    } catch (const textnum::Error&) {
      // A record without a usable question number cannot be keyed; skip it.
      --running_no;
    }
  }
  try {
    if (reading) reading->Commit();
  } catch (const textnum::Error&) {
    // Nothing was written: there is nothing to lose.
  }
  return grid;
}

}  // namespace pingfen::results
