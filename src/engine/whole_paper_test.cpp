// A whole paper of every objective and typing type through the grading pass
// and the statistics, plain and with the score and answer fields enciphered.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/field_cipher_io.h"
#include "engine/grading_pass.h"
#include "engine/statistics.h"
#include "engine/testing/run_state.h"
#include "gradingdb/shell_tables.h"
#include "platform/testing/fake_platform.h"
#include "runtime/settings.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

struct Question {
  int number;
  int type;
  int level;
  const char* full_score;
  const char* convention;
  const char* answer;  // nullptr: no answer recorded
};

constexpr Question kPaper[] = {
    {1, 1, 1, "2", "5", "1"},  // AC against A
    {2, 1, 1, "2", "7", "7"},
    {3, 1, 1, "3", "3", "03"},
    {4, 1, 1, "2", "7", "15"},
    {5, 11, 1, "2.5", "15", "15"},
    {6, 27, 1, "2", "-1", "-1"},
    {7, 27, 1, "2", "0", nullptr},
    {8, 26, 2, "4", "[NN]Abc@d#E", "abc@e"},
    {9, 26, 2, "3", "a\\@b@c", "a\\@b@c"},
    {10, 26, 2, "2", "[YY]A b@c", "Ab@C"},
    {11, 28, 2, "3", "A@B@C", "A@C@B"},
    {12, 2, 2, "10", "100,200,10,1", nullptr},
    {13, 3, 2, "10", "100,200,10,1,0.6", nullptr},
    {14, 12, 2, "10", "100,200,10,1", nullptr},
};

struct TypeName {
  int type;
  const char* name;
};

constexpr TypeName kTypes[] = {{1, "单项选择题"}, {11, "多项选择题"}, {27, "是非题"},
                               {26, "填空题"},    {28, "有序题"},     {2, "英文打字"},
                               {3, "中文打字"},   {12, "打字"}};

// The paper's scores as the examinee earned them, deciphered.
struct Outcome {
  std::map<int, std::string> scores;
  float level1 = 0, level2 = 0;
  bool operator==(const Outcome&) const = default;
};

class NoOperations : public OperationGrader {
 public:
  void GradeOperationType(const GradingContext&, std::int16_t type, const std::string&,
                          const std::string&) override {
    ADD_FAILURE() << "no operation type on this paper, got " << type;
  }
};

class SilentProgress : public ProgressObserver {
 public:
  void ShowProgress(const std::string&) override {}
};

class WholePaper {
 public:
  explicit WholePaper(bool enciphered) : session_(platform_, settings_) {
    runtime::RunContext& context = session_.context;
    context.examinee_folder = platform_.Root() + "/exam/";
    context.grading_folder = platform_.Root() + "/grading";
    context.admission_no = "2024001";
    EXPECT_TRUE(platform_.CreateFolders(context.examinee_folder));
    EXPECT_TRUE(platform_.CreateFolders(context.grading_folder));
    MakeQuestionBank();
    session_.grading_db = db::Database::Create(context.grading_folder + "/analysis.mdb");
    db::Database& grading_db = *session_.grading_db;
    gradingdb::CreateGradingTables(grading_db);
    for (const char* group : {"s_score", "m_answer"}) {
      grading_db.Execute("insert into tbl_encrypt values (?, ?)", {group, enciphered ? 1 : 0});
    }
    for (const TypeName& t : kTypes) {
      grading_db.Execute("insert into tbl_QuestionType values (?, ?, NULL)", {t.type, t.name});
    }
    for (const Question& q : kPaper) {
      grading_db.Execute(
          "insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_Score, M_TopicAns, "
          "M_StudentAnswer) values (?, ?, ?, ?, ?)",
          {q.number, q.type, Stored(q.full_score, CipherMode::kScore),
           Stored(q.convention, CipherMode::kAnswer),
           q.answer ? Stored(q.answer, CipherMode::kAnswer) : db::Value()});
      grading_db.Execute(
          "insert into tbl_Account (I_QuestionNo, I_TypeID, I_Distin, S_Score) values (?, ?, ?, ?)",
          {q.number, q.type, q.level, Stored(q.full_score, CipherMode::kScore)});
    }
    EXPECT_TRUE(platform_.WriteFile(context.examinee_folder + "engl000.log", "175,12\r\n"));
    EXPECT_TRUE(platform_.WriteFile(context.examinee_folder + "chin000.log", "121\r\n"));
    EXPECT_TRUE(platform_.WriteFile(context.examinee_folder + "type000.log", "175\r\n"));
  }

