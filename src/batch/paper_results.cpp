/*
 * Turns the tables of a graded paper into question results that no longer depend on the database.
 * ReadPaperResults first loads type names and levels into maps, then walks the paper table once,
 * converting scores and answers row by row. Answers to choice and true/false questions become
 * option bits, fill-in answers stay text. Option counts come from the question bank, either passed
 * in by the caller or added per paper afterwards by FillOptionCounts.
 */
#include "batch/paper_results.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "engine/field_cipher_io.h"
#include "engine/grading_context.h"
#include "engine/question_types.h"
#include "gradingdb/question_bank.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::batch {
namespace {

// Null becomes 0, so rows with a Null key are all filed under 0 in the maps below.
int IntOf(const db::Value& value) { return value.IsNull() ? 0 : value.ToInt32(); }

double ScoreOf(const engine::GradingStore& store, const db::Recordset& row,
               std::string_view field) {
  return textnum::LeadingNumber(engine::ReadGroupField(store, row, field, engine::group::kScore,
                                                       engine::CipherMode::kScore, true));
}

// The name is a second way in: a type with another number still counts as true/false when it is
// called "是非题".
bool IsChoiceOrTrueFalse(int type, const std::string& type_name) {
  return engine::qtype::IsChoice(static_cast<std::int16_t>(type)) ||
         type == engine::qtype::kTrueFalse || type_name == "是非题";
}

// An answer as option bits: a choice bitmask as it is (A = 1, B = 2, …),
// true/false "-1" as 1 (true) and "0" as 2 (false); 0 for no answer or one
// that reads as neither.
int AnswerBits(const std::string& text, bool true_false) {
  const std::string trimmed = textnum::Trim(text);
  if (trimmed.empty() || !textnum::IsNumeric(trimmed)) return 0;
  const double value = textnum::ToNumber(trimmed);
  if (true_false) return value == -1 ? 1 : value == 0 ? 2 : 0;
  // The range is tested before the cast, because converting a double that does not fit an int is
  // undefined. 5 stays 5 (A and C), while 2.5 and 65536 give 0. The 16 bits allowed match what
  // AnswerName goes through.
  return value >= 1 && value <= 0xFFFF && value == static_cast<int>(value) ? static_cast<int>(value)
                                                                           : 0;
}

// A true/false answer that does not read as a number is enciphered,
// whatever tbl_encrypt says (as the choice grader reads it).
std::string TrueFalseText(const engine::GradingStore& store, std::string text) {
  // Text that already reads as a number, such as "-1" or "0", is plain and must not go through the
  // cipher.
  if (text.empty() || textnum::IsNumeric(textnum::Trim(text))) return text;
  try {
    return engine::DecipherField(store.cipher, text, engine::CipherMode::kAnswer);
  } catch (const textnum::Error&) {
    return "";  // unreadable: counted as no answer
  }
}

// Deciphers in up to two steps: ReadAnswerField gives the stored answer, then TrueFalseText takes
// on a true/false answer that is still not a number. An empty result ends up as 0 in AnswerBits.
std::string AnswerText(const engine::GradingStore& store, const db::Recordset& row,
                       std::string_view field, bool true_false) {
  std::string text;
  try {
    text = engine::ReadAnswerField(store, row, field, true);
  } catch (const textnum::Error&) {
    return "";  // an answer the cipher cannot read is no answer here
  }
  return true_false ? TrueFalseText(store, std::move(text)) : text;
}

}  // namespace

// Counts one row per option, so a question with four rows gets 4. Questions without rows are
// missing from the map, and the callers read that as 0.
std::map<int, int> OptionCounts(db::Database& question_bank) {
  std::map<int, int> counts;
  auto options = question_bank.OpenRecordset("select * from tbl_ChoiceVice");
  for (; !options->Eof(); options->MoveNext()) ++counts[IntOf(options->Get("I_QuestionNo"))];
  options->Close();
  return counts;
}

