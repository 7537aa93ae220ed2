// What an external grader starts itself must end with it: nothing of a
// finished or timed-out grader may run on and write the next grader's
// exchange files. Real grader scripts on the real Linux platform; every
// process here is started by the test.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/operation_grader.h"
#include "engine/testing/grader_process_support.h"
#include "engine/testing/run_state.h"
#include "platform/linux_platform.h"
#include "platform/proc_entries.h"
#include "platform/testing/test_support.h"
#include "runtime/settings.h"

namespace pingfen::engine {
namespace {

namespace fs = std::filesystem;

bool Running(int pid) {
  std::optional<platform::ProcEntry> entry = platform::ReadProcEntry(pid);
  return entry && entry->Running();
}

class GraderProcessGroupTest : public ::testing::Test {
 protected:
  GraderProcessGroupTest()
      : program_(folder_.Sub("program")),
        examinee_(folder_.Sub("exam")),
        platform_(testing::GraderProcessOptions(program_)),
        session_(platform_, settings_) {
    fs::create_directories(program_);
    fs::create_directories(examinee_);
    session_.context.examinee_folder = examinee_ + "/";
    session_.grading_db = testing::MakeOperationGradingDatabase(folder_.Sub("analysis.mdb"));
    settings_.Set(runtime::key::kGraderTimeoutSeconds, "30");
  }

  ~GraderProcessGroupTest() override {
    // Whatever a failed test left running was started by its graders.
    for (int pid : Pids()) {
      if (Running(pid)) ::kill(pid, SIGKILL);
    }
  }

  // A grader: a shell script in the program folder, run there.
  void AddGrader(const std::string& name, const std::string& body) {
    const std::string path = program_ + "/" + name;
    std::ofstream(path) << "#!/bin/sh\ncd \"$(dirname \"$0\")\"\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
  }

  void AddQuestion(int number, std::int16_t type) {
    testing::AddOperationQuestion(*session_.grading_db, number, type, "10", "x", 100 + number);
  }

  std::string Field(int number, const char* field) {
    return testing::PaperField(*session_.grading_db, number, field);
  }

  void Grade(std::int16_t type, const std::string& program) {
    grader_.GradeOperationType(session_.Grading(), type, program, "操作题");
  }

  // The pids the graders wrote into "pids" in the program folder.
  std::vector<int> Pids() const {
    std::ifstream in(program_ + "/pids");
    std::vector<int> pids;
    for (int pid; in >> pid;) pids.push_back(pid);
    return pids;
  }

  platform::testing::ScopedTempFolder folder_;
  std::string program_, examinee_;
  runtime::Settings settings_;
  platform::LinuxPlatform platform_;
  testing::RunState session_;
  ExternalOperationGrader grader_;
};

TEST_F(GraderProcessGroupTest, ALateWriteOfAFinishedGraderReachesNoOtherQuestion) {
  // The first grader scores 4 and leaves a child that would write 999 half
  // a second later; the next grader takes a second and writes nothing.
  AddGrader("late-grader",
            "echo 4 > score.dat\n"
            "(sleep 0.5; echo 999 > score.dat; echo late > late-write) &\n"
            "exit 0");
  AddGrader("slow-grader", "sleep 1");
  AddQuestion(1, 30);
  AddQuestion(2, 31);
  Grade(30, "late-grader");
  Grade(31, "slow-grader");

  EXPECT_EQ(Field(1, "S_GetScore"), "4");
  EXPECT_EQ(Field(2, "S_GetScore"), "0");
  EXPECT_EQ(Field(2, "m_error"), "错误：没有生成评分文件！");
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_FALSE(fs::exists(program_ + "/late-write"));
  EXPECT_FALSE(fs::exists(program_ + "/score.dat"));
}

TEST_F(GraderProcessGroupTest, NothingOfAGraderRunsAfterItsTimeOut) {
  // Both starts hang with a child each; every pid is written to "pids".
  settings_.Set(runtime::key::kGraderTimeoutSeconds, "0.3");
  AddGrader("hang-with-child",
            "echo $$ >> pids\n"
            "sh -c 'echo $$ >> pids; exec sleep 60' &\n"
            "sleep 60");
  AddQuestion(1, 30);
  Grade(30, "hang-with-child");

  EXPECT_EQ(Field(1, "m_error"), "*严重错误：评分时出现死机！此题约定为x\r\n");
  const std::vector<int> pids = Pids();
  EXPECT_EQ(pids.size(), 4u);  // two starts, each with its child
  for (int pid : pids) EXPECT_FALSE(Running(pid)) << pid;
}

}  // namespace
}  // namespace pingfen::engine
