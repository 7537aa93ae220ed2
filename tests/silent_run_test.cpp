// End to end: the real pingfen executable grades the sample exam silently
// while this test listens as the exam shell's window "KRScore".
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "dbengine/database.h"
#include "gmock/gmock.h"
#include "gradingdb/field_cipher.h"
#include "gtest/gtest.h"
#include "platform/linux_platform.h"
#include "platform/window_listener.h"
#include "runcontrol/hand_in.h"
#include "runtime/settings.h"
#include "session/session.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// What the sample exam scores when the examinee's answers stand as they are.
const std::map<int, std::string> kSampleScores = {
    {1, "2"}, {2, "1"}, {3, "0"},  {4, "2"},  {5, "0"},
    {6, "4"}, {7, "2"}, {8, "10"}, {9, "10"}, {10, "6.5"},
};
// The figures follow from kSampleScores: questions 1 to 8 give 2+1+0+2+0+4+2+10 = 21, questions 9
// and 10 give 10+6.5 = 16.5, and together they make 37.5. A change to one constant needs the
// matching change to the other.
constexpr const char* kSampleHandIn = "交卷|21.|16.5|37.5";
constexpr const char* kAdmissionNo = "2026121500001";

// One message as the listening window received it, paired with the clipboard text read while that
// message was being handled.
struct ShellMessage {
  int msg;
  std::string clipboard;
};

