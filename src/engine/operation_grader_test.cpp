/*
 * Runs the external operation grader against a fake platform, where a grader program is a function
 * that decides what a started process does. A test registers such behaviours, inserts question
 * rows into the grading database and then calls Grade. The platform's process script parses the
 * command line of a start, records it in calls_ and hands it to the matching behaviour, which
 * usually leaves score.dat and Err.dat behind. The engine turns these into the score and notes of
 * the paper row, which the tests read back along with the logs, the recorded starts and waits, and
 * the screen events. Behaviours, rows and settings must be in place before Grade.
 */
#include "engine/operation_grader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/field_cipher_io.h"
#include "engine/testing/run_state.h"
#include "gradingdb/shell_tables.h"
#include "platform/testing/fake_platform.h"
#include "runtime/settings.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

using std::chrono::milliseconds;
using ::testing::HasSubstr;

constexpr std::int16_t kWordType = 30;

// One grader start as the grader program sees it.
struct GraderCall {
  std::string program;  // file name
  std::string folder;
  std::string convention;
  std::string share;
  std::vector<std::string> dates;  // judging and hand-in date (type 4)
  std::size_t argc = 0;
};

// Splits the single argument at backquotes. "/r/exam/`md abc`5`2023-11-02`2024-05-06" gives the
// folder, the convention, the share 5 and two dates. A convention that itself holds a backquote
// would be cut apart, so a test with one must compare the raw arguments.
GraderCall ParseCall(const std::string& program, const std::vector<std::string>& args) {
  GraderCall call;
  // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole name is kept.
  call.program = program.substr(program.find_last_of('/') + 1);
  call.argc = args.size();
  if (args.empty()) return call;
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = args[0].find('`', start);
    // For the last field end is npos; the huge length is clipped by substr to the rest of the
    // string. A trailing backquote makes start equal the size, which is still valid and yields an
    // empty field.
    fields.push_back(args[0].substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  call.folder = fields[0];
  if (fields.size() > 1) call.convention = fields[1];
  if (fields.size() > 2) call.share = fields[2];
  for (std::size_t i = 3; i < fields.size(); ++i) call.dates.push_back(fields[i]);
  return call;
}

// The wait screen's events in order.
class RecordingScreen : public GraderWaitScreen {
 public:
  // An empty message is recorded as a bare "progress:", which the tests look for as the cleared
  // line at the end of a type.
  void ShowProgress(const std::string& message) override {
    events.push_back("progress:" + message);
  }
  void Unload() override { events.push_back("unload"); }
  void Show() override { events.push_back("show"); }
  std::vector<std::string> events;
};

class OperationGraderTest : public ::testing::Test {
 protected:
  using Behaviour = std::function<platform::testing::FakeProcessScript(const GraderCall&)>;

  OperationGraderTest() : session_(platform_, settings_), grader_(&screen_) {
    // The program folder has no trailing slash and the examinee folder has one, because file names
    // are appended directly to the latter.
    program_folder_ = platform_.Root() + "/program";
    examinee_ = platform_.Root() + "/exam/";
    EXPECT_TRUE(platform_.CreateFolders(program_folder_));
    EXPECT_TRUE(platform_.CreateFolders(examinee_));
    platform_.SetProgramFolder(program_folder_);
    session_.context.examinee_folder = examinee_;
    session_.grading_db = db::Database::Create(platform_.Root() + "/analysis.mdb");
    gradingdb::CreateGradingTables(*session_.grading_db);
    // The call is recorded before the lookup, so calls_ also shows starts of programs that have no
    // behaviour. Those get a default script, which writes nothing.
    platform_.SetProcessScript([this](const std::string& program,
                                      const std::vector<std::string>& args) {
      GraderCall call = ParseCall(program, args);
      calls_.push_back(call);
      auto found = graders_.find(call.program);
      return found == graders_.end() ? platform::testing::FakeProcessScript{} : found->second(call);
    });
  }

  // A grader program in the program folder and what it does when started.
  void AddGrader(const std::string& name, Behaviour behaviour) {
    // The name needs a file in the program folder as well as a map entry: a name without a file is
    // reported as one that cannot be called, and the entry decides what the started process does.
    EXPECT_TRUE(platform_.WriteFile(program_folder_ + "/" + name, "#!grader"));
    graders_[name] = std::move(behaviour);
  }

  // A mail grader: scores 5 when the staged copy of the examinee's mail
  // database in `staging` holds what the examinee wrote, 0 otherwise.
  Behaviour ChecksStagedMail(const std::string& staging) {
    // The staging path and the call are captured by value because the effect runs after this
    // function has returned.
    return [this, staging](const GraderCall& call) {
      platform::testing::FakeProcessScript script;
      script.effect = [this, staging, call] {
        // A missing staged copy compares unequal to the expected text, so it scores 0 just like a
        // copy with the wrong content.
        auto staged = platform_.ReadFile(staging + "/outlook.mdb");
        EXPECT_TRUE(
            platform_.WriteFile(call.folder + "score.dat", staged == "mail data" ? "5" : "0"));
      };
      return script;
    };
  }

  // Writes score.dat (when `score` is given) and Err.dat lines into the
  // grader's target folder.
  Behaviour Writes(std::optional<std::string> score, std::vector<std::string> notes = {}) {
    // No score means no score.dat at all, while an empty string still writes a file holding just a
    // line end. The two lead to different notes.
    return [this, score, notes](const GraderCall& call) {
      platform::testing::FakeProcessScript script;
      script.effect = [this, call, score, notes] {
        if (score) {
          EXPECT_TRUE(platform_.WriteFile(call.folder + "score.dat", *score + "\r\n"));
        }
        if (!notes.empty()) {
          std::string bytes;
          // The notes are written in the graders' encoding, so byte limits apply to the encoded
          // form: five common Chinese characters and CR LF take 5 * 2 + 2 = 12 bytes.
          for (const auto& line : notes) bytes += *textnum::Utf8ToAnsi(line, "GB18030") + "\r\n";
          EXPECT_TRUE(platform_.WriteFile(call.folder + "Err.dat", bytes));
        }
      };
      return script;
    };
  }

  // The script stays unfinished until the engine's wait runs out. It uses no fixture state and can
  // therefore be static.
  static Behaviour Hangs() {
    return [](const GraderCall&) {
      platform::testing::FakeProcessScript script;
      script.hangs = true;
      return script;
    };
  }

  // The convention and the judging date are database values so that a test can store Null, and the
  // full score is text so that it can be enciphered or not a number at all.
  void AddQuestion(int number, std::int16_t type, const std::string& full_score,
                   const db::Value& convention, const db::Value& judging_date = {}) {
    session_.grading_db->Execute(
        "insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_Score, M_TopicAns, "
        "d_currentdate) values (?, ?, ?, ?, ?)",
        {number, type, full_score, convention, judging_date});
    // The account row supplies the record number, 1000 plus the question number, which the hang
    // line in pinglog.log shows: question 9 is logged as 1009.
    session_.grading_db->Execute(
        "insert into tbl_Account (I_QuestionNo, I_TypeID, I_Distin, I_RecNo, S_Score) "
        "values (?, ?, 2, ?, ?)",
        {number, type, 1000 + number, full_score});
  }

  // Returns the raw value, so a test can tell a score still Null from a stored 0. The question
  // must exist, since the row is used without a check.
  db::Value Field(int number, const char* field) {
    auto row = session_.grading_db->Query(
        std::string("select ") + field + " from tbl_AnalysisPaper where I_QuestionNo=?", {number});
    return row->Get(field);
  }
  std::string ScoreOf(int number) { return Field(number, "S_GetScore").ToText(); }
  std::string NotesOf(int number) { return Field(number, "m_error").ToText(); }

  // A log file of the examinee folder as UTF-8.
  std::string Log(const char* name) {
    // A missing log, or one that does not decode, reads as empty text.
    auto bytes = platform_.ReadFile(examinee_ + name);
    return bytes ? textnum::AnsiToUtf8(*bytes, "GB18030").value_or("") : "";
  }

  void Grade(const std::string& program = "wordping.exe", std::int16_t type = kWordType,
             const std::string& type_name = "Word操作") {
    grader_.GradeOperationType(session_.Grading(), type, program, type_name);
  }

  // Declaration order is construction order: session_ is built from platform_ and settings_, and
  // grader_ receives the address of screen_.
  platform::testing::FakePlatform platform_;
  runtime::Settings settings_;
  testing::RunState session_;
  RecordingScreen screen_;
  ExternalOperationGrader grader_;
  std::string program_folder_, examinee_;
  // The key is matched with exact letter case against the file name the platform was asked to
  // start.
  std::map<std::string, Behaviour> graders_;
  std::vector<GraderCall> calls_;
};

// The plain case, from the command line to the stored score, with no setting changed.
TEST_F(OperationGraderTest, SingleConventionGivesTheGraderScoreAndCommandLine) {
  AddGrader("wordping.exe", Writes("7.5"));
  AddQuestion(1, kWordType, "10", "report.txt");
  Grade();

  EXPECT_EQ(ScoreOf(1), "7.5");
  EXPECT_EQ(NotesOf(1), "");
  ASSERT_EQ(platform_.Starts().size(), 1u);
  const platform::testing::FakeProcessStart& start = platform_.Starts()[0];
  EXPECT_EQ(start.program, program_folder_ + "/wordping.exe");
  // Folder, convention and full score travel as one argument joined by backquotes.
  EXPECT_EQ(start.args, std::vector<std::string>{examinee_ + "`report.txt`10"});
  EXPECT_FALSE(start.hidden);
  // With no time-out set, the wait lasts 240 seconds.
  EXPECT_EQ(platform_.Waits()[0].timeout, milliseconds(240000));
  // The number opening a KRScore.log entry is 0 for an ordinary start; failures put their error
  // number there, such as 6 or 13.
  EXPECT_THAT(Log("KRScore.log"),
              HasSubstr("0,\"wordping.exe--->" + examinee_ + "`report.txt`10\""));
  EXPECT_THAT(Log("pinglog.log"), HasSubstr("TORVEX获得的考生交卷时间为2024-05-06\r\n"));
  // The exchange file is gone once read.
  EXPECT_FALSE(platform_.FileExists(examinee_ + "score.dat"));
  EXPECT_EQ(screen_.events.back(), "progress:");
}

// Quotes, line breaks, backquotes and shell characters must arrive unescaped. The raw arguments
// are compared because ParseCall would split at the inner backquotes.
TEST_F(OperationGraderTest, ConventionGoesOverAsOneUntouchedArgument) {
  const std::string convention = "line one\r\nsay \"hi\" `x` ; $(rm -rf /)\r\n#E";
  AddGrader("wordping.exe", Writes("1"));
  AddQuestion(1, kWordType, "3", convention);
  Grade();
  ASSERT_EQ(platform_.Starts().size(), 1u);
  EXPECT_EQ(platform_.Starts()[0].args,
            std::vector<std::string>{examinee_ + "`" + convention + "`3"});
}

// The judging date comes before the hand-in date. The second question has no judging date and gets
// today's, and because it is graded last, its date is the one left in the session.
TEST_F(OperationGraderTest, WindowsOperationTypeAlsoGetsTheDatesAndPublishesTheJudgingDate) {
  AddGrader("winping.exe", Writes("4"));
  AddQuestion(1, 4, "5", "md abc", "2023-11-02");
  AddQuestion(2, 4, "5", "md def");  // Null: today
  Grade("winping.exe", 4, "Windows操作题");

  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].dates, (std::vector<std::string>{"2023-11-02", "2024-05-06"}));
  EXPECT_EQ(calls_[1].dates, (std::vector<std::string>{"2024-05-06", "2024-05-06"}));
  EXPECT_EQ(session_.judging_date, "2024-05-06");
  // The type 4 entry starts with the argument itself, without the program name and arrow that
  // other types log.
  EXPECT_THAT(Log("KRScore.log"),
              HasSubstr("0,\"" + examinee_ + "`md abc`5`2023-11-02`2024-05-06\""));
  EXPECT_EQ(ScoreOf(1), "4");
}

