// A room's results as the score sheet and the report see them: every
// examinee in order (graded, failed, or rejected before grading), and the
// graded ones grouped by paper. Examinees of one room may have been given
// different question sets; each set is a paper of its own, reported apart.
#pragma once

#include <string>
#include <vector>

#include "batch/examinee_result.h"
#include "batch/examinees.h"
#include "itemanalysis/item_analysis.h"

namespace pingfen::batch {

struct RoomEntry {
  std::string admission_no;
  ExamineeResult result;
  int paper = 0;  // 1-based index into RoomResults::papers; 0 when not graded
};

struct Paper {
  std::vector<QuestionResult> questions;  // the question set (scores of the first member)
  double full_marks = 0;                  // questions' full scores + base score
  std::vector<std::size_t> members;       // indices into RoomResults::entries
};

struct RoomResults {
  std::vector<RoomEntry> entries;
  std::vector<Paper> papers;
  std::vector<std::string> notes;

  std::size_t GradedCount() const;
  std::size_t FailedCount() const { return entries.size() - GradedCount(); }
};

// The entries of the graded or failed examinees followed by the rejected
// ones, and the papers: graded examinees with the same questions (number,
// type, full score) share one, in the order they first appear.
RoomResults CollectRoom(const std::vector<Examinee>& examinees,
                        const std::vector<ExamineeResult>& results, const ExamineeSet& set);

// The per-question score columns of one paper, for the statistics.
std::vector<itemanalysis::QuestionScores> PaperScores(const RoomResults& room, const Paper& paper);
// The totals of a paper's examinees.
std::vector<double> PaperTotals(const RoomResults& room, const Paper& paper);

// A score as the sheet and the report write it: at most two decimals.
std::string ScoreText(double score);

}  // namespace pingfen::batch
