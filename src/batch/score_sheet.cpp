/*
 * Turns a room's results into CSV text, after merging the question numbers of all papers into one
 * ascending set of columns. Header and rows both walk that set, so a row has to end up with as
 * many fields as the header. Admission numbers and reasons pass through ValidUtf8 first and
 * NeutralCell second.
 */
#include "batch/score_sheet.h"

#include <map>
#include <set>

#include "batch/cell_text.h"
#include "batch/csv.h"

namespace pingfen::batch {

std::string ScoreSheetCsv(const RoomResults& room) {
  std::set<int> numbers;
  for (const Paper& paper : room.papers) {
    for (const QuestionResult& question : paper.questions) numbers.insert(question.number);
  }
  const bool several_papers = room.papers.size() > 1;

  std::vector<std::string> header = {"准考证号"};
  if (several_papers) header.push_back("试卷");
  for (const char* name : {"一级题分", "二级题分", "三级题分", "总分", "得分率(%)"})
    header.push_back(name);
  for (int number : numbers) header.push_back("第" + std::to_string(number) + "题");
  header.push_back("失败原因");

  std::string csv(kUtf8Bom);
  csv += CsvRecord(header);
  for (const RoomEntry& entry : room.entries) {
    bool number_valid = true, reason_valid = true;
    std::vector<std::string> row = {NeutralCell(ValidUtf8(entry.admission_no, &number_valid))};
    if (several_papers) row.push_back(entry.paper > 0 ? std::to_string(entry.paper) : "");
    if (entry.graded) {
      const Paper& paper = room.papers[static_cast<std::size_t>(entry.paper - 1)];
      for (double level : entry.level_scores) row.push_back(ScoreText(level));
      row.push_back(ScoreText(entry.total));
      row.push_back(paper.full_marks > 0 ? ScoreText(entry.total / paper.full_marks * 100) : "");
      // The paper's questions in the sheet's column order.
      std::size_t q = 0;
      // q only moves forward, so the paper's questions must be in ascending number. With columns
      // 1, 2, 3 and a paper of questions 1 and 3, column 2 stops at question 3 and stays empty,
      // then column 3 uses it.
      for (int number : numbers) {
        while (q < paper.questions.size() && paper.questions[q].number < number) ++q;
        const bool has = q < paper.questions.size() && paper.questions[q].number == number &&
                         q < entry.cents.size();
        row.push_back(has ? CentsText(entry.cents[q]) : "");
      }
    } else {
      // Three levels, total and rate make the 5; without these blanks the reason would slip out of
      // the last column.
      row.resize(row.size() + 5 + numbers.size());
    }
    std::string reason = entry.graded ? "" : ValidUtf8(entry.failure, &reason_valid);
    // A graded examinee gets the note too when the admission number held invalid bytes.
    if (!number_valid || !reason_valid)
      reason += (reason.empty() ? "" : "; ") + std::string(kNotUtf8Note);
    row.push_back(NeutralCell(reason));
    csv += CsvRecord(row);
  }
  return csv;
}

}  // namespace pingfen::batch