// The full score is divided by weight: 10 * 2 / 5 = 4 and 10 * 3 / 5 = 6. The flags b and A find
// the table rows B and a, so letter case does not matter. The fake graders ignore their share,
// hence the sums 3.5 + 6 = 9.5 and 3.5 + 3.5 = 7.
TEST_F(OperationGraderTest, MultiPartConventionSharesTheFullScoreByPartTotals) {
  session_.grader_table = {{"a", "gradera.exe"}, {"B", "graderb.exe"}};
  AddGrader("gradera.exe", Writes("3.5"));
  AddGrader("graderb.exe", Writes("6"));
  AddQuestion(1, kWordType, "10", "[*a$2*] partA[*b$3*] partB");
  AddQuestion(2, kWordType, "20", "[*a$1*] one[*A$3*] two");
  Grade();

  ASSERT_EQ(calls_.size(), 4u);
  EXPECT_EQ(calls_[0].program, "gradera.exe");
  EXPECT_EQ(calls_[0].convention, "partA");
  EXPECT_EQ(calls_[0].share, "4");
  EXPECT_EQ(calls_[1].program, "graderb.exe");
  EXPECT_EQ(calls_[1].convention, "partB");
  EXPECT_EQ(calls_[1].share, "6");
  EXPECT_EQ(calls_[2].share, "5");   // 1 of 4 parts of 20
  EXPECT_EQ(calls_[3].share, "15");  // 3 of 4 parts of 20
  EXPECT_EQ(ScoreOf(1), "9.5");
  EXPECT_EQ(NotesOf(1), "\r\n\r\n");  // every part's notes joined by CR LF
  EXPECT_EQ(ScoreOf(2), "7");
}

