// Test fixture for the graders: a fake platform with a grading folder that
// holds a grading database ("analysis.mdb") and a password-protected question
// bank ("pbase.mdb") with the standard tables, a Session over them, and
// helpers to add question types and questions (enciphered as tbl_encrypt
// says) and to read back scores and the run log. The run's state is a
// RunState for the engine's tests; the layers above make it a Session
// (session/testing/session_grading_fixture.h).
//
//   engine_testing::GradingFixture paper;
//   paper.AddType(1, "单项选择题");
//   paper.AddQuestion({.number = 1, .type = 1, .full_score = "2",
//                      .convention = "5", .answer = "1"});
//   GradeChoiceType(paper.grading(), 1);
//   EXPECT_EQ(paper.Score(1), "1");
//
// Header only: the engine's test programs include it directly.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "dbengine/database.h"
#include "engine/field_cipher_io.h"
#include "engine/testing/run_state.h"
#include "gradingdb/shell_tables.h"
#include "platform/testing/fake_platform.h"
#include "runtime/settings.h"
#include "textnum/textnum.h"

namespace pingfen::engine::testing {

struct FixtureOptions {
  bool scores_enciphered = false;   // tbl_encrypt "s_score"
  bool answers_enciphered = false;  // tbl_encrypt "m_answer"
  // The paper table gets the optional C_IsSubjective column.
  bool subjective_flag_column = false;
  // tbl_paper.I_MoreChoiceScore of the question bank; nullopt leaves
  // tbl_paper without rows.
  std::optional<int> more_choice_rule = 1;
  bool question_bank = true;  // false: no pbase.mdb at all
};

// One question of the paper. Texts are given plain; the fixture enciphers
// them when their group is enciphered. nullopt stores Null. Every member has
// an initialiser, so a designated initialiser may leave any of them out.
struct NewQuestion {
  int number = 1;
  int type = 1;
  std::optional<std::string> full_score = "2";
  std::optional<std::string> convention = std::nullopt;
  std::optional<std::string> answer = std::nullopt;
  int level = 1;                                           // tbl_Account.I_Distin
  std::optional<std::string> subjective = std::nullopt;    // C_IsSubjective (with that column)
  std::optional<std::string> score = std::nullopt;         // S_GetScore before grading (plain)
  std::optional<std::string> media = std::nullopt;         // C_Media
  std::optional<std::string> current_date = std::nullopt;  // d_currentdate
  int record_no = 0;                                       // tbl_Account.I_RecNo
};

template <typename Run>
class BasicGradingFixture {
 public:
  explicit BasicGradingFixture(FixtureOptions options = {})
      : options_(options), session_(platform_, settings_) {
    runtime::RunContext& context = session_.context;
    context.examinee_folder = platform_.Root() + "/exam/";
    context.grading_folder = platform_.Root() + "/grading";
    context.admission_no = "2024001";
    // Benchmarks use the fixture too: no gtest assertion here.
    for (const std::string& folder : {context.examinee_folder, context.grading_folder}) {
      const platform::Status made = platform_.CreateFolders(folder);
      if (!made) throw std::runtime_error(made.ToString());
    }
    session_.grading_db = db::Database::Create(GradingFile("analysis.mdb"));
    CreateGradingTables();
    if (options_.question_bank) CreateQuestionBank();
  }

  platform::testing::FakePlatform& platform() { return platform_; }
  runtime::Settings& settings() { return settings_; }
  Run& run() { return session_; }
  // The engine's view of the run, as the grading run hands it over.
  GradingContext grading() { return session_.Grading(); }
  db::Database& grading_db() { return *session_.grading_db; }
  std::string GradingFile(std::string_view name) const {
    return session_.context.grading_folder + "/" + std::string(name);
  }
  std::string QuestionBankPath() const { return GradingFile("pbase.mdb"); }

  // The question bank opened with the configured password.
  std::unique_ptr<db::Database> OpenQuestionBank() {
    db::OpenOptions open;
    open.connect = ";pwd=" + settings_.Get(runtime::key::kQuestionBankPassword);
    return db::Database::Open(QuestionBankPath(), open);
  }

  // --- set-up ----------------------------------------------------------------

  void AddType(int type, std::string_view name, std::optional<std::string> grader = {}) {
    grading_db().Execute(
        "insert into tbl_QuestionType (I_TypeID, C_TestStyle, C_PingExe) values (?, ?, ?)",
        {type, std::string(name), Nullable(grader)});
  }

  // A row in tbl_AnalysisPaper and one in tbl_Account.
  void AddQuestion(const NewQuestion& q) {
    const db::Value full = Stored(q.full_score, CipherMode::kScore);
    std::string columns =
        "I_QuestionNo, I_TypeID, S_Score, S_GetScore, M_TopicAns, M_StudentAnswer, C_Media, "
        "d_currentdate";
    std::string marks = "?, ?, ?, ?, ?, ?, ?, ?";
    std::vector<db::Value> values = {q.number,
                                     q.type,
                                     full,
                                     Stored(q.score, CipherMode::kScore),
                                     Stored(q.convention, CipherMode::kAnswer),
                                     Stored(q.answer, CipherMode::kAnswer),
                                     Nullable(q.media),
                                     Nullable(q.current_date)};
    if (options_.subjective_flag_column) {
      columns += ", C_IsSubjective";
      marks += ", ?";
      values.push_back(Nullable(q.subjective));
    }
    grading_db().Execute("insert into tbl_AnalysisPaper (" + columns + ") values (" + marks + ")",
                         values);
    grading_db().Execute(
        "insert into tbl_Account (I_QuestionNo, I_TypeID, I_Distin, I_RecNo, S_Score) "
        "values (?, ?, ?, ?, ?)",
        {q.number, q.type, q.level, q.record_no, full});
  }

