/*
 * Writes the room as one CSV table with a header and a row per entry, starting with a byte order
 * mark. The question columns are the union over all papers, and each row must fill the same
 * columns as the header.
 */
#include "batch/score_sheet.h"

#include <map>
#include <set>

#include "batch/csv.h"

namespace pingfen::batch {

std::string ScoreSheetCsv(const RoomResults& room) {
  // Sorted and without duplicates: papers with questions 1, 2 and 1, 3 give the columns 1, 2, 3.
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
    std::vector<std::string> row = {entry.admission_no};
    const ExamineeResult& result = entry.result;
    if (several_papers) row.push_back(entry.paper > 0 ? std::to_string(entry.paper) : "");
    if (result.graded) {
      for (double level : result.level_scores) row.push_back(ScoreText(level));
      row.push_back(ScoreText(result.total));
      const double marks = result.FullMarks();
      row.push_back(marks > 0 ? ScoreText(result.total / marks * 100) : "");
      std::map<int, double> scores;
      for (const QuestionResult& question : result.questions)
        scores[question.number] = question.score;
      for (int number : numbers) {
        // Empty means the question was not on this examinee's paper; a question scored 0 shows
        // "0".
        auto found = scores.find(number);
        row.push_back(found == scores.end() ? "" : ScoreText(found->second));
      }
    } else {
      // Adds empty cells for three levels, the total, the percentage and each question, so the
      // reason still lands in the last column.
      row.resize(row.size() + 5 + numbers.size());
    }
    row.push_back(result.graded ? "" : result.failure);
    csv += CsvRecord(row);
  }
  return csv;
}

}  // namespace pingfen::batch