// Gives a test its own folder tree under root_, a built sample exam inside it and a window that
// records what arrives. The usual order is MakeSample, then edits to the exam's files, then
// ListenAsShell, then RunPingfen, and after that the checks on messages, databases and logs.
class SilentRunTest : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from SetUp at once, so a skipped test leaves root_ empty and the
  // environment untouched.
  void SetUp() override {
    const char* bin = std::getenv("PINGFEN_TEST_BIN");
    if (bin == nullptr) GTEST_SKIP() << "PINGFEN_TEST_BIN is not set (run through ctest)";
    bin_ = bin;
    // Process id plus test name keeps test processes that run side by side out of one another's
    // folders.
    root_ = fs::temp_directory_path() /
            ("pingfen-e2e-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A failed test leaves its folder behind, and process ids are reused, so an old tree may
    // already have this name.
    fs::remove_all(root_);
    fs::create_directories(root_ / "windows");
    // The children inherit a private windows folder, home and settings store.
    setenv("PINGFEN_WINDOWS", (root_ / "windows").c_str(), 1);
    setenv("HOME", root_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
  }

  void TearDown() override {
    // The handler uses mutex_ and messages_, which are declared after shell_ and therefore
    // destroyed before it. Closing here ends the listening while both still exist.
    shell_.Close();
    // An empty root_ means SetUp was skipped and there is nothing to remove. After a failure the
    // folder stays, so its logs and databases can be examined.
    if (!root_.empty() && !HasFailure()) fs::remove_all(root_);
  }

  // Runs a program to its end (at most 120 s) and returns its exit status.
  int Run(const std::string& program, const std::vector<std::string>& args) {
    platform::ProcessHandle process = platform_.StartProcess(program, args, true);
    EXPECT_TRUE(process) << "cannot start " << program;
    if (!process) return -1;
    platform::WaitOutcome outcome = platform_.WaitProcess(process, std::chrono::seconds(120));
    // A child that outlasts the wait is ended here, so it cannot go on writing into a folder that
    // TearDown may remove.
    if (outcome.result != platform::WaitResult::kExited) platform_.TerminateProcess(process);
    EXPECT_EQ(outcome.result, platform::WaitResult::kExited) << program << " did not finish";
    return outcome.exit_code;
  }

  // Builds the exam under root_/exam with the sample tool. The ASSERT macros need a function
  // returning void, so failure is reported through gtest and not by a result.
  void MakeSample(bool encipher) {
    std::vector<std::string> args = {(root_ / "exam").string(), "--build", bin_};
    if (encipher) args.push_back("--encipher");
    ASSERT_EQ(Run(bin_ + "/tools/sample-exam/pingfen-sample-exam", args), 0);
  }

  fs::path Exam(const char* part) const { return root_ / "exam" / part; }

  // Joins five fields with commas, for example
  // "0,ROOT/exam/examinee/,ROOT/exam/grading,2026121500001,0". The examinee folder carries a
  // trailing slash and the grading folder does not. The last field is "0" unless a test passes
  // another request, such as "create".
  std::string CommandLine(const std::string& field5 = "0") const {
    return "0," + Exam("examinee").string() + "/," + Exam("grading").string() + "," + kAdmissionNo +
           "," + field5;
  }

  // The whole comma-joined text goes to the program as a single argument.
  int RunPingfen(const std::string& command_line) {
    return Run(Exam("program").string() + "/pingfen", {command_line});
  }

  // Must come before RunPingfen, or no window exists when the program hands in its result.
  void ListenAsShell() {
    ASSERT_TRUE(shell_.Open(runcontrol::kShellWindowTitle));
    // The clipboard is read inside the handler because a later run may replace its text before the
    // test looks. The lock covers the handler running while the test thread calls Messages.
    shell_.Start([this](const platform::WindowMessage& m) {
      std::lock_guard<std::mutex> lock(mutex_);
      messages_.push_back({m.msg, platform_.GetClipboardText().value_or("")});
    });
  }

  // Returns a copy made under the lock, so callers can inspect it without holding mutex_.
  std::vector<ShellMessage> Messages() {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
  }

  // Question number -> S_GetScore of the paper (deciphered) or score sheet.
  std::map<int, std::string> Scores(const char* table, bool enciphered) {
    std::map<int, std::string> scores;
    auto db = db::Database::Open(Exam("grading").string() + "/analysis.mdb");
    // A table name cannot be a bound parameter, so it is joined into the statement. The callers
    // pass fixed names.
    auto rows = db->OpenRecordset(std::string("select * from ") + table);
    for (; !rows->Eof(); rows->MoveNext()) {
      std::string score = rows->Get("S_GetScore").ToText();
      if (enciphered) score = gradingdb::FieldDecipher(score, "PelkaSorVu", gradingdb::kScoreMode);
      // Should a question number occur in several rows, the last row read wins.
      scores[rows->Get("I_QuestionNo").ToInt32()] = score;
    }
    return scores;
  }

  // Reads in binary mode so that "\r\n" survives for the checks, then converts to UTF-8 to match
  // the literals in this source. Bytes that do not convert yield a marker text, so a failed check
  // shows the reason.
  std::string ExamineeLog(const char* name) {
    std::ifstream in(Exam("examinee") / name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return textnum::AnsiToUtf8(bytes.str(), "GB18030").value_or("<not GB18030>");
  }

  // Uses SQLite directly and read-only, independent of the database layer that the other helpers
  // go through. A sound file gives the single row "ok". The initial verdict remains if opening,
  // preparing or stepping fails.
  std::string IntegrityCheck() {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    const std::string path = Exam("grading").string() + "/analysis.mdb";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(db, "pragma integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
          sqlite3_step(statement) == SQLITE_ROW) {
        // The text belongs to the statement and becomes invalid at sqlite3_finalize, so it is
        // copied into verdict first.
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      }
      sqlite3_finalize(statement);
    }
    // The handle needs closing even when opening failed, and the statement has to be finalized
    // before this call for the close to succeed.
    sqlite3_close(db);
    return verdict;
  }

  platform::LinuxPlatform platform_;
  platform::WindowListener shell_;
  std::string bin_;
  fs::path root_;
  std::mutex mutex_;
  std::vector<ShellMessage> messages_;
};

TEST_F(SilentRunTest, GradesThePaperAndHandsTheScoreLineToTheShell) {
  MakeSample(false);
  ListenAsShell();
  EXPECT_EQ(RunPingfen(CommandLine()), 0);

  const auto messages = Messages();
  // An ASSERT rather than an EXPECT, because the next lines index messages[0].
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].msg, runcontrol::kHandInMessage);
  EXPECT_EQ(messages[0].clipboard, kSampleHandIn);

  EXPECT_EQ(Scores("tbl_AnalysisPaper", false), kSampleScores);
  EXPECT_EQ(Scores("tbl_Account", false), kSampleScores);
  const std::string run_log = ExamineeLog("KRScore.log");
  EXPECT_THAT(run_log, ::testing::HasSubstr("1223,\"select * from tbl_analysispaper\"\r\n"));
  EXPECT_THAT(ExamineeLog("pinglog.log"),
              ::testing::HasSubstr(std::string("准考证号:") + kAdmissionNo));
  EXPECT_EQ(IntegrityCheck(), "ok");
}

TEST_F(SilentRunTest, EncipheredPaperScoresLikeThePlainOneAndGradingAgainChangesNothing) {
  MakeSample(true);
  ListenAsShell();
  ASSERT_EQ(RunPingfen(CommandLine()), 0);
  const auto first = Scores("tbl_AnalysisPaper", true);
  EXPECT_EQ(first, kSampleScores);
  EXPECT_EQ(Scores("tbl_Account", true), kSampleScores);

  // The second run meets a paper that already holds scores. Its hand-in is added to the recorded
  // messages, which makes two in total.
  ASSERT_EQ(RunPingfen(CommandLine()), 0);
  EXPECT_EQ(Scores("tbl_AnalysisPaper", true), first);
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].clipboard, kSampleHandIn);
  EXPECT_EQ(messages[1].clipboard, kSampleHandIn);
}