// The flag xyz has no row in the table, so that part starts nothing and adds 0 to the other part's
// 2. In the notes a CR LF comes before each part, and the line end after the first note belongs to
// the grader's own file.
TEST_F(OperationGraderTest, PartWithUnknownFlagScoresZeroWithItsNote) {
  session_.grader_table = {{"doc", "wordping.exe"}};
  AddGrader("wordping.exe", Writes("2", {"第一处不对"}));
  AddQuestion(1, kWordType, "10", "[*doc$1*] a.doc[*xyz$1*] b.xyz");
  Grade();
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(ScoreOf(1), "2");
  EXPECT_EQ(NotesOf(1), "\r\n第一处不对\r\n\r\n没有在约定中标识使用哪个标志约定。");
}

// The program section is worth 6, and that is the share sent, not the full 10. The subjective
// section starts no grader.
TEST_F(OperationGraderTest, SubjectiveSectionsGradeOnlyTheProgramShare) {
  AddGrader("wordping.exe", Writes("5"));
  AddQuestion(1, kWordType, "10", "/*ans$6*/ report.txt/*subjective$4*/ 写一段说明");
  Grade();
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].convention, "report.txt");
  EXPECT_EQ(calls_[0].share, "6");
  EXPECT_EQ(ScoreOf(1), "5");
  EXPECT_EQ(NotesOf(1), "\r\n");
}

// Neither the type nor the convention names a program here. The sectioned question gets the same
// note as the plain one, with the CR LF that comes before a part.
TEST_F(OperationGraderTest, ConventionWithoutGraderProgram) {
  AddQuestion(1, kWordType, "10", "report.txt");
  AddQuestion(2, kWordType, "10", "/*ans$6*/ x.txt/*subjective$4*/ y");
  Grade("");
  EXPECT_TRUE(platform_.Starts().empty());
  EXPECT_EQ(ScoreOf(1), "0");
  EXPECT_EQ(NotesOf(1), "没有在约定中标识使用哪个标志约定。");
  EXPECT_EQ(NotesOf(2), "\r\n没有在约定中标识使用哪个标志约定。");
}

