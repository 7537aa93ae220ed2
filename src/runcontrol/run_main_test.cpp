/*
 * Runs RunMain on whole command lines against the fixture's folders and databases, with hooks that
 * record what they are handed. The tests then compare the exit status, the run context and the log
 * texts, which together show how far a run came and in what order its steps happened. Waiting is
 * measured through the platform's count of slept time.
 */
#include "runcontrol/run_main.h"

#include <gtest/gtest.h>

#include "runcontrol/testing/main_fixture.h"
#include "runtime/exit_codes.h"
#include "runtime/settings.h"

namespace pingfen::runcontrol {
namespace {

// Records what main hands over.
class RecordingHooks : public MainHooks {
 public:
  // The filter is copied at the moment of the call, because the optional fields overwrite it in
  // the context afterwards.
  void GenerateAnswers(session::Session& session) override {
    generated = true;
    filter_at_generation = session.context.question_filter;
  }
  int RunGrading(session::Session& session) override {
    graded = true;
    return grading_status;
  }
  int ManualStart(session::Session& session) override {
    manual = true;
    return 0;
  }
  std::optional<std::string> AskAccessCode(const std::string& prompt) override {
    asked_prompt = prompt;
    return access_code;
  }

  bool generated = false, graded = false, manual = false;
  int grading_status = 0;
  // Starts as {-1} so that an empty filter seen at generation differs from a hook that never ran.
  std::vector<std::int16_t> filter_at_generation{-1};
  std::optional<std::string> access_code;
  std::string asked_prompt;
};

class RunMainTest : public testing::MainFixture {
 protected:
  // Supplies fields 0 to 2, so the rest begins with the examinee number at index 3 and the
  // generation request at index 4.
  std::string Line(const std::string& rest) const {
    return "0," + examinee_ + "," + grading_ + "," + rest;
  }
  int Run(const std::string& line) { return RunMain(session_, line, hooks_); }

