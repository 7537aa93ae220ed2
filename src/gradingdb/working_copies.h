// Working copies of the questions and options with their shuffled order:
// ls_title (i_newno) and ls_choicevice (c_newanswer) in the question bank,
// ls_analysispaper (i_newno) in the grading database. Each group of
// questions not numbered yet gets its new numbers and option letters at the
// start of a grading run; a numbered paper keeps its order afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dbengine/database.h"

namespace pingfen::gradingdb {

// One question of the group being numbered.
struct ShuffleRecord {
  std::int32_t question_no = 0;
  std::int32_t new_no = 0;
  std::string answers;      // the question's option letters, ascending
  std::string new_answers;  // position k: the new letter of answers' letter k
};

// Uniform draws from [0, 1).
using UniformSource = std::function<double()>;

// The characters of the text sorted ascending by character code; the empty
// text on failure.
std::string str_order(std::string_view str);
// Permutes the list in place: step i swaps a random element of the handled
// prefix 0..i with a random element of the rest i+1..m. False on failure.
bool RndintArr(std::vector<std::int32_t>& intArr, const UniformSource& uniform);
// The characters of the text in random order.
std::string ShuffleLetters(std::string_view text, const UniformSource& uniform);
// Removes the character at the 1-based position (nothing when out of range).
void RemoveCharAt(std::string& text, std::size_t position);

class WorkingCopies {
 public:
  // identity_numbering: the run context's IdentityNumbering (true at
  // start-up). `uniform` defaults to a generator seeded from the clock.
  WorkingCopies(db::Database& question_bank, db::Database& grading_db, bool identity_numbering,
                UniformSource uniform = {});

  // The driver: every group (type, and level unless numbering is the
  // identity) that is not ready gets numbered. Database errors propagate;
  // a failing permutation throws Error 51 (the run cannot go on).
  void Prepare();

  bool CopiesReady(std::int16_t level, std::int16_t type);
  void NumberGroup(std::int16_t level, std::int16_t type);
  // Creates the three copies and their extra fields; every step ignores its
  // own failure (what exists stays as it is).
  void CreateWorkingCopies();

  // IsGetNew true: the NewNo of the question `no`; false: the QuestionNo
  // whose NewNo is `no`. Null when not found.
  db::Value GetNoValue(std::int32_t no, bool IsGetNew) const;
  // In the record of question `no`: IsGetNew true gives the new letter of
  // the stored letter `str`, false the stored letter of the new letter.
  // Null when the question or the letter is not found.
  db::Value GetAnswerValue(std::int32_t no, std::string_view str, bool IsGetNew) const;

  // The group numbered last (element 0 holds the group's first record).
  const std::vector<ShuffleRecord>& ShuffleTable() const;

 private:
  struct Group {
    std::int16_t level;
    std::int16_t type;
  };
  std::string GroupCondition(std::int16_t level, std::int16_t type) const;
  std::string GroupSql(std::int16_t level, std::int16_t type) const;
  // Reads the group's questions and option letters into shuffle_table_ and
  // draws their new order.
  void BuildShuffleTable(const std::string& group_sql) const;
  // The identity numbering in three statements, when every number and
  // letter of the group reads as it stands (else false: nothing written).
  bool NumberGroupAsStored(std::int16_t level, std::int16_t type);
  // The row-by-row numbering: any numbering, any stored values.
  void NumberGroupByRows(const std::string& group_sql);

  db::Database& question_bank_;
  db::Database& grading_db_;
  bool identity_numbering_;
  UniformSource uniform_;
  // Filled when first asked after an identity numbering by statements (the
  // group is read again then: it has not changed).
  mutable std::optional<Group> unread_group_;
  mutable std::vector<ShuffleRecord> shuffle_table_;
  // Question number -> its first record in shuffle_table_.
  mutable std::unordered_map<std::int32_t, std::size_t> shuffle_index_;
};

}  // namespace pingfen::gradingdb