  // Sets i_encryptno of a group in the grading database (rows exist for
  // "s_score" and "m_answer" from the start).
  void SetEnciphered(std::string_view group_name, int encrypt_no) {
    grading_db().Execute("delete from tbl_encrypt where c_fieldname = ?",
                         {std::string(group_name)});
    grading_db().Execute("insert into tbl_encrypt (c_fieldname, i_encryptno) values (?, ?)",
                         {std::string(group_name), encrypt_no});
  }

  // Replaces the rows of the question bank's tbl_paper (nullopt: no row;
  // a Null value is db::Value()).
  void SetMoreChoiceRule(std::optional<db::Value> rule) {
    auto bank = OpenQuestionBank();
    bank->Execute("delete from tbl_paper");
    if (rule) bank->Execute("insert into tbl_paper (I_MoreChoiceScore) values (?)", {*rule});
  }

  // A question text and its options in the question bank.
  void AddTitle(int number, int type, std::string_view title, int level = 1) {
    OpenQuestionBank()->Execute(
        "insert into tbl_Title (I_QuestionNo, M_Title, I_TypeID, I_Distin) values (?, ?, ?, ?)",
        {number, std::string(title), type, level});
  }
  void AddOption(int number, std::string_view letter, std::string_view text) {
    OpenQuestionBank()->Execute(
        "insert into tbl_ChoiceVice (I_QuestionNo, C_ChoiceAnswer, M_AnswerCont) values (?, ?, ?)",
        {number, std::string(letter), std::string(text)});
  }

  // The stored form of a plain text: enciphered when its group is.
  db::Value Stored(const std::optional<std::string>& text, CipherMode mode) {
    if (!text) return db::Value();
    const std::string_view group_name = mode == CipherMode::kScore ? group::kScore : group::kAnswer;
    if (!IsGroupEnciphered(grading(), group_name)) return db::Value(*text);
    return db::Value(EncipherField(grading().cipher, *text, mode));
  }

  // --- observation -------------------------------------------------------------

  // S_GetScore of the paper row as stored (nullopt for Null or no row).
  std::optional<std::string> StoredScore(int number) {
    auto row = grading_db().Query("select S_GetScore from tbl_AnalysisPaper where I_QuestionNo = ?",
                                  {number});
    if (row->Eof() || row->Get("S_GetScore").IsNull()) return std::nullopt;
    return row->Get("S_GetScore").ToText();
  }

  // S_GetScore deciphered when "s_score" is enciphered; "<Null>" for Null.
  std::string Score(int number) {
    auto row = grading_db().Query("select S_GetScore from tbl_AnalysisPaper where I_QuestionNo = ?",
                                  {number});
    if (row->Eof() || row->Get("S_GetScore").IsNull()) return "<Null>";
    return ReadScoreField(grading(), *row, "S_GetScore");
  }

  // KRScore.log of the examinee folder, as UTF-8 ("" when nothing was logged).
  std::string Log() const {
    auto bytes = platform_.ReadFile(session_.context.examinee_folder + "KRScore.log");
    if (!bytes) return "";
    return textnum::AnsiToUtf8(*bytes, settings_.Get(runtime::key::kAnsiCodePage)).value_or(*bytes);
  }

 private:
  static db::Value Nullable(const std::optional<std::string>& text) {
    return text ? db::Value(*text) : db::Value();
  }

  void CreateGradingTables() {
    db::Database& grading = grading_db();
    db::Transaction transaction(grading);
    gradingdb::CreateGradingTables(grading,
                                   {.subjective_flag_column = options_.subjective_flag_column});
    grading.Execute("insert into tbl_encrypt (c_fieldname, i_encryptno) values (?, ?)",
                    {"s_score", options_.scores_enciphered ? 1 : 0});
    grading.Execute("insert into tbl_encrypt (c_fieldname, i_encryptno) values (?, ?)",
                    {"m_answer", options_.answers_enciphered ? 1 : 0});
    transaction.Commit();
  }

  void CreateQuestionBank() {
    {
      auto bank = db::Database::Create(QuestionBankPath());
      db::Transaction transaction(*bank);
      gradingdb::CreateQuestionBankTables(*bank);
      bank->Execute(
          "insert into tbl_encrypt (c_fieldname, i_encryptno) values ('m_answercont', 0)");
      if (options_.more_choice_rule)
        bank->Execute("insert into tbl_paper (I_MoreChoiceScore) values (?)",
                      {*options_.more_choice_rule});
      transaction.Commit();
      bank->Close();
    }
    db::SetDatabasePassword(QuestionBankPath(), "",
                            settings_.Get(runtime::key::kQuestionBankPassword));
  }

  FixtureOptions options_;
  platform::testing::FakePlatform platform_;
  runtime::Settings settings_;
  Run session_;
};

using GradingFixture = BasicGradingFixture<RunState>;

}  // namespace pingfen::engine::testing