  RecordingHooks hooks_;
};

TEST_F(RunMainTest, FiveFieldsGradeWithDefaults) {
  MakeGradingDatabase();
  // A leftover filter; the run must clear it, as the line has no field that sets one.
  session_.context.question_filter = {4};
  hooks_.grading_status = 0;
  EXPECT_EQ(Run(Line("20240001,1")), 0);
  EXPECT_TRUE(hooks_.graded);
  EXPECT_FALSE(hooks_.generated);
  EXPECT_FALSE(hooks_.manual);
  const runtime::RunContext& context = session_.context;
  EXPECT_FALSE(context.manual_mode);
  EXPECT_TRUE(context.question_filter.empty());
  EXPECT_TRUE(context.review_mode);
  EXPECT_TRUE(context.identity_numbering);
  EXPECT_FALSE(context.shuffle_active);
  EXPECT_EQ(context.exam_level, 3);  // the build's own level
  ASSERT_TRUE(session_.grading_db);
  EXPECT_EQ(Read(examinee_ + "/pinglog.log"),
            "考生路径:" + examinee_ + "\r\n评分库路径:" + grading_ + "\r\n准考证号:20240001\r\n");
  EXPECT_EQ(ProgressText(), "得到当前等级为3级\r\n" + Line("20240001,1") + "\r\n");
  // The leading 2 is the return code that RunMain logs with the argument text.
  EXPECT_NE(Read(program_ + "/sReturn.Log").find("\r\n2 " + Line("20240001,1") + "\r\n"),
            std::string::npos);
}

// A grade in the file keeps the lookup in the exam shell from running, since that is consulted
// only when Grade() gives -1.
TEST_F(RunMainTest, ParameterFileGradeBeatsTheBuildLevel) {
  MakeGradingDatabase();
  ASSERT_TRUE(platform_.WriteFile(program_ + "/RunTorvex.xml", "<Paras><Grade>1</Grade></Paras>"));
  Run(Line("1,0"));
  EXPECT_EQ(session_.context.exam_level, 1);
  EXPECT_EQ(hooks_.paras.Grade(), 1);
}

TEST_F(RunMainTest, RecordsBeforeTheExamineeFolderReachItsRunLog) {
  // The parameter file is read before the command line names the examinee
  // folder; its complaint must survive the program folder's log clean-up.
  ASSERT_TRUE(platform_.WriteFile(program_ + "/RunTorvex.xml", "<Paras><Grade>"));
  // The grading database is left out, so a second record, 9007, follows the early complaint.
  Run(Line("1,0"));
  // Searching backwards from position 0 can match only at the start, so this proves the early
  // record comes first.
  EXPECT_EQ(RunLogText().rfind("4,\"[InitXParasObject]", 0), 0u) << RunLogText();
  EXPECT_NE(RunLogText().find("9007,"), std::string::npos) << RunLogText();
  EXPECT_FALSE(platform_.FileExists(program_ + "/KRScore.log"));
}

// One field is too few for a command-line run. Once the code is accepted, the held records are
// written beside the program before the manual form starts.
TEST_F(RunMainTest, ShortLineKeepsEarlyRecordsBesideTheProgram) {
  ASSERT_TRUE(platform_.WriteFile(program_ + "/RunTorvex.xml", "<Paras><Grade>"));
  hooks_.access_code = "MT3817";
  Run("x");
  EXPECT_TRUE(hooks_.manual);
  EXPECT_EQ(Read(program_ + "/KRScore.log").rfind("4,\"[InitXParasObject]", 0), 0u)
      << Read(program_ + "/KRScore.log");
}

// The examinee number is still in pinglog.log because the three folder and number lines are
// written before the folders are checked.
TEST_F(RunMainTest, MissingGradingDatabaseEndsWith9007) {
  EXPECT_EQ(Run(Line("1,0")), runtime::exitcode::kFatal);
  EXPECT_FALSE(hooks_.graded);
  EXPECT_EQ(RunLogText(), "9007,\"没有用于评分的数据库\"\r\n");
  EXPECT_NE(Read(examinee_ + "/pinglog.log").find("准考证号:1"), std::string::npos);
}

// The upper-case request is accepted. Generation sees an empty filter although the line carries
// "3|7" at index 7, and the filter is {3, 7} only after the pause, here the default 2000 ms.
TEST_F(RunMainTest, CreateGeneratesBeforeTheOptionalFields) {
  MakeGradingDatabase();
  Run(Line("1,CREATE,0,1,3|7"));
  EXPECT_TRUE(hooks_.generated);
  EXPECT_TRUE(hooks_.filter_at_generation.empty());
  EXPECT_EQ(session_.context.question_filter, (std::vector<std::int16_t>{3, 7}));
  EXPECT_EQ(platform_.TotalSlept(), std::chrono::milliseconds(2000));
}

// Index 4 holds "1", which is no generation request, so neither the hook nor the pause that
// follows it runs.
TEST_F(RunMainTest, OneInFieldFiveGeneratesNothing) {
  MakeGradingDatabase();
  Run(Line("1,1"));
  EXPECT_FALSE(hooks_.generated);
  EXPECT_EQ(platform_.TotalSlept(), std::chrono::milliseconds(0));
}

// "abc" lands at index 8. The error is raised while the optional fields are applied, after the
// database is opened but before grading, and the run log shows it with number 13.
TEST_F(RunMainTest, UnparsableFieldIsFatalWithTheMainPrefix) {
  MakeGradingDatabase();
  EXPECT_EQ(Run(Line("1,0,0,1,0,abc")), runtime::exitcode::kFatal);
  EXPECT_FALSE(hooks_.graded);
  EXPECT_EQ(RunLogText(), "13,\"错误来自评分程序main()中类型不匹配\"\r\n");
}

// Five fields plus 28 commas make 33. The progress text lacks the argument line, which shows the
// run ended before WriteProgress was given it.
TEST_F(RunMainTest, ThirtyThreeFieldsAreFatal) {
  EXPECT_EQ(Run(Line("1,0") + std::string(28, ',')), runtime::exitcode::kFatal);
  // No examinee folder is known yet: the record goes beside the program.
  EXPECT_EQ(Read(program_ + "/KRScore.log"), "9,\"错误来自评分程序main()中下标越界\"\r\n");
  EXPECT_EQ(ProgressText(), "得到当前等级为3级\r\n");
}

TEST_F(RunMainTest, SetupTableIsRead) {
  MakeGradingDatabase();
  MakeDatabase(exam_ + "/sysdata/info.mdb",
               {"create table tbl_setup (C_FLDNAME text, C_FLDVALUE text)",
                "insert into tbl_setup values ('ShowPingTime', '45')",
                "insert into tbl_setup values ('basescore', '10')"});
  Run(Line("1,0"));
  EXPECT_EQ(session_.context.show_score_seconds, 45);
  EXPECT_EQ(session_.context.base_score, 10.0f);
}

// The file exists, so the folder check passes and the failure comes from opening the database.
// That is why the main prefix is expected here and not the 9007 record.
TEST_F(RunMainTest, UnopenableGradingDatabaseIsFatal) {
  ASSERT_TRUE(platform_.WriteFile(grading_ + "/analysis.mdb", "garbage"));
  EXPECT_EQ(Run(Line("1,0")), runtime::exitcode::kFatal);
  EXPECT_NE(RunLogText().find("错误来自评分程序main()中"), std::string::npos);
  EXPECT_FALSE(hooks_.graded);
}

// With the examinee folder gone its log files cannot be created, so the cause is looked for in
// tping.log beside the program.
TEST_F(RunMainTest, MissingExamineeFolderEndsThroughTping) {
  EXPECT_TRUE(platform_.RemoveFolder(examinee_, true));
  EXPECT_EQ(Run(Line("1,0")), runtime::exitcode::kFatal);
  EXPECT_NE(Read(program_ + "/tping.log").find("错误来自createlog()"), std::string::npos);
}

// The status starts as kFatal, so 0 can only come from the exception. It has to pass the inner
// handlers, which would log it as an error and leave kFatal in place.
TEST_F(RunMainTest, ProcessEndInsideAHookBecomesTheStatus) {
  MakeGradingDatabase();
  struct HandingInHooks : RecordingHooks {
    int RunGrading(session::Session&) override { throw textnum::ProcessEnd(0); }
  } hooks;
  EXPECT_EQ(RunMain(session_, Line("1,0"), hooks), 0);
}

// Another run holding the grading or the program folder: this one waits the
// set time, then ends before it touches any database.
TEST_F(RunMainTest, FolderHeldByAnotherRunEndsBusyWithoutGrading) {
  MakeGradingDatabase();
  struct Case {
    std::string held;
    const char* timeout_setting;  // nullptr: the default
    std::chrono::seconds waited;
    // The default must be the first case, because the 3 seconds set for the second stay in the
    // shared settings.
    const char* named;
  } cases[] = {{grading_, nullptr, std::chrono::seconds(120), "评分文件夹"},
               {program_, "3", std::chrono::seconds(3), "程序文件夹"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    if (c.timeout_setting) settings_.Set(runtime::key::kRunLockTimeoutSeconds, c.timeout_setting);
    // This lock belongs to one pass of the loop; the second case needs the grading folder free
    // again to get as far as the program folder.
    platform::FolderLockResult other =
        platform_.LockFolders({c.held}, std::chrono::milliseconds(0));
    ASSERT_TRUE(other.lock);
    // Ignoring errors on purpose: a fresh start; absent after the first case.
    (void)platform_.RemoveFile(examinee_ + "/KRScore.log");
    // Slept time adds up over both cases, so each wait is measured as a difference.
    const auto slept_before = platform_.TotalSlept();
    RecordingHooks hooks;
    // The line asks for generation, which makes the check on generated meaningful: the lock must
    // fail before answers are written.
    EXPECT_EQ(RunMain(session_, Line("1,create"), hooks), runtime::exitcode::kFolderBusy);
    EXPECT_EQ(platform_.TotalSlept() - slept_before, c.waited);
    EXPECT_FALSE(hooks.generated);
    EXPECT_FALSE(hooks.graded);
    EXPECT_FALSE(session_.grading_db);
    EXPECT_EQ(RunLogText().rfind("9009,\"" + std::string(c.named) + " " + c.held, 0), 0u)
        << RunLogText();
    EXPECT_NE(RunLogText().find("等待" + std::to_string(c.waited.count()) + "秒"),
              std::string::npos);
  }
}

// The hook tries to take each folder itself without waiting. A time-out there means the run still
// holds it, so the lock must outlive LockRunFolders and last through grading.
TEST_F(RunMainTest, BothFoldersStayHeldWhileTheRunGrades) {
  MakeGradingDatabase();
  struct ProbingHooks : RecordingHooks {
    int RunGrading(session::Session& session) override {
      for (const std::string& folder :
           {session.context.grading_folder, session.platform.ProgramFolder()}) {
        held.push_back(
            session.platform.LockFolders({folder}, std::chrono::milliseconds(0)).failure ==
            platform::FolderLockFailure::kTimedOut);
      }
      return 0;
    }
    // In probing order: the grading folder, then the program folder, which serves as the exchange
    // folder here.
    std::vector<bool> held;
  } hooks;
  EXPECT_EQ(RunMain(session_, Line("1,0"), hooks), 0);
  EXPECT_EQ(hooks.held, (std::vector<bool>{true, true}));
}

// A wrong code and closed input both end with kAccessDenied. The lower-case code passes, since
// both sides are upper-cased before they are compared.
TEST_F(RunMainTest, ShortLineAsksForTheAccessCode) {
  struct Case {
    std::optional<std::string> typed;
    bool accepted;
  } cases[] = {{"MT3817", true}, {"mt3817", true}, {"MT381", false}, {std::nullopt, false}};
  for (const auto& c : cases) {
    RecordingHooks hooks;
    hooks.access_code = c.typed;
    // An accepted case leaves manual_mode set in the shared session, which would spoil the check
    // for a refused one.
    session_.context.manual_mode = false;
    // Four valid fields are still a short line.
    int status = RunMain(session_, Line("20240001"), hooks);
    EXPECT_EQ(hooks.asked_prompt, "请输入使用密码:");
    EXPECT_EQ(hooks.manual, c.accepted) << c.typed.value_or("<none>");
    EXPECT_EQ(session_.context.manual_mode, c.accepted);
    EXPECT_EQ(status, c.accepted ? 0 : runtime::exitcode::kAccessDenied);
    EXPECT_FALSE(hooks.graded);
  }
}

// The table offers 45 seconds as well, yet show_score_seconds stays 0 because the manual path
// reads the base score alone.
TEST_F(RunMainTest, ManualRunReadsOnlyTheBaseScore) {
  MakeDatabase(exam_ + "/sysdata/info.mdb",
               {"create table tbl_setup (C_FLDNAME text, C_FLDVALUE text)",
                "insert into tbl_setup values ('showpingtime', '45')",
                "insert into tbl_setup values ('basescore', '6')"});
  hooks_.access_code = "MT3817";
  Run("");
  EXPECT_TRUE(hooks_.manual);
  EXPECT_EQ(session_.context.base_score, 6.0f);
  EXPECT_EQ(session_.context.show_score_seconds, 0);
}

// The code is changed in the settings between runs, so it must be looked up at each comparison.
// Only the last pair differs in more than letter case.
TEST_F(RunMainTest, AccessCodeIsASettingComparedWithoutLetterCase) {
  struct Case {
    const char* setting;
    const char* typed;
    bool accepted;
  } cases[] = {{"OTHER1", "other1", true},
               {"other1", "other1", true},
               {"other1", "OTHER1", true},
               {"other1", "other2", false}};
  for (const auto& c : cases) {
    settings_.Set(runtime::key::kAccessCode, c.setting);
    RecordingHooks hooks;
    hooks.access_code = c.typed;
    RunMain(session_, Line("x"), hooks);
    EXPECT_EQ(hooks.manual, c.accepted) << c.setting << " / " << c.typed;
  }
}

}  // namespace
}  // namespace pingfen::runcontrol
