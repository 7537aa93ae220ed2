/*
 * Runs GradingPass against a new database per test, then checks what it left behind: grader calls,
 * progress lines, scores, log text and the odd-tenths flag. A test fills the type and paper tables
 * through the fixture's helpers, calls Run and reads the results back. Choice, fill-in and typing
 * questions go through the real graders, so their scores are real results. Operation types end in
 * a recording or checking double, so no external program starts.
 */
#include "engine/grading_pass.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dbengine/write_batch.h"
#include "engine/field_cipher_io.h"
#include "engine/testing/run_state.h"
#include "gradingdb/shell_tables.h"
#include "platform/testing/fake_platform.h"
#include "runtime/settings.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

// The arguments of one hand-over to an operation grader. The defaulted equality lets a test
// compare a whole vector of calls, order included.
struct OperationCall {
  std::int16_t type;
  std::string grader_program;
  std::string type_name;
  friend bool operator==(const OperationCall&, const OperationCall&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OperationCall. It makes a failed comparison show the fields.
void PrintTo(const OperationCall& call, std::ostream* out) {
  *out << "{" << call.type << ", " << call.grader_program << ", " << call.type_name << "}";
}

// Stands in for the external grader programs. It writes no S_GetScore, so tests check operation
// types by the recorded calls.
class RecordingOperations : public OperationGrader {
 public:
  void GradeOperationType(const GradingContext&, std::int16_t type,
                          const std::string& grader_program,
                          const std::string& type_name) override {
    // Recorded before the throw below, so a failing type still appears in the calls.
    calls.push_back({type, grader_program, type_name});
    if (failing_types.count(type))
      throw textnum::Error(textnum::err::kDatabaseEngine, "grader broke");
  }
  std::vector<OperationCall> calls;
  std::set<std::int16_t> failing_types;
};

// Keeps the progress lines in the order shown. Operation types add none, because GradeType
// announces only objective and typing types.
class RecordingProgress : public ProgressObserver {
 public:
  void ShowProgress(const std::string& message) override { lines.push_back(message); }
  std::vector<std::string> lines;
};

class GradingPassTest : public ::testing::Test {
 protected:
  GradingPassTest() : session_(platform_, settings_) {
    // The trailing slash matters: the tests append file names such as KRScore.log to this folder
    // directly. The grading folder has no slash, so its users add one.
    session_.context.examinee_folder = platform_.Root() + "/exam/";
    session_.context.grading_folder = platform_.Root() + "/grading";
    EXPECT_TRUE(platform_.CreateFolders(session_.context.examinee_folder));
    EXPECT_TRUE(platform_.CreateFolders(session_.context.grading_folder));
    session_.grading_db = db::Database::Create(session_.context.grading_folder + "/analysis.mdb");
    gradingdb::CreateGradingTables(*session_.grading_db);
  }

  void Exec(const std::string& sql, const std::vector<db::Value>& params = {}) {
    session_.grading_db->Execute(sql, params);
  }
  // The insert names no columns, so the values must follow the table's order: number, name,
  // program. An omitted program is stored as Null, which makes ReadTypeRow keep the program of the
  // row before.
  void AddType(const db::Value& type, const db::Value& name, const db::Value& program = {}) {
    Exec("insert into tbl_QuestionType values (?, ?, ?)", {type, name, program});
  }
  // The full score is passed as text so that a test can store something that is no number, or an
  // enciphered value. S_GetScore is not set here and stays Null until a grader writes it.
  void AddQuestion(int question, int type, const std::string& full_score,
                   const db::Value& convention = db::Value("x"),
                   const db::Value& answer = db::Value()) {
    Exec(
        "insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_Score, M_TopicAns, "
        "M_StudentAnswer) values (?, ?, ?, ?, ?)",
        {question, type, full_score, convention, answer});
  }
  db::Value Score(int question) {
    auto row = session_.grading_db->Query(
        "select S_GetScore from tbl_AnalysisPaper where I_QuestionNo=?", {question});
    return row->Get("S_GetScore");
  }
  // Gives an empty string when no log file exists. The bytes are converted from GB18030 to UTF-8
  // so that the Chinese literals in the tests can be found in them.
  std::string Log() {
    auto bytes = platform_.ReadFile(session_.context.examinee_folder + "KRScore.log");
    if (!bytes) return {};
    return textnum::AnsiToUtf8(*bytes, "GB18030").value_or("<not GB18030>");
  }
  // Passes no batch, so the pass commits its own before returning. The context is built anew for
  // each run, but its flags refer to members of session_ and so carry over from one run to the
  // next.
  bool Run(std::string_view edition = "") {
    return GradingPass(session_.Grading(), operations_, progress_, edition);
  }

  // Must be declared before session_, as must settings_: members are built in declaration order,
  // and the constructor hands both to session_.
  platform::testing::FakePlatform platform_;
  runtime::Settings settings_;
  testing::RunState session_;
  RecordingOperations operations_;
  RecordingProgress progress_;
};

TEST(HasOddTenths, LooksAtTheTenthsDigitOnly) {
  // The digit comes from floor(score * 10): 2.05 gives 20, whose last digit is 0. The 1e300 values
  // check the magnitude guard, which returns before a cast to long long that could not hold them.
  for (double score : {2.0, 2.5, 3.0, 12.5, 0.0, 100.0, 2.05, 0.5, 1e300, -1e300}) {
    EXPECT_FALSE(HasOddTenths(score)) << score;
  }
  // 1.25 gives 12, so the digit is 2 and the flag applies, although the score ends in 5.
  for (double score : {2.3, 1.25, 1.2, 0.1, 4.1, 0.7, 9.9}) {
    EXPECT_TRUE(HasOddTenths(score)) << score;
  }
}

TEST_F(GradingPassTest, OddTenthsFlagFollowsTheFullScores) {
  AddType(40, "Word操作", "w.exe");
  AddQuestion(1, 40, "2");
  AddQuestion(2, 40, "2.5");
  AddQuestion(3, 40, "3");
  Run();
  EXPECT_FALSE(session_.odd_tenths);

  AddQuestion(4, 40, "1.2");
  Run();
  EXPECT_TRUE(session_.odd_tenths);

  // Never set back during the run's life, even when the paper changes.
  Exec("delete from tbl_AnalysisPaper where I_QuestionNo=4");
  // The scores left are 2, 2.5 and 3, which did not set the flag in the first run. It stays true
  // because ScanOddTenths returns at once when it is already set.
  Run();
  EXPECT_TRUE(session_.odd_tenths);
}

TEST_F(GradingPassTest, OddTenthsScanDeciphersEncipheredFullScores) {
  // This row marks the score group as enciphered; the scan deciphers S_Score only then.
  Exec("insert into tbl_encrypt values ('s_score', 1)");
  AddType(40, "Word操作", "w.exe");
  AddQuestion(1, 40, EncipherField(session_.Grading().cipher, "2.5", CipherMode::kScore));
  AddQuestion(2, 40, EncipherField(session_.Grading().cipher, "2.3", CipherMode::kScore));
  Run();
  EXPECT_TRUE(session_.odd_tenths);
  // Two questions of one type make one call, since the pass hands over types and not questions.
  EXPECT_EQ(operations_.calls.size(), 1u);
}

// The scan skips both the text that is no number and the Null, and still reaches 2.3. Neither
// keeps its type from its grader.
TEST_F(GradingPassTest, FullScoresThatAreNotNumbersDoNotStopThePass) {
  AddType(40, "Word操作", "w.exe");
  AddType(41, "Excel操作", "x.exe");
  AddQuestion(1, 40, "abc");
  Exec("insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_Score) values (2, 41, NULL)");
  AddQuestion(3, 41, "2.3");
  Run();
  EXPECT_TRUE(session_.odd_tenths);
  EXPECT_EQ(operations_.calls.size(), 2u);
}

TEST_F(GradingPassTest, RoutesEachTypeToItsGrader) {
  AddType(4, "Windows操作", "winping.exe");
  AddType(27, "是非题");
  AddType(26, "填空题");
  AddType(30, "简答题");
  AddType(50, "网页操作", "ie.exe");
  AddType(60, "选择题", "");  // a choice name on another number: an external grader
  AddQuestion(1, 4, "5");
  AddQuestion(2, 27, "2", db::Value("-1"), db::Value("-1"));
  AddQuestion(3, 26, "4", db::Value("a@b"), db::Value("a@b"));
  AddQuestion(4, 30, "3", db::Value("x"), db::Value("x"));
  AddQuestion(5, 50, "5");
  AddQuestion(6, 60, "5");
  AddQuestion(7, 99, "5");  // no type row: not graded

  Run();

  // The expected order is that of the type rows as read; the pass's query has no ORDER BY.
  EXPECT_EQ(operations_.calls, (std::vector<OperationCall>{{4, "winping.exe", "Windows操作"},
                                                           {50, "ie.exe", "网页操作"},
                                                           {60, "", "选择题"}}));
  EXPECT_EQ(progress_.lines,
            (std::vector<std::string>{"正在处理是非题部分……", "正在处理填空题部分……",
                                      "正在处理简答题部分……"}));
  EXPECT_EQ(Score(2), db::Value("2"));
  EXPECT_EQ(Score(3), db::Value("4"));
  EXPECT_EQ(Score(4), db::Value("3"));
  EXPECT_TRUE(Score(7).IsNull());
}

// The edition changes only the text shown for 填空题. Type 28 really bears the name 有序题, so the first
// and last lines are alike.
TEST_F(GradingPassTest, GuangdongEditionRenamesOnlyTheFillInProgressLine) {
  AddType(26, "填空题");
  AddType(27, "是非题");
  AddType(28, "有序题");
  AddQuestion(1, 26, "4", db::Value("a"), db::Value("a"));
  AddQuestion(2, 27, "2", db::Value("0"), db::Value("0"));
  AddQuestion(3, 28, "2", db::Value("a@b"), db::Value("a@b"));
  Run(kGuangdongEdition);
  EXPECT_EQ(progress_.lines,
            (std::vector<std::string>{"正在处理有序题部分……", "正在处理是非题部分……",
                                      "正在处理有序题部分……"}));
  EXPECT_EQ(Score(1), db::Value("4"));
}

TEST_F(GradingPassTest, QuestionFilterSelectsWholeTypes) {
  AddType(40, "Word操作", "w.exe");
  AddType(41, "Excel操作", "x.exe");
  AddType(42, "PPT操作", "p.exe");
  AddQuestion(7, 40, "5");
  AddQuestion(3, 41, "5");
  AddQuestion(17, 41, "5");  // "|7|" is not in "|3||17|"
  AddQuestion(9, 42, "5");
  AddQuestion(70, 42, "5");
  // Type 40 has one question, which is compared directly. Type 42 has two, joined as "|9||70|",
  // where "|9|" is found. It is handed over as a whole although 70 is not in the filter; the
  // grader gets the filter through the context.
  session_.context.question_filter = {7, 9};
  Run();
  EXPECT_EQ(operations_.calls,
            (std::vector<OperationCall>{{40, "w.exe", "Word操作"}, {42, "p.exe", "PPT操作"}}));
}

// Works because GradingPass reads all rows into one TypeRow declared outside its loop: type 41 has
// neither name nor program and takes both from type 40.
TEST_F(GradingPassTest, NullTypeFieldsKeepThePreviousRowsValues) {
  AddType(40, "Word操作", "w.exe");
  AddType(41, db::Value(), db::Value());
  AddType(db::Value(), "Excel操作", db::Value());  // no number: not in the paper
  AddQuestion(1, 40, "5");
  AddQuestion(2, 41, "5");
  Run();
  EXPECT_EQ(operations_.calls,
            (std::vector<OperationCall>{{40, "w.exe", "Word操作"}, {41, "w.exe", "Word操作"}}));
}

TEST_F(GradingPassTest, AGraderErrorDoesNotStopTheOtherTypes) {
  AddType(40, "Word操作", "w.exe");
  AddType(27, "是非题");
  AddQuestion(1, 40, "5");
  AddQuestion(2, 27, "2", db::Value("-1"), db::Value("-1"));
  // The error leaves the operation grader and is caught in RunGrader, which logs it under
  // PingTypeScore and lets the loop go on to type 27.
  operations_.failing_types = {40};
  Run();
  EXPECT_EQ(Score(2), db::Value("2"));
  EXPECT_NE(Log().find("错误来自PingTypeScoregrader broke"), std::string::npos) << Log();
}

// The odd-tenths scan does not read the dropped table, so the type query is what fails. That lies
// outside RunGrader, so GradingPass itself catches the error and returns false before any grader
// is called.
TEST_F(GradingPassTest, MissingTypeTableEndsThePassWithALogLine) {
  AddQuestion(1, 27, "2", db::Value("-1"), db::Value("-1"));
  Exec("drop table tbl_QuestionType");
  EXPECT_FALSE(Run());
  EXPECT_TRUE(operations_.calls.empty());
  EXPECT_TRUE(Score(1).IsNull());
  EXPECT_NE(Log().find("错误来自GradingPass"), std::string::npos) << Log();
}

// Here the scan's own query fails, before the type rows are read. Only errors on single values are
// caught inside the scan.
TEST_F(GradingPassTest, PaperWithoutFullScoresCannotBeGraded) {
  Exec("alter table tbl_AnalysisPaper drop column S_Score");
  AddType(27, "是非题");
  Exec("insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID) values (1, 27)");
  EXPECT_FALSE(Run());
  EXPECT_NE(Log().find("错误来自GradingPass"), std::string::npos) << Log();
}

TEST_F(GradingPassTest, NullTypeNameIsLoggedWithItsType) {
  AddType(40, db::Value(), "w.exe");
  AddQuestion(1, 40, "5");
  EXPECT_TRUE(Run());
  // 94 is the number logged for kInvalidUseOfNull. The Null name is reported, yet the pass still
  // returns true.
  EXPECT_NE(Log().find("94,\"错误来自GradingPass"), std::string::npos) << Log();
  EXPECT_NE(Log().find("试题类型序号40的C_TestStyle为空"), std::string::npos) << Log();
}

// What a grader program finds when it starts: no transaction of this run
// open on the grading database, and the scores graded before it on disk
// (another connection reads them).
class CheckingOperations : public OperationGrader {
 public:
  explicit CheckingOperations(std::string path) : path_(std::move(path)) {}
  void GradeOperationType(const GradingContext& run, std::int16_t, const std::string&,
                          const std::string&) override {
    transaction_open = run.grading_db->TransactionSerial() != 0;
    // A second connection sees only what is committed, as a separate grader program would.
    auto other = db::Database::Open(path_);
    committed_score =
        other->QueryScalar("select S_GetScore from tbl_AnalysisPaper where I_QuestionNo=1", {});
  }
  // Starts as true, and the score below as empty, so the test fails if the grader is never called.
  bool transaction_open = true;
  std::optional<db::Value> committed_score;

 private:
  std::string path_;
};

TEST_F(GradingPassTest, GraderProgramsStartWithTheObjectiveScoresCommitted) {
  AddType(27, "是非题");
  AddType(40, "Word操作", "w.exe");
  // The fill-in type follows the operation type on purpose: its score is written after the commit
  // that GradeType makes before the grader starts, so it shows who commits the rest.
  AddType(26, "填空题");
  AddQuestion(1, 27, "2", db::Value("-1"), db::Value("-1"));
  AddQuestion(2, 40, "5");
  AddQuestion(3, 26, "4", db::Value("a"), db::Value("a"));
  for (bool callers_batch : {false, true}) {
    // Clears the scores of the first round, which the second would otherwise find already on disk.
    Exec("update tbl_AnalysisPaper set S_GetScore=NULL");
    CheckingOperations operations(session_.context.grading_folder + "/analysis.mdb");
    db::WriteBatch batch({session_.grading_db.get()});
    EXPECT_TRUE(GradingPass(session_.Grading(), operations, progress_, "",
                            callers_batch ? &batch : nullptr));
    EXPECT_FALSE(operations.transaction_open) << callers_batch;
    ASSERT_TRUE(operations.committed_score.has_value()) << callers_batch;
    EXPECT_EQ(operations.committed_score->ToText(), "2") << callers_batch;
    // The types after the operation type are in the caller's batch until it
    // commits; the pass's own batch is committed when the pass ends.
    EXPECT_EQ(session_.grading_db->TransactionSerial() != 0, callers_batch);
    // In the first round this batch was never handed to the pass, so there is nothing of the
    // pass's for it to commit. In the second it makes the score of question 3 visible to the new
    // connection below.
    batch.Commit();
    EXPECT_EQ(db::Database::Open(session_.context.grading_folder + "/analysis.mdb")
                  ->QueryScalar("select S_GetScore from tbl_AnalysisPaper where I_QuestionNo=3", {})
                  ->ToText(),
              "4")
        << callers_batch;
  }
}

// The row of type 2 grades types 2 and 3, and the row of type 3 grades type 3 twice. Question 2 is
// thus graded three times and must still end at 10, so grading again has to replace the score, not
// add to it.
TEST_F(GradingPassTest, TypingTypesGradeTheChineseTypingQuestionAfterEach) {
  AddType(2, "英文打字");
  AddType(3, "中文打字");
  AddQuestion(1, 2, "10", db::Value("100,200,10,1"));
  AddQuestion(2, 3, "10", db::Value("100,200,10,1"));
  EXPECT_TRUE(platform_.WriteFile(session_.context.examinee_folder + "engl000.log", "180\r\n"));
  EXPECT_TRUE(platform_.WriteFile(session_.context.examinee_folder + "chin000.log", "175\r\n"));
  Run();
  EXPECT_EQ(progress_.lines,
            (std::vector<std::string>{"正在处理打字题部分……", "正在处理打字题部分……"}));
  EXPECT_EQ(Score(1), db::Value("10"));
  EXPECT_EQ(Score(2), db::Value("10"));
}

}  // namespace
}  // namespace pingfen::engine