  Outcome Grade() {
    NoOperations operations;
    SilentProgress progress;
    GradingPass(session_.Grading(), operations, progress, "");
    EXPECT_TRUE(CopyScoresToScoreSheet(session_.Grading()));
    Outcome outcome;
    MissingLevels missing;
    outcome.level1 = LevelTotal(session_.Grading(), 1, missing);
    outcome.level2 = LevelTotal(session_.Grading(), 2, missing);
    auto rows = session_.grading_db->OpenRecordset("select * from tbl_AnalysisPaper");
    for (; !rows->Eof(); rows->MoveNext()) {
      const int number = rows->Get("I_QuestionNo").ToInt32();
      const db::Value& stored = rows->Get("S_GetScore");
      EXPECT_FALSE(stored.IsNull()) << "question " << number << " not graded";
      if (stored.IsNull()) continue;
      if (enciphered()) {
        EXPECT_FALSE(textnum::IsNumeric(stored.ToText())) << number;
      }
      outcome.scores[number] = ReadScoreField(session_.Grading(), *rows, "S_GetScore");
    }
    return outcome;
  }

  std::string Log() {
    auto bytes = platform_.ReadFile(session_.context.examinee_folder + "KRScore.log");
    return bytes ? textnum::AnsiToUtf8(*bytes, "GB18030").value_or("?") : "";
  }

 private:
  bool enciphered() { return IsGroupEnciphered(session_.Grading(), group::kScore); }

  db::Value Stored(const char* text, CipherMode mode) {
    const std::string_view group = mode == CipherMode::kScore ? group::kScore : group::kAnswer;
    if (!IsGroupEnciphered(session_.Grading(), group)) return db::Value(text);
    return db::Value(EncipherField(session_.Grading(), text, mode));
  }

  // Proportional scoring for questions with several correct options.
  void MakeQuestionBank() {
    const std::string path = session_.context.grading_folder + "/pbase.mdb";
    auto bank = db::Database::Create(path);
    gradingdb::CreateQuestionBankTables(*bank);
    bank->Execute("insert into tbl_paper values (2)");
    bank->Close();
    db::SetDatabasePassword(path, "", settings_.Get(runtime::key::kQuestionBankPassword));
  }

  platform::testing::FakePlatform platform_;
  runtime::Settings settings_;
  testing::RunState session_;
};

TEST(WholePaper, GradingTwiceGivesTheSameScores) {
  WholePaper paper(false);
  const Outcome first = paper.Grade();
  const Outcome second = paper.Grade();
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.scores.size(), std::size(kPaper));
  EXPECT_EQ(paper.Log(), "");
  // A few anchors: proportional choice, true/false, typing by both rules.
  EXPECT_EQ(first.scores.at(1), "1");
  EXPECT_EQ(first.scores.at(6), "2");
  EXPECT_EQ(first.scores.at(7), "0");
  EXPECT_EQ(first.scores.at(12), "10");
  EXPECT_EQ(first.scores.at(13), "7");
  EXPECT_EQ(first.scores.at(14), "9");
}

TEST(WholePaper, EncipheredFieldsGiveTheSameScoresAsPlain) {
  WholePaper plain(false);
  WholePaper enciphered(true);
  const Outcome expected = plain.Grade();
  EXPECT_EQ(enciphered.Grade(), expected);
  EXPECT_EQ(enciphered.Grade(), expected);
  EXPECT_EQ(enciphered.Log(), "");
}

}  // namespace
}  // namespace pingfen::engine
