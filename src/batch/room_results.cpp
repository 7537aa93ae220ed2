#include "batch/room_results.h"

#include <tuple>

#include "textnum/textnum.h"

namespace pingfen::batch {
namespace {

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
  for (const RoomEntry& entry : entries) graded += entry.graded ? 1 : 0;
  return graded;
}

RoomCollector::RoomCollector(const std::vector<Examinee>& examinees) {
  entries_.resize(examinees.size());
  for (std::size_t i = 0; i < examinees.size(); ++i)
    entries_[i].admission_no = examinees[i].admission_no;
}

void RoomCollector::Add(std::size_t index, const ExamineeResult& result) {
  if (index >= entries_.size()) return;
  RoomEntry& entry = entries_[index];
  entry.graded = result.graded;
  entry.failure = result.failure;
  entry.scores.clear();
  entry.paper = 0;
  if (!result.graded) return;
  for (int level = 0; level < 3; ++level)
    entry.level_scores[level] = ShownScore(result.level_scores[level]);
  entry.total = ShownScore(result.total);
  entry.scores.reserve(result.questions.size());
  for (const QuestionResult& question : result.questions)
    entry.scores.push_back(ShownScore(question.score));
  std::size_t shape = 0;
  while (shape < shapes_.size() && !SameQuestions(shapes_[shape].questions, result.questions))
    ++shape;
  if (shape == shapes_.size()) {
    Paper paper{result.questions, ShownScore(result.FullMarks()), {}};
    for (QuestionResult& question : paper.questions) question.score = 0;
    shapes_.push_back(std::move(paper));
  }
  entry.paper = static_cast<int>(shape + 1);
}

RoomResults RoomCollector::Finish(const ExamineeSet& set) {
  RoomResults room;
  room.notes = set.notes;
  std::vector<int> number_of_shape(shapes_.size(), 0);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    RoomEntry& entry = entries_[i];
    if (entry.paper == 0) continue;
    int& number = number_of_shape[static_cast<std::size_t>(entry.paper - 1)];
    if (number == 0) {
      room.papers.push_back(std::move(shapes_[static_cast<std::size_t>(entry.paper - 1)]));
      number = static_cast<int>(room.papers.size());
    }
    entry.paper = number;
    room.papers[static_cast<std::size_t>(number - 1)].members.push_back(i);
  }
  shapes_.clear();
  room.entries = std::move(entries_);
  entries_.clear();
  for (const RejectedExaminee& rejected : set.rejected) {
    RoomEntry entry;
    entry.admission_no = rejected.admission_no;
    entry.failure = rejected.reason;
    room.entries.push_back(std::move(entry));
  }
  return room;
}

RoomResults CollectRoom(const std::vector<Examinee>& examinees,
                        const std::vector<ExamineeResult>& results, const ExamineeSet& set) {
  RoomCollector collector(examinees);
  for (std::size_t i = 0; i < examinees.size() && i < results.size(); ++i)
    collector.Add(i, results[i]);
  return collector.Finish(set);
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
    columns.back().scores.reserve(paper.members.size());
  }
  for (std::size_t member : paper.members) {
    const std::vector<double>& scores = room.entries[member].scores;
    for (std::size_t q = 0; q < columns.size() && q < scores.size(); ++q) {
      columns[q].scores.push_back(scores[q]);
    }
  }
  return columns;
}

std::vector<double> PaperTotals(const RoomResults& room, const Paper& paper) {
  std::vector<double> totals;
  totals.reserve(paper.members.size());
  for (std::size_t member : paper.members) totals.push_back(room.entries[member].total);
  return totals;
}

double ShownScore(double score) { return textnum::RoundTwoDecimals(score); }

std::string ScoreText(double score) { return textnum::DoubleText(ShownScore(score)); }

}  // namespace pingfen::batch