// The note under error number 6, shared by the single-grader cases and the test that adds up
// parts.
const std::string kOverflowNote = "*错误：评分时出现错误！错误号为6错误内容：溢出";

// The name becomes the suffix of the test name, so it must be unique and made of letters, digits
// or underscores. An absent score means that the grader leaves no score file.
struct FailureCase {
  const char* name;
  std::optional<std::string> score;
  std::vector<std::string> notes;
  std::string expected_score;
  std::string expected_notes;
};

class GraderOutputTest : public OperationGraderTest,
                         public ::testing::WithParamInterface<FailureCase> {};

TEST_P(GraderOutputTest, ScoreAndNotesFollowWhatTheGraderLeft) {
  const FailureCase& c = GetParam();
  AddGrader("wordping.exe", Writes(c.score, c.notes));
  AddQuestion(1, kWordType, "10", "report.txt");
  Grade();
  EXPECT_EQ(ScoreOf(1), c.expected_score);
  EXPECT_EQ(NotesOf(1), c.expected_notes);
  // The files must be removed after failures too, or the next question could pick them up.
  EXPECT_FALSE(platform_.FileExists(examinee_ + "score.dat"));
  EXPECT_FALSE(platform_.FileExists(examinee_ + "Err.dat"));
}

// 6.25 becomes 6.2 because scores are cut to tenths, not rounded. The bounds follow from counting
// in tenths: 9e17 * 10 = 9e18 is below the signed 64-bit limit of about 9.22e18, while 1e18 * 10
// is above it. 1e38 still fits a single but not that range, and 1e9999 fits neither. The stored
// 900000020235812864 is the single nearest to 9e17.
INSTANTIATE_TEST_SUITE_P(
    Outputs, GraderOutputTest,
    ::testing::Values(
        FailureCase{"NoScoreFile",
                    std::nullopt,
                    {"未能打开文档", "第二行"},
                    "0",
                    "错误：没有生成评分文件！未能打开文档\r\n第二行\r\n"},
        FailureCase{"NotesWithScore", "6.25", {"标题格式不对"}, "6.2", "标题格式不对\r\n"},
        FailureCase{"BlanksAroundTheScore", "  8 ", {}, "8", ""},
        FailureCase{"GarbageScore",
                    "full marks!",
                    {},
                    "0",
                    "*错误：评分时出现错误！错误号为13错误内容：类型不匹配"},
        FailureCase{
            "EmptyScoreFile", "", {}, "0", "*错误：评分时出现错误！错误号为13错误内容：类型不匹配"},
        FailureCase{"HugeScore", "1e38", {}, "0", kOverflowNote},
        FailureCase{"HugeNegativeScore", "-1e38", {}, "0", kOverflowNote},
        FailureCase{"ScoreBeyondTheTenthsRange", "1e18", {}, "0", kOverflowNote},
        FailureCase{"ScoreBeyondASingle", "1e9999", {}, "0", kOverflowNote},
        FailureCase{"LargestScoreThatFits", "9e17", {}, "900000020235812864", ""}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(OperationGraderTest, BadScoreIsLoggedAndTheNextQuestionStillGraded) {
  int starts = 0;
  // The first start leaves a score that overflows and later ones leave 4, which separates the
  // failure of one question from the state of the whole run.
  AddGrader("wordping.exe",
            [&](const GraderCall& call) { return Writes(++starts == 1 ? "1e38" : "4")(call); });
  AddQuestion(1, kWordType, "10", "a.txt");
  AddQuestion(2, kWordType, "10", "b.txt");
  Grade();
  EXPECT_EQ(ScoreOf(1), "0");
  EXPECT_EQ(ScoreOf(2), "4");
  // A bad score from one grader is logged under RunExternalGrader; an overflow while adding parts
  // is logged under PingTypeScore instead.
  EXPECT_THAT(Log("KRScore.log"), HasSubstr("6,\"错误来自RunExternalGrader  "));
}

// Each 9e17 is valid alone, as the second question shows, but two add up to 1.8e18, whose tenths
// no longer fit. The notes already collected are kept beside the overflow message.
TEST_F(OperationGraderTest, PartsThatAddUpBeyondTheRangeScoreZero) {
  session_.grader_table = {{"a", "gradera.exe"}};
  AddGrader("gradera.exe", Writes("9e17", {"第一处"}));
  AddQuestion(1, kWordType, "10", "[*a$1*] partA[*a$1*] partB");
  AddQuestion(2, kWordType, "10", "[*a$1*] partC");
  Grade();
  EXPECT_EQ(ScoreOf(1), "0");
  EXPECT_THAT(NotesOf(1), HasSubstr("第一处"));
  EXPECT_THAT(NotesOf(1), HasSubstr(kOverflowNote));
  EXPECT_EQ(ScoreOf(2), "900000020235812864");
  EXPECT_THAT(Log("KRScore.log"), HasSubstr("6,\"错误来自PingTypeScore  "));
}

// Each line is 12 bytes in GB18030, so the file has 24 and the cap of 12 falls exactly after the
// first line. The score is unaffected, since its file is far shorter.
TEST_F(OperationGraderTest, NotesAreCappedByTheSetting) {
  settings_.Set(runtime::key::kMaxExchangeFileBytes, "12");
  AddGrader("wordping.exe", Writes("3", {"第一处不对", "第二处不对"}));
  AddQuestion(1, kWordType, "10", "a.txt");
  Grade();
  EXPECT_EQ(ScoreOf(1), "3");
  EXPECT_EQ(NotesOf(1),
            "第一处不对\r\n*注意：评分说明文件Err.dat过长(24字节)，只保留了前12字节。\r\n");
}

TEST_F(OperationGraderTest, LeftoverExchangeFilesAreNeverCreditedToTheNextGrader) {
  // A garbage score file of the first question and a stale one planted in
  // the examinee folder must not reach the second question.
  int run = 0;
  // The first start writes a score that is not a number; all later starts write nothing, so a
  // later score could only come from a leftover file.
  AddGrader("wordping.exe", [&](const GraderCall& call) {
    platform::testing::FakeProcessScript script;
    if (run++ == 0) {
      script.effect = [this, call] {
        EXPECT_TRUE(platform_.WriteFile(call.folder + "score.dat", "xx"));
      };
    }
    return script;
  });
  AddQuestion(1, kWordType, "10", "a");
  AddQuestion(2, kWordType, "10", "b");
  Grade();
  EXPECT_THAT(NotesOf(1), HasSubstr("错误号为13"));
  EXPECT_EQ(NotesOf(2), "错误：没有生成评分文件！");

  // The planted files differ in letter case and lie in different folders. Both folders must be
  // cleared before the start, whatever the case of the names.
  EXPECT_TRUE(platform_.WriteFile(examinee_ + "SCORE.DAT", "10"));
  EXPECT_TRUE(platform_.WriteFile(program_folder_ + "/err.dat", "old note\r\n"));
  Grade();
  EXPECT_EQ(ScoreOf(1), "0");
  EXPECT_EQ(NotesOf(1), "错误：没有生成评分文件！");
}

// A stale score file that cannot be removed (a refused right, a read-only
// medium) fails the question with the reason instead of passing for the
// grader's result; the grader is not even started.
TEST_F(OperationGraderTest, AStaleScoreFileThatCannotBeRemovedFailsTheQuestion) {
  // This grader would write nothing, so a score of 10 could only come from the stale file.
  AddGrader("wordping.exe",
            [](const GraderCall&) { return platform::testing::FakeProcessScript{}; });
  AddQuestion(1, kWordType, "10", "a");
  for (int error_number : {EACCES, EROFS}) {
    SCOPED_TRACE(error_number);
    // Both passes use the same fixture; without this, a start in the first pass would still be
    // counted in the second.
    calls_.clear();
    EXPECT_TRUE(platform_.WriteFile(examinee_ + "score.dat", "10"));
    // The failure is armed for the next removal of this file, so it is set again in each pass,
    // right before grading. Both error numbers appear as 75 in the notes, while the log keeps the
    // system's own text.
    platform_.FailNext(platform::testing::FakeOperation::kRemoveFile, examinee_ + "score.dat",
                       error_number);
    Grade();
    EXPECT_EQ(ScoreOf(1), "0");
    EXPECT_THAT(NotesOf(1), HasSubstr("错误号为75"));
    EXPECT_THAT(Log("KRScore.log"),
                HasSubstr(std::string("score.dat: ") + std::strerror(error_number)));
    EXPECT_TRUE(calls_.empty());
  }
}

// Both folders receive a score, and the 9 from the program folder wins over the 1 from the
// examinee folder. The mixed-case names there must be found as well.
TEST_F(OperationGraderTest, ScoreFileInTheProgramFolderComesFirst) {
  AddGrader("wordping.exe", [this](const GraderCall& call) {
    platform::testing::FakeProcessScript script;
    script.effect = [this, call] {
      EXPECT_TRUE(platform_.WriteFile(program_folder_ + "/Score.dat", "9"));
      EXPECT_TRUE(platform_.WriteFile(call.folder + "score.dat", "1"));
      EXPECT_TRUE(platform_.WriteFile(program_folder_ + "/ERR.DAT",
                                      *textnum::Utf8ToAnsi("程序目录\r\n", "GB18030")));
    };
    return script;
  });
  AddQuestion(1, kWordType, "10", "report.txt");
  Grade();
  EXPECT_EQ(ScoreOf(1), "9");
  EXPECT_EQ(NotesOf(1), "程序目录\r\n");
}

class HangTest : public OperationGraderTest {
 protected:
  // The base constructor has already created the tables, so the row can be added here. Being
  // number 9, it is graded before the question 10 that some tests add.
  HangTest() { AddQuestion(9, kWordType, "10", "report.txt"); }
};

// A second hang ends the attempts: two starts with identical arguments, both terminated, then the
// report. The counter is back at 0 afterwards.
TEST_F(HangTest, HungGraderIsRestartedOnceThenReported) {
  AddGrader("wordping.exe", Hangs());
  Grade();

  ASSERT_EQ(platform_.Starts().size(), 2u);
  EXPECT_EQ(platform_.Starts()[1].args, platform_.Starts()[0].args);
  EXPECT_EQ(platform_.Terminated().size(), 2u);
  EXPECT_EQ(ScoreOf(9), "0");
  EXPECT_EQ(NotesOf(9), "*严重错误：评分时出现死机！此题约定为report.txt\r\n");
  EXPECT_THAT(Log("pinglog.log"), HasSubstr("死机|1009|30\r\n"));
  EXPECT_EQ(grader_.HangCount(), 0);
  EXPECT_THAT(screen_.events, ::testing::Contains("unload"));
}

// The setting takes fractions of a second, so 0.25 becomes 250 ms. There are two waits because the
// hung grader is started twice.
TEST_F(HangTest, ShortTimeOutFromTheSettings) {
  settings_.Set(runtime::key::kGraderTimeoutSeconds, "0.25");
  AddGrader("wordping.exe", Hangs());
  Grade();
  ASSERT_EQ(platform_.Waits().size(), 2u);
  EXPECT_EQ(platform_.Waits()[0].timeout, milliseconds(250));
}

// The restart succeeds, so its score counts, but the hang note stays in front of the grader's
// notes. No hang line is logged, and the counter remains at 1 even after question 10 was graded
// normally.
TEST_F(HangTest, SecondRunThatFinishesKeepsTheHangNoteAndTheCounter) {
  int run = 0;
  AddGrader("wordping.exe", [&](const GraderCall& call) {
    return run++ == 0 ? Hangs()(call) : Writes("6", {"排版不对"})(call);
  });
  AddQuestion(10, kWordType, "10", "other.txt");
  Grade();

  EXPECT_EQ(ScoreOf(9), "6");
  EXPECT_EQ(NotesOf(9), "*严重错误：评分时出现死机！此题约定为report.txt\r\n排版不对\r\n");
  EXPECT_EQ(Log("pinglog.log").find("死机"), std::string::npos);
  EXPECT_EQ(grader_.HangCount(), 1);
}

// Starts 1 and 2 belong to question 9, a hang and a successful restart. Start 3 hangs on question
// 10 while the counter still stands at 1, so it is reported at once and the total stays at 3.
TEST_F(HangTest, LaterHangInTheSameRunIsReportedWithoutASecondStart) {
  int run = 0;
  AddGrader("wordping.exe", [&](const GraderCall& call) {
    ++run;
    return run == 1 || run == 3 ? Hangs()(call) : Writes("6")(call);
  });
  AddQuestion(10, kWordType, "10", "other.txt");
  Grade();
  EXPECT_EQ(platform_.Starts().size(), 3u);
  EXPECT_EQ(ScoreOf(10), "0");
  EXPECT_THAT(Log("pinglog.log"), HasSubstr("死机|1010|30"));
}

// A file whose start fails and a name without a file must give the same note. The second call
// grades the same row again and replaces the first note.
TEST_F(OperationGraderTest, GraderThatCannotBeStarted) {
  AddGrader("failing.exe", [](const GraderCall&) {
    platform::testing::FakeProcessScript script;
    script.start_fails = true;
    return script;
  });
  AddQuestion(1, kWordType, "10", "x");
  Grade("failing.exe");
  EXPECT_EQ(NotesOf(1), "*错误：无法调用failing.exe评分程序！");

  Grade("missing.exe");
  EXPECT_EQ(NotesOf(1), "*错误：无法调用missing.exe评分程序！");
  EXPECT_EQ(ScoreOf(1), "0");
}

TEST_F(OperationGraderTest, GraderNameCannotLeaveTheProgramFolder) {
  // The file exists one level above the program folder, so the refusal cannot be explained by a
  // missing file.
  EXPECT_TRUE(platform_.WriteFile(platform_.Root() + "/evil.exe", "#!"));
  AddQuestion(1, kWordType, "10", "x");
  for (const char* name : {"../evil.exe", "..\\evil.exe", "/bin/true"}) {
    Grade(name);
    EXPECT_EQ(NotesOf(1), "*错误：无法调用" + std::string(name) + "评分程序！") << name;
  }
  EXPECT_TRUE(platform_.Starts().empty());
}

// The behaviour map is case-sensitive, so the score of 3 also proves that the program was started
// under the name of the file on disk, not the name as typed.
TEST_F(OperationGraderTest, GraderNameLetterCaseIsIgnored) {
  AddGrader("wordping.exe", Writes("3"));
  AddQuestion(1, kWordType, "10", "x");
  Grade("WordPing.EXE");
  EXPECT_EQ(ScoreOf(1), "3");
}

// The word is found inside the convention text in any letter case and sets a flag on the session.
TEST_F(OperationGraderTest, RecycledInAnyCaseRequestsTheRecycleBin) {
  AddGrader("wordping.exe", Writes("1"));
  AddQuestion(1, kWordType, "10", "check ReCyClEd folder");
  EXPECT_FALSE(session_.recycle_bin_requested);
  Grade();
  EXPECT_TRUE(session_.recycle_bin_requested);
}

// Questions outside the filter start no grader, yet their rows are filled with a score of 0 and
// empty notes instead of being left untouched.
TEST_F(OperationGraderTest, QuestionFilterLeavesTheOtherQuestionsAtZero) {
  AddGrader("wordping.exe", Writes("8", {"note"}));
  AddQuestion(4, kWordType, "10", "a");
  AddQuestion(5, kWordType, "10", "b");
  AddQuestion(6, kWordType, "10", "c");
  session_.context.question_filter = {5};
  Grade();
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].convention, "b");
  EXPECT_EQ(ScoreOf(4), "0");
  EXPECT_EQ(NotesOf(4), "");
  EXPECT_EQ(ScoreOf(5), "8");
  EXPECT_EQ(ScoreOf(6), "0");
}