// Letters beyond ASCII compare without case in the program itself too (it
// opens ICU for them at run time), not only in the library's own tests.
TEST_F(SilentRunTest, AnAnswerDifferingOnlyInTheCaseOfAnAccentedLetterScores) {
  MakeSample(false);
  {
    // The new key and answer must still earn question 6 its 4 points, or both the score table and
    // the hand-in line would differ from the sample. The database is closed before the program
    // opens the same file.
    auto db = db::Database::Open(Exam("grading").string() + "/analysis.mdb");
    db->Execute(
        "update tbl_AnalysisPaper set M_TopicAns='[NN]Résumé@北京#京', "
        "M_StudentAnswer='RÉSUMÉ@京' where I_QuestionNo=6");
    db->Close();
  }
  ListenAsShell();
  ASSERT_EQ(RunPingfen(CommandLine()), 0);
  EXPECT_EQ(Scores("tbl_AnalysisPaper", false), kSampleScores);
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].clipboard, kSampleHandIn);
}

TEST_F(SilentRunTest, WithoutAShellWindowTheHandInStillCompletes) {
  MakeSample(false);
  EXPECT_EQ(RunPingfen(CommandLine()), 0);
  // With no handler to record the text, the clipboard is read directly. SetUp's environment
  // applies to this process as well as to its children.
  EXPECT_EQ(platform_.GetClipboardText().value_or(""), kSampleHandIn);
  EXPECT_EQ(Scores("tbl_Account", false), kSampleScores);
}

TEST_F(SilentRunTest, MissingGradingDatabaseEndsWith9007) {
  MakeSample(false);
  fs::remove(Exam("grading") / "analysis.mdb");
  ListenAsShell();
  EXPECT_EQ(RunPingfen(CommandLine()), 1);
  EXPECT_THAT(ExamineeLog("KRScore.log"), ::testing::HasSubstr("9007,\"没有用于评分的数据库\""));
  EXPECT_TRUE(Messages().empty());
}

