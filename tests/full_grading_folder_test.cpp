// End to end: the real pingfen grades a sample exam whose grading folder is a
// 1 MB tmpfs with 8 KB free. The run log must give the real cause, and once
// space is freed, grading again must give the scores of an undisturbed run.
// The tmpfs is mounted in a user and mount namespace of the test's own
// (unshare -rm), so nothing outside the test sees it; a machine that does
// not allow such namespaces skips the test.
#include "gmock/gmock.h"
#include "sample_exam_runs.h"

namespace pingfen::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Inside the namespace: the grading folder becomes the small tmpfs holding
// the exam's databases and a filler that leaves 8 KB; pingfen grades; the
// filler goes and pingfen grades again. The exit statuses and the graded
// databases are left outside the tmpfs, in $out, before it disappears.
constexpr const char* kFullFolderScript = R"(#!/bin/sh
set -u
exam=$1 out=$2
cp -p "$exam"/grading/*.mdb "$out/databases/"
mount -t tmpfs -o size=1m pingfen-full "$exam/grading" || exit 77
cp -p "$out"/databases/*.mdb "$exam/grading/"
free=$(df --output=avail -B1 "$exam/grading" | tail -n 1)
head -c $((free - 8192)) /dev/zero > "$exam/grading/filler"
line="0,$exam/examinee/,$exam/grading,2026121500001,0"
"$exam/program/pingfen" "$line"
echo $? > "$out/full-status"
cp -p "$exam"/grading/*.mdb "$out/full/grading/"
rm "$exam/grading/filler"
"$exam/program/pingfen" "$line"
echo $? > "$out/freed-status"
cp -p "$exam"/grading/*.mdb "$out/freed/grading/"
)";

class FullGradingFolderTest : public SampleExamTest {
 protected:
  // Exit status of a command, or -1 when it did not finish in time.
  int Run(const std::string& program, const std::vector<std::string>& args) {
    platform::ProcessHandle process = platform_.StartProcess(program, args, true);
    if (!process) return -1;
    platform::WaitOutcome outcome = platform_.WaitProcess(process, std::chrono::seconds(120));
    if (outcome.result != platform::WaitResult::kExited) {
      platform_.TerminateProcess(process);
      return -1;
    }
    return outcome.exit_code;
  }

  static std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
  }
};

TEST_F(FullGradingFolderTest, FullDiskIsLoggedWithItsReasonAndRegradingGivesTheSameScores) {
  if (Run("/usr/bin/unshare", {"-rm", "/bin/true"}) != 0)
    GTEST_SKIP() << "no user and mount namespaces here (unshare -rm)";

  Exam undisturbed = MakeSample("undisturbed");
  ASSERT_EQ(Run((undisturbed.Program() / "pingfen").string(), {undisturbed.CommandLine()}), 0);

  Exam exam = MakeSample("exam");
  const fs::path out = root_ / "out";
  const Exam full{out / "full"}, freed{out / "freed"};
  for (const fs::path& folder : {out / "databases", full.Grading(), freed.Grading()})
    fs::create_directories(folder);
  const fs::path script = root_ / "full-folder.sh";
  WriteScript(script, kFullFolderScript);
  const int status =
      Run("/usr/bin/unshare", {"-rm", script.string(), exam.root.string(), out.string()});
  if (status == 77) GTEST_SKIP() << "no tmpfs mount in a user namespace here";
  ASSERT_EQ(status, 0);

  EXPECT_EQ(ReadText(out / "full-status"), "1");
  const std::string log = exam.ExamineeLog("KRScore.log");
  EXPECT_THAT(log,
              HasSubstr("3026,\"错误来自评分程序main()中磁盘已满。 (" + exam.Grading().string() +
                        "/analysis.mdb: No space left on device "
                        "(ENOSPC))\"\r\n"));
  EXPECT_THAT(log, Not(HasSubstr("ls_analysispaper")));
  // The failed run changed no score.
  const Exam fresh = MakeSample("fresh");
  EXPECT_EQ(full.Scores("tbl_AnalysisPaper"), fresh.Scores("tbl_AnalysisPaper"));
  EXPECT_EQ(full.Scores("tbl_Account"), fresh.Scores("tbl_Account"));

  EXPECT_EQ(ReadText(out / "freed-status"), "0");
  EXPECT_EQ(freed.Scores("tbl_AnalysisPaper"), undisturbed.Scores("tbl_AnalysisPaper"));
  EXPECT_EQ(freed.Scores("tbl_Account"), undisturbed.Scores("tbl_Account"));
  for (const auto& [file, verdict] : freed.IntegrityVerdicts()) EXPECT_EQ(verdict, "ok") << file;
}

}  // namespace
}  // namespace pingfen::e2e