// The row still gets a result: a score of 0, and notes that hold text instead of Null.
TEST_F(OperationGraderTest, NullConventionScoresZero) {
  AddQuestion(1, kWordType, "10", db::Value());
  Grade();
  EXPECT_TRUE(platform_.Starts().empty());
  EXPECT_EQ(ScoreOf(1), "0");
  EXPECT_TRUE(Field(1, "m_error").IsText());
}

// The tbl_encrypt row switches enciphering on for the score field. The grader must receive the
// plain 10, and its 7.5 must be enciphered again before it is stored, which deciphering the stored
// text confirms.
TEST_F(OperationGraderTest, EncipheredScoresAreReadAndWrittenEnciphered) {
  session_.grading_db->Execute("insert into tbl_encrypt values ('s_score', 1)");
  AddGrader("wordping.exe", Writes("7.5"));
  AddQuestion(1, kWordType, EncipherField(session_.Grading().cipher, "10", CipherMode::kScore),
              "x");
  Grade();
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].share, "10");
  const std::string stored = ScoreOf(1);
  EXPECT_NE(stored, "7.5");
  EXPECT_EQ(DecipherField(session_.Grading().cipher, stored, CipherMode::kScore), "7.5");
}

// Rounding would give 3 here; cutting gives 2.9.
TEST_F(OperationGraderTest, ScoreIsCutDownToTenths) {
  AddGrader("wordping.exe", Writes("2.99"));
  AddQuestion(1, kWordType, "10", "x");
  Grade();
  EXPECT_EQ(ScoreOf(1), "2.9");
}

