/*
 * Collects the results of a batch into compact entries and groups the examinees by the questions
 * they were given. RoomCollector::Add fills the slot of one examinee and keeps a list of the
 * distinct question sets; Finish numbers these as papers, lists their members and moves everything
 * out, so it has to come after the last Add. PaperScores, PaperTotals and PaperChoices read the
 * entries back in the order of paper.members, which keeps their results aligned. Scores are
 * rounded to hundredths on the way in, so statistics work on the values shown.
 */
#include "batch/room_results.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>

#include "textnum/textnum.h"

namespace pingfen::batch {
namespace {

// Order counts, and full scores must be exactly equal. Other fields are not compared; a paper
// takes them from the first result added with its questions.
bool SameQuestions(const std::vector<QuestionResult>& a, const std::vector<QuestionResult>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tie(a[i].number, a[i].type_id, a[i].level, a[i].full_score) !=
        std::tie(b[i].number, b[i].type_id, b[i].level, b[i].full_score))
      return false;
  }
  return true;
}

// Each line of each question's notes, once per examinee.
void CountNotes(std::vector<std::map<std::string, std::size_t>>& counts,
                const std::vector<QuestionResult>& questions) {
  for (std::size_t q = 0; q < questions.size() && q < counts.size(); ++q) {
    // The set makes a line that is repeated within one question count once for this examinee.
    std::set<std::string> lines;
    std::size_t start = 0;
    const std::string& notes = questions[q].notes;
    while (start < notes.size()) {
      // Either character ends a line, so a CR LF pair leaves an empty piece between the two, which
      // is dropped after trimming.
      std::size_t end = notes.find_first_of("\r\n", start);
      if (end == std::string::npos) end = notes.size();
      std::string line = textnum::Trim(notes.substr(start, end - start));
      if (!line.empty()) lines.insert(std::move(line));
      start = end + 1;
    }
    for (const std::string& line : lines) {
      std::map<std::string, std::size_t>& question = counts[q];
      auto found = question.find(line);
      if (found != question.end()) {
        ++found->second;
      } else if (question.size() < kDistinctNotes) {
        // Once the limit is reached, known texts are still counted but new ones are pooled under
        // kOtherNotes, so a map holds at most kDistinctNotes + 1 entries however varied the notes
        // are.
        question.emplace(line, 1);
      } else {
        ++question[kOtherNotes];
      }
    }
  }
}

// The map yields the texts in sorted order and the stable sort keeps it for equal counts, so the
// same counts give the same list.
std::vector<NoteCount> MostFrequentFirst(const std::map<std::string, std::size_t>& counts) {
  std::vector<NoteCount> notes;
  for (const auto& [text, examinees] : counts) notes.push_back({text, examinees});
  std::stable_sort(notes.begin(), notes.end(), [](const NoteCount& a, const NoteCount& b) {
    return a.examinees > b.examinees;
  });
  return notes;
}

}  // namespace

std::size_t RoomResults::GradedCount() const {
  std::size_t graded = 0;
  for (const RoomEntry& entry : entries) graded += entry.graded ? 1 : 0;
  return graded;
}

// Creates all slots up front, so results may be added in whatever order they finish; an examinee
// without a result keeps the entry's defaults and the number.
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
  entry.cents.clear();
  entry.chosen.clear();
  // 0 means no paper; Finish skips such entries, so a failed examinee becomes a member of none.
  entry.paper = 0;
  if (!result.graded) return;
  for (int level = 0; level < 3; ++level)
    entry.level_scores[level] = ShownScore(result.level_scores[level]);
  entry.total = ShownScore(result.total);
  entry.cents.reserve(result.questions.size());
  // `chosen` stays empty if no question is a choice question, which saves the memory; PaperChoices
  // reads the gap as 0.
  bool any_choice = false;
  for (const QuestionResult& question : result.questions) {
    entry.cents.push_back(Cents(question.score));
    any_choice = any_choice || question.objective_choice;
  }
  if (any_choice) {
    entry.chosen.reserve(result.questions.size());
    for (const QuestionResult& question : result.questions)
      entry.chosen.push_back(static_cast<std::uint16_t>(question.chosen));
  }
  std::size_t shape = 0;
  while (shape < shapes_.size() && !SameQuestions(shapes_[shape].questions, result.questions))
    ++shape;
  if (shape == shapes_.size()) {
    // The first result with these questions serves as the template, stripped of that examinee's
    // own score, answer and notes.
    Paper paper{result.questions, ShownScore(result.FullMarks()), {}, {}};
    for (QuestionResult& question : paper.questions) {
      question.score = 0;
      question.chosen = 0;
      question.notes.clear();
    }
    shapes_.push_back(std::move(paper));
    // Must grow together with shapes_, as both are indexed by `shape`.
    notes_.emplace_back(result.questions.size());
  }
  entry.paper = static_cast<int>(shape + 1);
  CountNotes(notes_[shape], result.questions);
}

