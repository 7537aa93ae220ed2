/*
 * Writes the rows of a sample paper through bound parameters, turning plain texts into stored
 * values on the way. Optional texts become Null or a value, and score and answer texts are
 * enciphered when the given cipher asks for it. Adding a question does not touch tbl_encrypt, so
 * the caller must also set the matching groups there, or a reader takes the enciphered values for
 * plain ones.
 */
#include "gradingdb/paper_writer.h"

#include <vector>

#include "gradingdb/field_cipher.h"

namespace pingfen::gradingdb {
namespace {

db::Value Nullable(const std::optional<std::string>& text) {
  return text ? db::Value(*text) : db::Value();
}

db::Value Stored(const std::optional<std::string>& text, bool enciphered, const std::string& key,
                 std::int32_t mode) {
  // Null stays Null even in an enciphered group, while an empty text is enciphered and so becomes
  // a non-empty value.
  if (!text || !enciphered) return Nullable(text);
  return db::Value(FieldEncipher(*text, key, mode));
}

}  // namespace

void AddQuestionType(db::Database& grading, int type, std::string_view style,
                     const std::optional<std::string>& grader) {
  grading.Execute(
      "insert into tbl_QuestionType (I_TypeID, C_TestStyle, C_PingExe) values (?, ?, ?)",
      {type, std::string(style), Nullable(grader)});
}

void AddPaperQuestion(db::Database& grading, const PaperQuestion& q, const PaperCipher& cipher,
                      bool subjective_flag_column) {
  // Enciphered once and used for both tables: a second call would give a different text for the
  // same score.
  const db::Value full = Stored(q.full_score, cipher.scores, cipher.key, kScoreMode);
  std::string columns =
      "I_QuestionNo, I_TypeID, S_Score, S_GetScore, M_TopicAns, M_StudentAnswer, C_Media, "
      "d_currentdate, m_analysis";
  std::string marks = "?, ?, ?, ?, ?, ?, ?, ?, ?";
  // The order must match the column list above, since the marks bind by position. Media, date and
  // analysis are stored plain whatever the cipher says.
  std::vector<db::Value> values = {q.number,
                                   q.type,
                                   full,
                                   Stored(q.score, cipher.scores, cipher.key, kScoreMode),
                                   Stored(q.convention, cipher.answers, cipher.key, kAnswerMode),
                                   Stored(q.answer, cipher.answers, cipher.key, kAnswerMode),
                                   Nullable(q.media),
                                   Nullable(q.current_date),
                                   Nullable(q.analysis)};
  // Column, mark and value are added together to keep the three lists the same length. Naming the
  // column in a table without it would make the insert fail.
  if (subjective_flag_column) {
    columns += ", C_IsSubjective";
    marks += ", ?";
    values.push_back(Nullable(q.subjective));
  }
  grading.Execute("insert into tbl_AnalysisPaper (" + columns + ") values (" + marks + ")", values);
  grading.Execute(
      "insert into tbl_Account (I_QuestionNo, I_TypeID, I_Distin, I_Difficult, I_RecNo, S_Score) "
      "values (?, ?, ?, ?, ?, ?)",
      {q.number, q.type, q.level, q.difficulty ? db::Value(*q.difficulty) : db::Value(),
       q.record_no, full});
}

void SetGroupEnciphered(db::Database& grading, std::string_view group, int encrypt_no) {
  // Deleting first leaves one row for the group, also when it had none or several; a reader that
  // takes the first row then sees the new number.
  grading.Execute("delete from tbl_encrypt where c_fieldname = ?", {std::string(group)});
  grading.Execute("insert into tbl_encrypt (c_fieldname, i_encryptno) values (?, ?)",
                  {std::string(group), encrypt_no});
}

void AddBankTitle(db::Database& bank, int number, std::string_view title, int type, int level) {
  bank.Execute(
      "insert into tbl_Title (I_QuestionNo, M_Title, I_TypeID, I_Distin) values (?, ?, ?, ?)",
      {number, std::string(title), type, level});
}

void AddBankOption(db::Database& bank, int number, std::string_view letter, std::string_view text) {
  bank.Execute(
      "insert into tbl_ChoiceVice (I_QuestionNo, C_ChoiceAnswer, M_AnswerCont) values (?, ?, ?)",
      {number, std::string(letter), std::string(text)});
}

}  // namespace pingfen::gradingdb