// The full score of the first question cannot be read, and nothing has been graded yet, so the
// whole type is given up. The second question keeps its Null score, which sets it apart from one
// graded with 0. The progress line is still cleared.
TEST_F(OperationGraderTest, ErrorBeforeTheFirstGradedQuestionEndsTheType) {
  AddGrader("wordping.exe", Writes("1"));
  AddQuestion(1, kWordType, "not a number", "a");
  AddQuestion(2, kWordType, "10", "b");
  Grade();
  EXPECT_TRUE(platform_.Starts().empty());
  EXPECT_TRUE(Field(2, "S_GetScore").IsNull());
  EXPECT_THAT(Log("KRScore.log"),
              HasSubstr("13,\"错误来自PingTypeScore  类型不匹配   试题类型序号30\""));
  EXPECT_EQ(screen_.events.back(), "progress:");
}

// The same kind of failure, here from an unreadable judging date, costs just the one question once
// another has been graded. Its score stays Null and the third question is graded as usual.
TEST_F(OperationGraderTest, ErrorAfterTheFirstGradedQuestionSkipsOnlyThatQuestion) {
  AddGrader("wordping.exe", Writes("1"));
  AddQuestion(1, kWordType, "10", "a");
  AddQuestion(2, kWordType, "10", "b", "not a date");
  AddQuestion(3, kWordType, "10", "c");
  Grade();
  EXPECT_EQ(ScoreOf(1), "1");
  EXPECT_TRUE(Field(2, "S_GetScore").IsNull());
  EXPECT_EQ(ScoreOf(3), "1");
  EXPECT_THAT(Log("KRScore.log"), HasSubstr("错误来自PingTypeScore"));
}

