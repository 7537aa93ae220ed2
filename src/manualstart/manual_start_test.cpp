#include "manualstart/manual_start.h"

#include <gtest/gtest.h>

#include <deque>

#include "runcontrol/command_line.h"
#include "runcontrol/hand_in.h"
#include "runcontrol/testing/main_fixture.h"
#include "runtime/exit_codes.h"
#include "runtime/settings.h"

namespace pingfen::manualstart {
namespace {

// A start form that plays back the operator's choices and answers.
class ScriptedView : public ManualStartView {
 public:
  std::optional<StartChoice> ShowStartForm(session::Session&, bool fresh) override {
    ++forms_shown;
    fresh_forms.push_back(fresh);
    if (choices.empty()) return std::nullopt;
    StartChoice next = choices.front();
    choices.pop_front();
    return next;
  }
  bool Confirm(const std::string& title, const std::string& text) override {
    questions.push_back(title + "|" + text);
    bool yes = answers.empty() || answers.front();
    if (!answers.empty()) answers.pop_front();
    return yes;
  }
  void ShowMessage(const std::string& title, const std::string& text) override {
    messages.push_back(title + "|" + text);
  }

  std::deque<StartChoice> choices;
  std::deque<bool> answers;  // Yes when empty
  int forms_shown = 0;
  std::vector<bool> fresh_forms;
  std::vector<std::string> questions;
  std::vector<std::string> messages;
};

class ManualStartTest : public runcontrol::testing::MainFixture {
 protected:
  ManualStartTest() {
    session_.context.manual_mode = true;
    MakeGradingDatabase();
    platform_.AddWindow(runcontrol::kShellWindowTitle, 4242);
  }
  StartChoice Choice(const std::string& number, bool subjective = false) {
    return {number, examinee_, grading_, subjective, false};
  }
  std::vector<int> ShellMessages() {
    std::vector<int> numbers;
    for (const auto& message : platform_.Messages()) numbers.push_back(message.msg);
    return numbers;
  }

  ScriptedView view_;
};

TEST_F(ManualStartTest, TwoExamineesOneAfterTheOther) {
  view_.choices = {Choice("1001", true), Choice("1002")};
  struct Seen {
    std::string admission_no, score_line;
    bool subjective, recycle, database_open;
  };
  std::vector<Seen> seen;
  int status = RunManualStart(session_, view_, [&](session::Session& session) {
    seen.push_back({session.context.admission_no, session.context.score_line,
                    session.context.subjective_mode, session.recycle_bin_requested,
                    session.grading_db != nullptr});
    // What a run leaves behind, then the hand-in of its results window.
    session.context.score_line = session.context.admission_no == "1001" ? "10|20|30" : "1|2|3";
    session.recycle_bin_requested = true;
    session.earned_score_total = 30;
    runcontrol::HandIn(session);
  });
  EXPECT_EQ(status, runtime::exitcode::kOk);
  EXPECT_EQ(view_.fresh_forms, (std::vector<bool>{true, true, true}));  // reloaded after each run
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].admission_no, "1001");
  EXPECT_TRUE(seen[0].subjective);
  EXPECT_TRUE(seen[0].database_open);
  // The second run sees nothing of the first.
  EXPECT_EQ(seen[1].admission_no, "1002");
  EXPECT_FALSE(seen[1].subjective);  // Check1 unchecked this time
  EXPECT_EQ(seen[1].score_line, "");
  EXPECT_FALSE(seen[1].recycle);
  EXPECT_TRUE(seen[1].database_open);
  EXPECT_EQ(session_.earned_score_total, 0.0f);
  EXPECT_EQ(session_.grading_db, nullptr);
  EXPECT_EQ(ShellMessages(),
            (std::vector<int>{runcontrol::kHandInMessage, runcontrol::kHandInMessage}));
  EXPECT_EQ(platform_.Messages()[0].clipboard, "交卷|10|20|30");
  EXPECT_EQ(platform_.Messages()[1].clipboard, "交卷|1|2|3");
}

TEST_F(ManualStartTest, ChoiceFillsTheRunContext) {
  session_.context.question_filter = {3};
  session_.context.review_mode = false;
  session_.context.allow_regrade = false;
  session_.context.show_results = false;
  ApplyStartChoice({"1001", "/ks/", "/pf", true, true}, session_.context);
  const runtime::RunContext& context = session_.context;
  EXPECT_TRUE(context.show_results);
  EXPECT_TRUE(context.question_filter.empty());
  EXPECT_TRUE(context.review_mode);
  EXPECT_TRUE(context.allow_regrade);
  EXPECT_TRUE(context.subjective_mode);
  EXPECT_TRUE(context.subjective_only);
  EXPECT_EQ(context.examinee_folder, "/ks/");
  EXPECT_EQ(context.grading_folder, "/pf");
}

