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
#include "gradingdb/paper_writer.h"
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
// them when their group is enciphered.
using NewQuestion = gradingdb::PaperQuestion;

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
    gradingdb::AddQuestionType(grading_db(), type, name, grader);
  }

  // A row in tbl_AnalysisPaper and one in tbl_Account, enciphered as
  // tbl_encrypt says now.
  void AddQuestion(const NewQuestion& q) {
    const GradingContext run = grading();
    gradingdb::AddPaperQuestion(grading_db(), q,
                                {.scores = IsGroupEnciphered(run, group::kScore),
                                 .answers = IsGroupEnciphered(run, group::kAnswer),
                                 .key = run.cipher.encipher},
                                options_.subjective_flag_column);
  }

  // Sets i_encryptno of a group in the grading database (rows exist for
  // "s_score" and "m_answer" from the start).
  void SetEnciphered(std::string_view group_name, int encrypt_no) {
    gradingdb::SetGroupEnciphered(grading_db(), group_name, encrypt_no);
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
    gradingdb::AddBankTitle(*OpenQuestionBank(), number, title, type, level);
  }
  void AddOption(int number, std::string_view letter, std::string_view text) {
    gradingdb::AddBankOption(*OpenQuestionBank(), number, letter, text);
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
  void CreateGradingTables() {
    db::Database& grading = grading_db();
    db::Transaction transaction(grading);
    gradingdb::CreateGradingTables(grading,
                                   {.subjective_flag_column = options_.subjective_flag_column});
    gradingdb::SetGroupEnciphered(grading, group::kScore, options_.scores_enciphered ? 1 : 0);
    gradingdb::SetGroupEnciphered(grading, group::kAnswer, options_.answers_enciphered ? 1 : 0);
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
