/*
 * Merges the examinees, their grading results and the rejected ones into one ordered list, and
 * groups the graded ones into papers by question set. Papers refer to their members by index into
 * that list, so entries must not be reordered or removed afterwards. The statistics helpers follow
 * those indices to collect scores and totals.
 */
#include "batch/room_results.h"

#include <tuple>

#include "textnum/textnum.h"

namespace pingfen::batch {
namespace {

// Scores are left out because they differ between examinees of the same paper. The order counts,
// and full scores must be exactly equal.
bool SameQuestions(const std::vector<QuestionResult>& a, const std::vector<QuestionResult>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tie(a[i].number, a[i].type_id, a[i].level, a[i].full_score) !=
        std::tie(b[i].number, b[i].type_id, b[i].level, b[i].full_score))
      return false;
  }
  return true;
}

}  // namespace

std::size_t RoomResults::GradedCount() const {
  std::size_t graded = 0;
  for (const RoomEntry& entry : entries) graded += entry.result.graded ? 1 : 0;
  return graded;
}

RoomResults CollectRoom(const std::vector<Examinee>& examinees,
                        const std::vector<ExamineeResult>& results, const ExamineeSet& set) {
  RoomResults room;
  room.notes = set.notes;
  // Examinees and results pair by position; a surplus in the longer list is ignored.
  for (std::size_t i = 0; i < examinees.size() && i < results.size(); ++i) {
    RoomEntry entry{examinees[i].admission_no, results[i], 0};
    if (entry.result.graded) {
      std::size_t paper = 0;
      while (paper < room.papers.size() &&
             !SameQuestions(room.papers[paper].questions, entry.result.questions))
        ++paper;
      if (paper == room.papers.size()) {
        room.papers.push_back(Paper{entry.result.questions, entry.result.FullMarks(), {}});
      }
      // The entry is appended further down, so the current size is already the index it will get.
      room.papers[paper].members.push_back(room.entries.size());
      entry.paper = static_cast<int>(paper + 1);
    }
    room.entries.push_back(std::move(entry));
  }
  for (const RejectedExaminee& rejected : set.rejected) {
    room.entries.push_back({rejected.admission_no, FailedResult(rejected.reason), 0});
  }
  return room;
}

std::vector<itemanalysis::QuestionScores> PaperScores(const RoomResults& room, const Paper& paper) {
  std::vector<itemanalysis::QuestionScores> columns;
  for (const QuestionResult& question : paper.questions) {
    columns.push_back({question.number,
                       question.type_id,
                       question.type_name,
                       question.level,
                       question.full_score,
                       {}});
  }
  for (std::size_t member : paper.members) {
    const std::vector<QuestionResult>& questions = room.entries[member].result.questions;
    // Columns and questions line up by position because members of a paper passed SameQuestions.
    // Each column thus lists its scores in member order, the order PaperTotals uses as well.
    for (std::size_t q = 0; q < columns.size() && q < questions.size(); ++q) {
      columns[q].scores.push_back(questions[q].score);
    }
  }
  return columns;
}

std::vector<double> PaperTotals(const RoomResults& room, const Paper& paper) {
  std::vector<double> totals;
  for (std::size_t member : paper.members) totals.push_back(room.entries[member].result.total);
  return totals;
}

std::string ScoreText(double score) {
  return textnum::DoubleText(textnum::RoundTwoDecimals(score));
}

}  // namespace pingfen::batch