// The folders chosen on the form are used exactly as the same texts on a
// command line: the examinee folder with a trailing separator (its file
// names are appended to it), the grading folder without one.
TEST_F(ManualStartTest, ChosenFoldersAreTreatedAsOnTheCommandLine) {
  const struct {
    std::string examinee, grading, examinee_used, grading_used;
  } cases[] = {
      {examinee_, grading_, examinee_ + "/", grading_},
      {" " + examinee_ + "/ ", grading_ + "/", examinee_ + "/", grading_},
      {examinee_ + "\\", grading_ + "//", examinee_ + "\\", grading_},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.examinee + "," + c.grading);
    runtime::RunContext command_line;
    runcontrol::ApplyLeadingFields({"1", c.examinee, c.grading, "1001", "0"}, command_line);
    EXPECT_EQ(command_line.examinee_folder, c.examinee_used);
    EXPECT_EQ(command_line.grading_folder, c.grading_used);

    view_.choices = {{"1001", c.examinee, c.grading, false, false}};
    std::string examinee_used, grading_used;
    EXPECT_EQ(RunManualStart(session_, view_,
                             [&](session::Session& session) {
                               examinee_used = session.context.examinee_folder;
                               grading_used = session.context.grading_folder;
                               session.log.WriteScoreLog(1113, "list");
                             }),
              runtime::exitcode::kOk);
    EXPECT_EQ(examinee_used, c.examinee_used);
    EXPECT_EQ(grading_used, c.grading_used);
  }
  // The run log went into the folder, never beside it.
  EXPECT_EQ(RunLogText(), "1113,\"list\"\r\n1113,\"list\"\r\n1113,\"list\"\r\n");
  EXPECT_FALSE(platform_.FileExists(examinee_ + "KRScore.log"));
  EXPECT_TRUE(view_.messages.empty()) << view_.messages[0];
}

// A number without a proposed examinee folder leaves its box empty: nothing
// is graded, so nothing is written beside whatever the current folder is.
TEST_F(ManualStartTest, EmptyExamineeFolderIsRefusedOnTheForm) {
  StartChoice no_folder = Choice("1001");
  no_folder.examinee_folder = "  ";
  view_.choices = {no_folder};
  int runs = 0;
  EXPECT_EQ(RunManualStart(session_, view_, [&](session::Session&) { ++runs; }),
            runtime::exitcode::kOk);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(view_.messages, std::vector<std::string>{"评分|没有指定考生文件夹"});
  EXPECT_FALSE(session_.grading_db);
  EXPECT_FALSE(platform_.FileExists(platform_.Root() + "/KRScore.log"));
}

// A manual run is not started by a command line: the members only a command
// line sets take their zero values, not the command line's defaults (the
// level scores stay hidden), in every examinee's run.
TEST_F(ManualStartTest, MembersOnlyACommandLineSetsAreZero) {
  session::Session fresh(platform_, settings_);  // every member at its default
  fresh.context.manual_mode = true;
  view_.choices = {Choice("1001"), Choice("1002")};
  std::vector<runtime::RunContext> seen;
  RunManualStart(fresh, view_, [&](session::Session& session) {
    seen.push_back(session.context);
    // What a run could leave for the next one.
    session.context.show_level_scores = true;
    session.context.show_score_seconds = 30;
    session.context.campaign_id = "c";
  });
  ASSERT_EQ(seen.size(), 2u);
  for (const runtime::RunContext& context : seen) {
    EXPECT_FALSE(context.show_level_scores);
    EXPECT_EQ(context.subject_no, 0);
    EXPECT_EQ(context.exam_kind, 0);
    EXPECT_EQ(context.campaign_id, "");
    EXPECT_EQ(context.show_score_seconds, 0);
    EXPECT_FALSE(context.demo_variant);
    EXPECT_FALSE(context.local_demo_only);
    EXPECT_TRUE(context.show_results);
    EXPECT_TRUE(context.review_mode);
    EXPECT_TRUE(context.allow_regrade);
  }
}

