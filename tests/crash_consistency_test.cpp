// End to end: pingfen killed with SIGKILL at any moment of a silent run
// leaves every database intact, and grading again on the same folders gives
// exactly the scores of an undisturbed run.
//
// The sample exam (objective, typing and operation questions) is graded
// undisturbed once to learn its scores and its run time; then, for each kill
// point spread evenly over that time, a fresh copy is graded, the run killed,
// every database checked and the copy graded again.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>

#include <algorithm>
#include <cstdio>

#include "sample_exam_runs.h"

namespace pingfen::e2e {
namespace {

using e2e::Exam;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kKillPoints = 60;

struct Outcome {
  std::map<int, std::string> paper, account;
  std::string hand_in;
};

class CrashConsistencyTest : public e2e::SampleExamTest {
 protected:
  // The sample exam whose graders take 50 ms each. Every grader holds a
  // shared lock on "graders.running" in the exam folder until it ends, so
  // that the test can wait for the graders a killed run leaves behind.
  Exam MakePristine() {
    Exam exam = MakeSample("pristine");
    const e2e::fs::path grader = exam.Program() / "checkfile-grader";
    e2e::fs::rename(grader, exam.Program() / "checkfile-grader.real");
    e2e::WriteScript(grader,
                     "#!/bin/sh\n"
                     "here=$(dirname \"$0\")\n"
                     "exec 9>>\"$here/../graders.running\"\n"
                     "flock -s 9\n"
                     "sleep 0.05\n"
                     "exec \"$here/checkfile-grader.real\" \"$@\"\n");
    // A lock left behind by a killed run would show as a failed run.
    std::ofstream(exam.Program() / "pingfen.ini", std::ios::app) << "RunLockTimeoutSeconds = 20\n";
    return exam;
  }

  // An undisturbed run to its end; its exit status.
  int RunToEnd(const Exam& exam) {
    platform::ProcessHandle process = StartPingfen(exam);
    if (!process) return -1;
    platform::WaitOutcome outcome = platform_.WaitProcess(process, seconds(120));
    if (outcome.result != platform::WaitResult::kExited) {
      platform_.TerminateProcess(process);
      return -1;
    }
    return outcome.exit_code;
  }

  Outcome Read(const Exam& exam) {
    return {exam.Scores("tbl_AnalysisPaper"), exam.Scores("tbl_Account"),
            platform_.GetClipboardText().value_or("")};
  }

  // Waits until no grader started for `exam` runs any more.
  static bool GradersEnded(const Exam& exam) {
    const std::string path = (exam.root / "graders.running").string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ended = false;
    for (int tries = 0; tries < 200 && !ended; ++tries) {
      ended = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
      if (!ended) ::usleep(50 * 1000);
    }
    ::close(fd);
    return ended;
  }
};

TEST_F(CrashConsistencyTest, KilledRunLeavesIntactDatabasesAndGradingAgainScoresTheSame) {
  const Exam pristine = MakePristine();
  ASSERT_FALSE(HasFailure());

  Exam reference{root_ / "reference"};
  e2e::CopyExam(pristine.root, reference.root);
  const std::int64_t start = platform_.MonotonicMs();
  ASSERT_EQ(RunToEnd(reference), 0);
  const std::int64_t run_ms = platform_.MonotonicMs() - start;
  const Outcome expected = Read(reference);
  ASSERT_FALSE(expected.paper.empty());
  ASSERT_EQ(expected.hand_in.rfind("交卷|", 0), 0u) << expected.hand_in;
  // The check below covers at least every database the run opens.
  const auto databases = reference.IntegrityVerdicts();
  for (const char* file :
       {"grading/analysis.mdb", "grading/pbase.mdb", "sysdata/info.mdb", "program/torvex.mdb"}) {
    ASSERT_EQ(databases.count(file), 1u) << file;
  }

  int killed_while_running = 0;
  int failed_points = 0;
  int points_run = 0;
  for (int point = 0; point < kKillPoints && failed_points < 3; ++point) {
    const milliseconds offset((2 * point + 1) * run_ms / (2 * kKillPoints));
    SCOPED_TRACE("kill at " + std::to_string(offset.count()) + " ms of " + std::to_string(run_ms) +
                 " ms");
    ++points_run;
    Exam work{root_ / "work"};
    e2e::CopyExam(pristine.root, work.root);
    platform_.ClearClipboard();

    platform::ProcessHandle run = StartPingfen(work);
    ASSERT_TRUE(run);
    platform_.Sleep(offset);
    if (::kill(run.id, SIGKILL) == 0 &&
        platform_.WaitProcess(run, seconds(10)).exit_code == 128 + SIGKILL) {
      ++killed_while_running;
    }
    platform_.WaitProcess(run, seconds(10));  // reaps it when it had ended already
    ASSERT_TRUE(GradersEnded(work));

    // What went wrong at this point; empty when nothing did.
    std::string faults;
    for (const auto& [file, verdict] : work.IntegrityVerdicts()) {
      if (verdict != "ok") faults += file + ": " + verdict + "; ";
    }
    if (const int status = RunToEnd(work); status != 0) {
      faults += "grading again ended with " + std::to_string(status) + "; ";
    }
    const Outcome again = Read(work);
    if (again.paper != expected.paper) faults += "paper scores differ; ";
    if (again.account != expected.account) faults += "score sheet differs; ";
    if (again.hand_in != expected.hand_in) faults += "handed in " + again.hand_in + "; ";
    if (!faults.empty()) {
      ADD_FAILURE() << faults;
      ++failed_points;
      e2e::fs::rename(work.root, root_ / ("failed-at-" + std::to_string(offset.count())));
    }
  }
  std::printf("kill points: %d over a run of %lld ms; %d killed while running\n", points_run,
              static_cast<long long>(run_ms), killed_while_running);
  RecordProperty("kill_points", points_run);
  RecordProperty("run_ms", static_cast<int>(run_ms));
  RecordProperty("killed_while_running", killed_while_running);
  // Most points must fall inside the run, or the test proves little (a
  // loaded machine makes the runs' lengths vary).
  EXPECT_GE(killed_while_running, kKillPoints / 2);
}

}  // namespace
}  // namespace pingfen::e2e
