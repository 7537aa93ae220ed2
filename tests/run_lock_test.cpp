// End to end: runs of the real pingfen on the same grading folder take turns
// instead of reading and deleting each other's scores.
#include <mutex>
#include <vector>

#include "gmock/gmock.h"
#include "platform/window_listener.h"
#include "runcontrol/hand_in.h"
#include "sample_exam_runs.h"

namespace pingfen::e2e {
namespace {

using e2e::Exam;
using std::chrono::seconds;

class RunLockTest : public e2e::SampleExamTest {
 protected:
  void TearDown() override {
    shell_.Close();
    SampleExamTest::TearDown();
  }

  int Finish(platform::ProcessHandle process) {
    if (!process) return -1;
    platform::WaitOutcome outcome = platform_.WaitProcess(process, seconds(120));
    if (outcome.result != platform::WaitResult::kExited) platform_.TerminateProcess(process);
    EXPECT_EQ(outcome.result, platform::WaitResult::kExited);
    return outcome.exit_code;
  }

  void ListenAsShell() {
    ASSERT_TRUE(shell_.Open(runcontrol::kShellWindowTitle));
    shell_.Start([this](const platform::WindowMessage& m) {
      if (m.msg != runcontrol::kHandInMessage) return;
      std::lock_guard<std::mutex> lock(mutex_);
      hand_ins_.push_back(platform_.GetClipboardText().value_or(""));
    });
  }

  std::vector<std::string> HandIns() {
    std::lock_guard<std::mutex> lock(mutex_);
    return hand_ins_;
  }

  platform::WindowListener shell_;
  std::mutex mutex_;
  std::vector<std::string> hand_ins_;
};

TEST_F(RunLockTest, RunsStartedTogetherScoreLikeOneRun) {
  // The graders take a moment, so that runs would overlap for the whole
  // grading pass if they did not take turns.
  Exam single = MakeSample("single");
  e2e::SlowDownGraders(single, "0.2");
  ListenAsShell();
  ASSERT_EQ(Finish(StartPingfen(single)), 0);
  ASSERT_EQ(HandIns().size(), 1u);
  const std::string one_run = HandIns()[0];

  // Overlapping runs do not always collide; a few rounds make a collision
  // all but certain without the lock.
  constexpr int kRounds = 5;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Exam shared{root_ / ("shared-" + std::to_string(round))};
    e2e::CopyExam(single.root, shared.root);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      hand_ins_.clear();
    }
    std::vector<platform::ProcessHandle> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(StartPingfen(shared));
    for (platform::ProcessHandle run : runs) EXPECT_EQ(Finish(run), 0);

    EXPECT_THAT(HandIns(), ::testing::ElementsAre(one_run, one_run, one_run));
    for (const char* table : {"tbl_AnalysisPaper", "tbl_Account"}) {
      EXPECT_EQ(shared.Scores(table), single.Scores(table)) << table;
    }
    for (const auto& [file, verdict] : shared.IntegrityVerdicts()) {
      EXPECT_EQ(verdict, "ok") << file;
    }
    if (HasFailure()) break;
  }
}

// Another run keeps the grading folder or the program folder past the set
// wait: the run ends with the logged cause and a status of its own, hands
// nothing in and leaves the grading database untouched.
TEST_F(RunLockTest, RunBlockedPastTheWaitEndsWithTheError) {
  Exam exam = MakeSample("exam");
  ListenAsShell();
  // Programs started through the platform get no PINGFEN_<KEY> settings:
  // the wait goes into the settings file beside the program.
  std::ofstream(exam.Program() / "pingfen.ini", std::ios::app) << "RunLockTimeoutSeconds = 1\n";
  struct Case {
    e2e::fs::path held;
    const char* named;
  } cases[] = {{exam.Grading(), "评分文件夹"}, {exam.Program(), "程序文件夹"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    e2e::fs::remove(exam.Examinee() / "KRScore.log");
    const auto database_time = e2e::fs::last_write_time(exam.Grading() / "analysis.mdb");
    platform::FolderLockResult other = platform_.LockFolders({c.held.string()}, seconds(0));
    ASSERT_TRUE(other.lock) << other.detail;

    const std::int64_t start = platform_.MonotonicMs();
    EXPECT_EQ(Finish(StartPingfen(exam)), 4);
    const std::int64_t took = platform_.MonotonicMs() - start;
    EXPECT_GE(took, 1000);
    EXPECT_LT(took, 30000);

    EXPECT_TRUE(HandIns().empty());
    const std::string log = exam.ExamineeLog("KRScore.log");
    EXPECT_THAT(log,
                ::testing::HasSubstr("9009,\"" + std::string(c.named) + " " + c.held.string()));
    EXPECT_THAT(log, ::testing::HasSubstr("等待1秒"));
    EXPECT_EQ(e2e::fs::last_write_time(exam.Grading() / "analysis.mdb"), database_time);
  }
}

}  // namespace
}  // namespace pingfen::e2e