// Each examinee's run has the grading and program folders to itself, from
// the database's opening to the run's end; a folder another run keeps is
// reported on the form at once (the form must not freeze) instead of graded.
TEST_F(ManualStartTest, EachRunHoldsItsFoldersAndABusyFolderIsReported) {
  settings_.Set(runtime::key::kRunLockTimeoutSeconds, "2");
  std::vector<std::string> graded;
  const auto grade = [&](session::Session& session) {
    graded.push_back(session.context.admission_no);
    for (const std::string& folder : {grading_, program_}) {
      EXPECT_EQ(session.platform.LockFolders({folder}, std::chrono::milliseconds(0)).failure,
                platform::FolderLockFailure::kTimedOut)
          << folder << " is not held while " << session.context.admission_no << " is graded";
    }
  };

  platform::FolderLockResult other_run =
      platform_.LockFolders({grading_}, std::chrono::milliseconds(0));
  ASSERT_TRUE(other_run.lock);
  view_.choices = {Choice("1001")};
  EXPECT_EQ(RunManualStart(session_, view_, grade), runtime::exitcode::kOk);
  EXPECT_TRUE(graded.empty());
  EXPECT_EQ(platform_.TotalSlept(), std::chrono::seconds(0));
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_EQ(view_.messages[0],
            "评分|评分文件夹 " + grading_ + " 正被另一个评分程序使用,请稍后再评分");

  other_run.lock.reset();
  // A grading database that does not open leaves the folders free while the
  // form waits for the operator.
  StartChoice broken = Choice("1000");
  broken.grading_folder = platform_.Root() + "/broken";
  EXPECT_TRUE(platform_.CreateFolders(broken.grading_folder));
  ASSERT_TRUE(platform_.WriteFile(broken.grading_folder + "/analysis.mdb", "garbage"));
  view_.choices = {broken};
  EXPECT_EQ(RunManualStart(session_, view_, grade), runtime::exitcode::kOk);
  EXPECT_FALSE(session_.run_lock);
  EXPECT_TRUE(platform_.LockFolders({program_}, std::chrono::milliseconds(0)).lock);

  view_.choices = {Choice("1001"), Choice("1002")};
  EXPECT_EQ(RunManualStart(session_, view_, grade), runtime::exitcode::kOk);
  EXPECT_EQ(graded, (std::vector<std::string>{"1001", "1002"}));
  EXPECT_FALSE(session_.run_lock);
}

TEST_F(ManualStartTest, EmptyNumberRefusalAndMissingDatabaseReturnToTheForm) {
  StartChoice missing = Choice("1003");
  missing.grading_folder = platform_.Root() + "/nowhere";
  view_.choices = {Choice("  "), Choice("1001"), missing};
  view_.answers = {false};  // "No" to the folders of 1001
  int runs = 0;
  int status = RunManualStart(session_, view_, [&](session::Session&) { ++runs; });
  EXPECT_EQ(status, runtime::exitcode::kOk);
  EXPECT_EQ(runs, 0);
  // Refused or failed starts show the form as the operator left it.
  EXPECT_EQ(view_.fresh_forms, (std::vector<bool>{true, false, false, false}));
  ASSERT_EQ(view_.messages.size(), 2u);
  EXPECT_EQ(view_.messages[0], std::string(kStartFormCaption) + "|" + kNoAdmissionNoText);
  EXPECT_EQ(view_.messages[1].rfind("评分|", 0), 0u) << view_.messages[1];
  EXPECT_NE(view_.messages[1].find("analysis.mdb"), std::string::npos);
  ASSERT_EQ(view_.questions.size(), 2u);
  EXPECT_EQ(view_.questions[0],
            "路径是否正确|考试路径:\n" + examinee_ + "\n评分库路径:\n" + grading_);
}

TEST_F(ManualStartTest, ReturnEndsTheLoopAndErrorsOfARunAreShown) {
  view_.choices = {Choice("1001"), Choice("1002")};
  int runs = 0;
  int status = RunManualStart(session_, view_, [&](session::Session& session) {
    if (++runs == 1) throw textnum::Error(3078, "找不到表");
    runcontrol::ReturnToExam(session);
  });
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(status, runtime::exitcode::kOk);  // the return's own end of the process
  EXPECT_EQ(view_.messages, std::vector<std::string>{"评分|找不到表"});
  EXPECT_EQ(ShellMessages(), std::vector<int>{runcontrol::kReturnMessage});
  EXPECT_EQ(view_.forms_shown, 2);
}

}  // namespace
}  // namespace pingfen::manualstart