// A base score beyond a single's range makes the total infinite: the run
// ends with a logged error instead of handing "inf" to the shell.
TEST_F(SilentRunTest, TotalThatIsNotANumberIsNeverHandedIn) {
  // The largest single is about 3.403e38. The first value exceeds that but fits a double, while
  // 1e9999 exceeds a double too, so the two overflow at different widths.
  for (const char* base : {"3.5e38", "1e9999"}) {
    SCOPED_TRACE(base);
    MakeSample(false);
    {
      auto setup = db::Database::Open((root_ / "exam" / "sysdata" / "info.mdb").string());
      setup->Execute("update tbl_setup set C_FLDVALUE=? where C_FLDNAME='basescore'",
                     {std::string(base)});
    }
    ListenAsShell();
    EXPECT_EQ(RunPingfen(CommandLine()), 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_THAT(ExamineeLog("KRScore.log"),
                ::testing::HasSubstr("6,\"错误来自评分统计  总分不是有限数: "));
    EXPECT_THAT(ExamineeLog("KRScore.log"), ::testing::HasSubstr("基础分=inf"));
    // The next round builds the exam at the same path and opens a window with the same title, so
    // both are released first.
    shell_.Close();
    fs::remove_all(root_ / "exam");
  }
}

// A paper the pass cannot read is a failed run, not a score of zero.
TEST_F(SilentRunTest, PaperThatCannotBeGradedIsAFailureNotZero) {
  MakeSample(false);
  {
    auto paper = db::Database::Open(Exam("grading").string() + "/analysis.mdb");
    paper->Execute("drop table tbl_QuestionType");
  }
  ListenAsShell();
  EXPECT_EQ(RunPingfen(CommandLine()), 1);
  EXPECT_TRUE(Messages().empty());
  const std::string log = ExamineeLog("KRScore.log");
  EXPECT_THAT(log, ::testing::HasSubstr("错误来自GradingPass"));
  EXPECT_THAT(log, ::testing::HasSubstr("9008,\"试卷无法评分,评分失败\""));
}

TEST_F(SilentRunTest, ScoreSheetWithoutLevelsIsAFailureNotZero) {
  MakeSample(false);
  {
    auto paper = db::Database::Open(Exam("grading").string() + "/analysis.mdb");
    // Without a where clause the update clears I_Distin in every row, leaving no row with a level.
    paper->Execute("update tbl_Account set I_Distin=Null");
  }
  ListenAsShell();
  EXPECT_EQ(RunPingfen(CommandLine()), 1);
  EXPECT_TRUE(Messages().empty());
  EXPECT_THAT(ExamineeLog("KRScore.log"), ::testing::HasSubstr("没有一行有等级(I_Distin)"));
}

TEST_F(SilentRunTest, CreateRequestWritesTheAnswersBeforeGrading) {
  MakeSample(false);
  ListenAsShell();
  EXPECT_EQ(RunPingfen(CommandLine("create")), 0);
  const auto scores = Scores("tbl_AnalysisPaper", false);
  // Every choice, true/false, fill-in and typing question earns its full mark.
  const std::map<int, std::string> full = {{1, "2"}, {2, "2"}, {3, "2"}, {4, "2"},
                                           {5, "2"}, {6, "4"}, {7, "4"}, {8, "10"}};
  // Questions 9 and 10 are left out of the comparison. A missing question number makes at() throw,
  // which fails the test.
  for (const auto& [number, score] : full) {
    EXPECT_EQ(scores.at(number), score) << "question " << number;
  }
  for (const auto& entry : fs::directory_iterator(Exam("examinee"))) {
    EXPECT_THAT(entry.path().filename().string(), ::testing::Not(::testing::StartsWith("krxydoc")));
  }
}

// Every entry below `folder`, as paths relative to it.
std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.push_back(fs::relative(entry.path(), folder).string());
  // Directory iteration has no specified order, so the names are sorted to make two listings
  // comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// An installed copy (a program folder with layout.ini) reads its grader table,
// settings and setup data from its settings folder and writes its program-side
// files into its state folder, or a user's own one when that one is missing:
// nothing lands beside the program.
TEST_F(SilentRunTest, InstalledCopyWritesNothingBesideTheProgram) {
  MakeSample(false);
  const fs::path etc = root_ / "etc";
  fs::create_directories(etc);
  fs::rename(Exam("program") / "torvex.mdb", etc / "torvex.mdb");
  fs::rename(Exam("sysdata"), etc / "sysdata");
  std::ofstream(Exam("program") / "pingfen.ini") << "AccessCode = BESIDE\n";
  std::ofstream(etc / "pingfen.ini") << "RunLockTimeoutSeconds = 7\n";
  const fs::path shared = root_ / "var";
  const fs::path own = root_ / "state";
  setenv("XDG_STATE_HOME", own.c_str(), 1);
  ListenAsShell();
  // In the second round StateFolder names root_/missing, which is not created, so the files are
  // expected in own/pingfen under XDG_STATE_HOME.
  for (const bool shared_exists : {true, false}) {
    if (shared_exists) fs::create_directories(shared);
    std::ofstream(Exam("program") / "layout.ini")
        << "SettingsFolder = " << etc.string()
        << "\nStateFolder = " << (shared_exists ? shared : root_ / "missing").string() << "\n";
    // Taken after layout.ini is written, so that the test's own file is part of the expected
    // listing.
    const std::vector<std::string> before = Listing(root_ / "exam" / "program");
    EXPECT_EQ(RunPingfen(CommandLine()), 0);
    EXPECT_EQ(Listing(root_ / "exam" / "program"), before);
    EXPECT_FALSE(fs::exists(Exam("sysdata")));
    const fs::path state = shared_exists ? shared : own / "pingfen";
    EXPECT_TRUE(fs::exists(state / "quendalog.dat")) << state;
    EXPECT_TRUE(fs::exists(state / ".pingfen.lock")) << state;
  }
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  for (const ShellMessage& message : messages) EXPECT_EQ(message.clipboard, kSampleHandIn);
  EXPECT_EQ(Scores("tbl_AnalysisPaper", false), kSampleScores);
}

// The return sequence is a window command; it is driven here in-process over
// the real Linux platform and a real listening window.
TEST_F(SilentRunTest, ReturnSequenceSendsMessage2026WithTheReturnText) {
  ListenAsShell();
  runtime::Settings settings;
  session::Session session(platform_, settings);
  session.context.manual_mode = true;  // the return ends the run even then
  // ReturnToExam ends the run by throwing ProcessEnd, which lets this process carry on and check
  // the message.
  EXPECT_THROW(runcontrol::ReturnToExam(session), textnum::ProcessEnd);
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].msg, runcontrol::kReturnMessage);
  EXPECT_EQ(messages[0].clipboard, "返回");
}

}  // namespace
}  // namespace pingfen::e2e