// The failure is logged under number 424 and Grade returns normally.
TEST_F(OperationGraderTest, NoGradingDatabaseIsLoggedNotACrash) {
  session_.grading_db.reset();
  Grade();
  EXPECT_THAT(Log("KRScore.log"), HasSubstr("424,\"错误来自PingTypeScore"));
  EXPECT_TRUE(platform_.Starts().empty());
}

// A convention that mentions outlook.mdb makes the engine copy outlook7.mdb, named after question
// 7, to UseOutlook/outlook.mdb. The folder sent to the grader is then the staging folder, so that
// is where the score file is written and read.
TEST_F(OperationGraderTest, MailConventionStagesTheExamineeMailDatabase) {
  const std::string staging = examinee_ + "UseOutlook";
  EXPECT_TRUE(platform_.WriteFile(examinee_ + "outlook7.mdb", "mail data"));
  // The grader works on the staged copy and answers in that folder.
  AddGrader("mailping.exe", ChecksStagedMail(staging));
  AddQuestion(7, kWordType, "5", "check outlook.mdb inbox");
  Grade("mailping.exe");
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].folder, staging + "/");
  EXPECT_EQ(ScoreOf(7), "5");
  EXPECT_THAT(Log("KRScore.log"), HasSubstr("mailping.exe--->" + staging + "/`"));
}