void FillOptionCounts(const platform::FileSystem& files, const std::string& password,
                      const std::vector<Examinee>& examinees, RoomResults& room) {
  for (Paper& paper : room.papers) {
    // Saves opening a bank for a paper without choice questions.
    const bool choices =
        std::any_of(paper.questions.begin(), paper.questions.end(), [](const QuestionResult& q) {
          return q.objective_choice &&
                 engine::qtype::IsChoice(static_cast<std::int16_t>(q.type_id));
        });
    // Members index into `examinees`, so the list must be the one the room was collected from; a
    // paper without a usable first member is skipped.
    if (!choices || paper.members.empty() || paper.members[0] >= examinees.size()) continue;
    const std::string& folder = examinees[paper.members[0]].grading_folder;
    try {
      std::unique_ptr<db::Database> bank = gradingdb::OpenQuestionBank(files, folder, password);
      // All counts are read before any question is changed, so a bank that fails half way leaves
      // the paper as it was. The try block sits inside the loop, so the next paper still gets its
      // turn.
      const std::map<int, int> counts = OptionCounts(*bank);
      bank->Close();
      for (QuestionResult& question : paper.questions) {
        // Leaves true/false questions alone; they already have their 2 options from
        // ReadPaperResults.
        if (!question.objective_choice ||
            !engine::qtype::IsChoice(static_cast<std::int16_t>(question.type_id)))
          continue;
        const auto found = counts.find(question.number);
        question.options = found == counts.end() ? 0 : found->second;
      }
    } catch (const textnum::Error& e) {
      std::fprintf(stderr, "pingfen-batch: 题库无法读取,选项个数未知: %s: %s\n", folder.c_str(),
                   e.description().c_str());
    }
  }
}

std::vector<QuestionResult> ReadPaperResults(const engine::GradingStore& store,
                                             const std::map<int, int>& option_counts) {
  // Raised as the same error type as a failing table, before the pointer is dereferenced.
  if (store.grading_db == nullptr) throw textnum::Error(textnum::err::kObjectRequired);
  db::Database& grading_db = *store.grading_db;

  std::map<int, std::string> type_names;
  auto types = grading_db.OpenRecordset("select * from tbl_QuestionType");
  for (; !types->Eof(); types->MoveNext()) {
    const db::Value& name = types->Get("C_TestStyle");
    type_names[IntOf(types->Get("I_TypeID"))] = name.IsNull() ? "" : name.ToText();
  }
  types->Close();

  std::map<int, int> levels;
  auto account = grading_db.OpenRecordset("select * from tbl_Account");
  for (; !account->Eof(); account->MoveNext()) {
    // Should a question number occur twice, the later row wins.
    levels[IntOf(account->Get("I_QuestionNo"))] = IntOf(account->Get("I_Distin"));
  }
  account->Close();

  std::vector<QuestionResult> questions;
  auto paper = grading_db.OpenRecordset("select * from tbl_AnalysisPaper");
  for (; !paper->Eof(); paper->MoveNext()) {
    QuestionResult question;
    question.number = IntOf(paper->Get("I_QuestionNo"));
    question.type_id = IntOf(paper->Get("I_TypeID"));
    // A type id that tbl_QuestionType does not list yields an empty name, and the name checks
    // below then do not match.
    question.type_name = type_names[question.type_id];
    // Level 0 marks a question without a row in tbl_Account.
    question.level = levels.count(question.number) ? levels[question.number] : 0;
    question.full_score = ScoreOf(store, *paper, "S_Score");
    question.score = ScoreOf(store, *paper, "S_GetScore");
    // The notes column is optional: it is asked for before it is read, and Null leaves the notes
    // empty.
    if (paper->HasField("m_error") && !paper->Get("m_error").IsNull())
      question.notes = paper->Get("m_error").ToText();
    if (IsChoiceOrTrueFalse(question.type_id, question.type_name)) {
      // Only choice and true/false questions get into this branch, so what is not a choice is
      // true/false, including a type matched by name alone.
      const bool true_false = !engine::qtype::IsChoice(static_cast<std::int16_t>(question.type_id));
      question.objective_choice = true;
      question.chosen =
          AnswerBits(AnswerText(store, *paper, "M_StudentAnswer", true_false), true_false);
      question.standard =
          AnswerBits(AnswerText(store, *paper, "M_TopicAns", true_false), true_false);
      const auto found = option_counts.find(question.number);
      // True/false has two options whatever the bank says; for a choice question 0 means the
      // number is unknown.
      question.options = true_false ? 2 : found == option_counts.end() ? 0 : found->second;
    } else if (question.type_id == engine::qtype::kFillIn || question.type_name == "填空题") {
      question.answer_text = AnswerText(store, *paper, "M_StudentAnswer", false);
      question.standard_text = AnswerText(store, *paper, "M_TopicAns", false);
    }
    questions.push_back(std::move(question));
  }
  paper->Close();
  // Stable, so rows with the same question number keep the order of the table.
  std::stable_sort(
      questions.begin(), questions.end(),
      [](const QuestionResult& a, const QuestionResult& b) { return a.number < b.number; });
  return questions;
}

}  // namespace pingfen::batch