RoomResults RoomCollector::Finish(const ExamineeSet& set) {
  RoomResults room;
  room.notes = set.notes;
  // Maps a question set to its final number, 0 until it is met. Numbers follow the order of the
  // entries, not that of grading: if the third examinee was added first, the first examinee's
  // paper still becomes number 1.
  std::vector<int> number_of_shape(shapes_.size(), 0);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    RoomEntry& entry = entries_[i];
    if (entry.paper == 0) continue;
    int& number = number_of_shape[static_cast<std::size_t>(entry.paper - 1)];
    if (number == 0) {
      const std::size_t shape = static_cast<std::size_t>(entry.paper - 1);
      room.papers.push_back(std::move(shapes_[shape]));
      for (const auto& counts : notes_[shape])
        room.papers.back().notes.push_back(MostFrequentFirst(counts));
      number = static_cast<int>(room.papers.size());
    }
    entry.paper = number;
    room.papers[static_cast<std::size_t>(number - 1)].members.push_back(i);
  }
  shapes_.clear();
  notes_.clear();
  room.entries = std::move(entries_);
  entries_.clear();
  // Appended last, so the indices already stored in `members` stay valid.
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
    const RoomEntry& entry = room.entries[member];
    // Columns keep one score per member, in the same order, because members of a paper have the
    // same number of questions.
    for (std::size_t q = 0; q < columns.size() && q < entry.cents.size(); ++q) {
      columns[q].scores.push_back(entry.Score(q));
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

std::vector<int> PaperChoices(const RoomResults& room, const Paper& paper, std::size_t q) {
  std::vector<int> chosen;
  chosen.reserve(paper.members.size());
  for (std::size_t member : paper.members) {
    const std::vector<std::uint16_t>& answers = room.entries[member].chosen;
    chosen.push_back(q < answers.size() ? answers[q] : 0);
  }
  return chosen;
}

namespace {

// The hundredths of a score that is one to within rounding noise (all the
// sums and scores of a sheet are): the same as FormatPattern's rounding,
// without its decimal text.
std::optional<std::int32_t> NearCents(double score) {
  const double hundredths = score * 100;
  // Written as a negation so that NaN is turned away too; the bound also keeps the cast within 32
  // bits.
  if (!(std::fabs(hundredths) < 2e9)) return std::nullopt;
  const double cents = std::round(hundredths);
  // 0.29 × 100 comes out slightly below 29 and is accepted as 29, while 12.345 is half a hundredth
  // off and is left to the decimal rounding in textnum.
  if (std::fabs(hundredths - cents) >= 1e-6) return std::nullopt;
  return static_cast<std::int32_t>(cents);
}

}  // namespace

double ShownScore(double score) {
  if (const std::optional<std::int32_t> cents = NearCents(score)) return *cents / 100.0;
  return textnum::RoundTwoDecimals(score);
}

std::string ScoreText(double score) {
  if (const std::optional<std::int32_t> cents = NearCents(score)) return CentsText(*cents);
  return textnum::DoubleText(ShownScore(score));
}

// Rounds after multiplying, since a plain cast would turn 0.29 into 28; the clamp keeps huge
// scores within 32 bits.
std::int32_t Cents(double score) {
  const double cents = std::round(ShownScore(score) * 100);
  return static_cast<std::int32_t>(std::clamp(cents, -2147483647.0, 2147483647.0));
}

// Works without floating point and drops trailing zeros: 8550 gives 85.5, 8505 gives 85.05 and
// 8500 gives 85. The sign is written separately because −50 has a whole part of 0 and must read
// -0.5. The 64-bit copy lets the smallest 32-bit value be negated without overflow.
std::string CentsText(std::int32_t cents) {
  const std::int64_t value = cents;
  const std::int64_t magnitude = value < 0 ? -value : value;
  std::string text = (value < 0 ? "-" : "") + std::to_string(magnitude / 100);
  const int hundredths = static_cast<int>(magnitude % 100);
  if (hundredths != 0) {
    text += '.';
    text += static_cast<char>('0' + hundredths / 10);
    if (hundredths % 10 != 0) text += static_cast<char>('0' + hundredths % 10);
  }
  return text;
}

}  // namespace pingfen::batch