// A "UseOutlook" link planted in the examinee folder must not carry the
// staged copy or the exchange-file clean-up to the folder it points at.
TEST_F(OperationGraderTest, APlantedMailStagingLinkIsReplacedByAFolder) {
  const std::string staging = examinee_ + "UseOutlook";
  const std::string elsewhere = platform_.Root() + "/elsewhere";
  // These names are the ones the staging copy would overwrite and the clean-up would delete if
  // either followed the link.
  const std::map<std::string, std::string> outside = {
      {"outlook.mdb", "someone's mail"}, {"score.dat", "7"}, {"Err.dat", "notes"}};
  EXPECT_TRUE(platform_.CreateFolders(elsewhere));
  for (const auto& [name, bytes] : outside)
    EXPECT_TRUE(platform_.WriteFile(elsewhere + "/" + name, bytes));
  std::filesystem::create_directory_symlink(elsewhere, staging);
  EXPECT_TRUE(platform_.WriteFile(examinee_ + "outlook7.mdb", "mail data"));
  AddGrader("mailping.exe", ChecksStagedMail(staging));
  AddQuestion(7, kWordType, "5", "check outlook.mdb inbox");
  Grade("mailping.exe");

  EXPECT_EQ(ScoreOf(7), "5");
  EXPECT_FALSE(platform_.IsSymlink(staging));
  EXPECT_TRUE(platform_.FolderExists(staging));
  for (const auto& [name, bytes] : outside) {
    EXPECT_EQ(platform_.ReadFile(elsewhere + "/" + name), bytes) << name;
  }
  // The unchanged number of entries shows that nothing new was written there either, beyond the
  // contents compared above.
  EXPECT_EQ(platform_.ListFolder(elsewhere).size(), outside.size());
  EXPECT_THAT(Log("KRScore.log"), HasSubstr(staging + "是符号链接"));
}

// The upper-case name must trigger staging too. With no outlook7.mdb to copy, the question fails
// with number 53 before the grader is started, so the 5 it would have written does not appear.
TEST_F(OperationGraderTest, MissingMailDatabaseIsAGraderError) {
  AddGrader("mailping.exe", Writes("5"));
  AddQuestion(7, kWordType, "5", "check OUTLOOK.MDB inbox");
  Grade("mailping.exe");
  EXPECT_TRUE(platform_.Starts().empty());
  EXPECT_EQ(NotesOf(7), "*错误：评分时出现错误！错误号为53错误内容：文件未找到");
}

// A running powerpnt process is closed, and pauses of 500 ms and 5 seconds must be among the
// recorded sleeps.
TEST_F(OperationGraderTest, PresentationGraderRunsWithOfficeClosedAndScreenAway) {
  platform_.SetRunningProcess("powerpnt", 501);
  AddGrader("PowerPointPing.exe", Writes("4"));
  AddQuestion(1, kWordType, "10", "slides");
  grader_.GradeOperationType(session_.Grading(), kWordType, "PowerPointPing.exe", "演示文稿");
  EXPECT_EQ(platform_.Killed(), std::vector<int>{501});
  EXPECT_EQ(ScoreOf(1), "4");
  const auto& sleeps = platform_.Sleeps();
  EXPECT_NE(std::find(sleeps.begin(), sleeps.end(), milliseconds(500)), sleeps.end());
  EXPECT_NE(std::find(sleeps.begin(), sleeps.end(), milliseconds(5000)), sleeps.end());
  // The search for "show" begins at the "unload" event, so it proves that the screen came back
  // after it was put away, not merely that both happened.
  auto unload = std::find(screen_.events.begin(), screen_.events.end(), "unload");
  ASSERT_NE(unload, screen_.events.end());
  EXPECT_NE(std::find(unload, screen_.events.end(), "show"), screen_.events.end());
}

// Two winword processes are set up to show that every instance of an application is closed, not
// just the first one found.
TEST_F(OperationGraderTest, OfficeApplicationsAreClosedAfterTheType) {
  AddGrader("wordping.exe", Writes("1"));
  AddQuestion(1, kWordType, "10", "x");
  platform_.SetRunningProcess("winword", 601);
  platform_.SetRunningProcess("winword", 602);
  platform_.SetRunningProcess("excel", 603);
  Grade();
  EXPECT_EQ(platform_.Killed(), (std::vector<int>{601, 602, 603}));
}

struct ProgressCase {
  const char* type_name;
  const char* expected;
};

class ProgressLineTest : public OperationGraderTest,
                         public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressLineTest, NamesTheTypeOnTheWaitScreen) {
  AddGrader("wordping.exe", Writes("1"));
  AddQuestion(1, kWordType, "10", "x");
  Grade("wordping.exe", kWordType, GetParam().type_name);
  EXPECT_THAT(screen_.events, ::testing::Contains(std::string("progress:") + GetParam().expected));
}

// The suffix 操作题 is added when the type name lacks it and is not doubled when it is already there,
// so both names give the same line.
INSTANTIATE_TEST_SUITE_P(Names, ProgressLineTest,
                         ::testing::Values(ProgressCase{"Word", "正在处理Word操作题……"},
                                           ProgressCase{"Word操作题", "正在处理Word操作题……"}));

// At exam level 2 the line shows the level's own name for the type instead of the name passed to
// Grade.
TEST_F(OperationGraderTest, ProgressLineUsesTheLevelTypeName) {
  session_.grading_db->Execute("insert into tbl_QuestionType values (30, 'Word操作', 'w.exe')");
  session_.context.exam_level = 2;
  AddGrader("wordping.exe", Writes("1"));
  AddQuestion(1, kWordType, "10", "x");
  Grade();
  EXPECT_THAT(screen_.events, ::testing::Contains("progress:正在处理简单应用操作题……"));
}

}  // namespace
}  // namespace pingfen::engine
