// A room's results as the score sheet and the report see them: every
// examinee in order (graded, failed, or rejected before grading), and the
// graded ones grouped by paper. Examinees of one room may have been given
// different question sets; each set is a paper of its own, reported apart.
//
// Only what the outputs need is kept, and in the form they show it: the
// question set once per paper, and per examinee the scores rounded to the
// two decimals the sheet writes (a total the shell shows as "60." is 60
// here, not the single-precision sum 59.99999), so that every figure of the
// report is computed from the scores a teacher sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "batch/examinee_result.h"
#include "batch/examinees.h"
#include "itemanalysis/item_analysis.h"

namespace pingfen::batch {

// The value of a score as the sheet and the report write it: at most two
// decimals.
double ShownScore(double score);

struct RoomEntry {
  std::string admission_no;
  bool graded = false;
  std::string failure;  // why not, when not graded
  double level_scores[3] = {0, 0, 0};
  double total = 0;  // as shown: at most two decimals
  // Per question of the paper, as shown, in hundredths of a point (the two
  // decimals of the sheet, exactly, in four bytes).
  std::vector<std::int32_t> cents;
  double Score(std::size_t q) const { return cents[q] / 100.0; }
  // Per question of the paper: the options chosen (QuestionResult::chosen)
  // of its choice and true/false questions; empty when it has none.
  std::vector<std::uint16_t> chosen;
  int paper = 0;  // 1-based index into RoomResults::papers; 0 when not graded
};

// A note graders wrote, and how many examinees it was written for.
struct NoteCount {
  std::string text;
  std::size_t examinees = 0;
};

struct Paper {
  std::vector<QuestionResult> questions;  // the question set (score, chosen, notes unused)
  double full_marks = 0;                  // questions' full scores + base score
  std::vector<std::size_t> members;       // indices into RoomResults::entries
  // Per question: the graders' notes (each line of m_error), most frequent
  // first; at most kDistinctNotes different ones, the rest counted in one.
  std::vector<std::vector<NoteCount>> notes;
};

inline constexpr std::size_t kDistinctNotes = 200;
inline constexpr const char* kOtherNotes = "(其他提示)";

struct RoomResults {
  std::vector<RoomEntry> entries;
  std::vector<Paper> papers;
  std::vector<std::string> notes;

  std::size_t GradedCount() const;
  std::size_t FailedCount() const { return entries.size() - GradedCount(); }
};

// Takes the results as the workers hand them in, in any order, and keeps
// what the outputs need. Papers are numbered by their first member in the
// examinees' order, whatever order the results came in.
class RoomCollector {
 public:
  explicit RoomCollector(const std::vector<Examinee>& examinees);
  void Add(std::size_t index, const ExamineeResult& result);
  // The entries of the graded or failed examinees followed by the rejected
  // ones of `set`.
  RoomResults Finish(const ExamineeSet& set);

 private:
  std::vector<RoomEntry> entries_;
  std::vector<Paper> shapes_;  // question sets in the order they arrived
  // Per shape and question: note text -> examinees.
  std::vector<std::vector<std::map<std::string, std::size_t>>> notes_;
};

// CollectRoom over results already in the examinees' order.
RoomResults CollectRoom(const std::vector<Examinee>& examinees,
                        const std::vector<ExamineeResult>& results, const ExamineeSet& set);

// The per-question score columns of one paper, for the statistics.
std::vector<itemanalysis::QuestionScores> PaperScores(const RoomResults& room, const Paper& paper);
// The totals of a paper's examinees.
std::vector<double> PaperTotals(const RoomResults& room, const Paper& paper);

// The options each of a paper's examinees chose at question `q` (its index
// in the paper).
std::vector<int> PaperChoices(const RoomResults& room, const Paper& paper, std::size_t q);

// A score as the sheet and the report write it: at most two decimals.
std::string ScoreText(double score);
// The same for a score in hundredths (RoomEntry::cents): 150 -> "1.5".
std::string CentsText(std::int32_t cents);
// A score in hundredths, as shown.
std::int32_t Cents(double score);

}  // namespace pingfen::batch
