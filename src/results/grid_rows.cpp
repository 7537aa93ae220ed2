#include "results/grid_rows.h"

#include <functional>
#include <memory>

#include "gradingdb/database.h"
#include "gradingdb/field_cipher.h"
#include "gradingdb/jiami_mode.h"
#include "results/answer_rendering.h"
#include "results/type_names.h"
#include "runtime/error.h"
#include "runtime/run_log.h"
#include "textnum/textnum.h"

namespace pingfen::results {
namespace {

constexpr int kGridRowLogCode = 1117;

// One guarded step: a failure leaves its cell as it was.
void Step(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error&) {
  } catch (const std::exception&) {
  }
}

std::string ScoreText(const GridSources& sources, const db::Recordset& record,
                      std::string_view field) {
  return ReadGroupText(sources, record.Get(field).ToText(), db::group::kScore, db::kScoreMode);
}

std::string TypeStyle(const GridSources& sources, std::int32_t type_id) {
  auto row =
      sources.grading.Query("select c_teststyle from tbl_questiontype where i_typeid=?", {type_id});
  return row->Eof() ? std::string() : row->Get("c_teststyle").ToText();
}

GridRow BuildRow(const GridSources& sources, const db::Recordset& record, int running_no,
                 QuestionGrid& grid) {
  GridRow row;
  auto& cells = row.cells;
  row.question_no = record.Get("i_questionno").ToInt32();
  sources.log.createlog(kGridRowLogCode, std::to_string(row.question_no));
  cells[kQuestionNo] = std::to_string(row.question_no);
  cells[kRunningNo] = std::to_string(running_no);
  Step([&] { row.type_id = record.Get("I_TypeID").ToInt32(); });

  Step([&] {
    const std::string text = ScoreText(sources, record, "s_score");
    const float value = textnum::ToSingle(textnum::ToNumber(text));
    cells[kFullScore] = ScoreCellText(text, value);
    row.full_score = value;
    grid.full_total += value;
  });
  Step([&] {
    auto account = sources.grading.Query(
        "select i_distin, i_recno from tbl_account where i_questionno=?", {row.question_no});
    if (account->Eof()) return;
    cells[kLevel] = account->Get("i_distin").ToText();
    cells[kRecordNo] = account->Get("i_recno").ToText();
  });
  Step([&] {
    const std::string text = ScoreText(sources, record, "s_getscore");
    const float value =
        textnum::IsNumeric(text) ? textnum::ToSingle(textnum::ToNumber(text)) : 0.0f;
    row.earned_score = value;
    grid.earned_total += value;
    cells[kEarnedScore] = ScoreCellText(text, value);
  });
  Step([&] { cells[kTypeName] = TypeStyle(sources, row.type_id); });
  Step([&] {
    std::string name = TypeDisplayName(sources.exam_level, row.question_no, sources.grading);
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
  row.colour = row.FullMarks() ? kFullMarksColour : kLostMarksColour;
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

std::string_view GridWidthTemplate(int column) {
  if (column < kEarnedScore) return "#####";
  return column == kRecordNo ? "########" : "#########";
}

bool GridRow::FullMarks() const {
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
  std::unique_ptr<db::Recordset> records;
  try {
    records = sources.grading.OpenRecordset(list_query, db::RecordsetType::kDynaset);
  } catch (const Error&) {
    return grid;
  }
  int running_no = 0;
  for (; !records->Eof(); records->MoveNext()) {
    try {
      grid.rows.push_back(BuildRow(sources, *records, ++running_no, grid));
    } catch (const Error&) {
      // A record without a usable question number cannot be keyed; skip it.
      --running_no;
    }
  }
  return grid;
}

}  // namespace pingfen::results
