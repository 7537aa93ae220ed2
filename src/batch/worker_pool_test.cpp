// The worker pool against stand-in workers (shell scripts speaking the
// channel's records): a worker found dead is replaced, a hung one ended at
// the time-out, an interruption ends the one at work.
#include "batch/worker_pool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <mutex>
#include <thread>

#include "batch/job_folders.h"
#include "platform/linux_platform.h"
#include "platform/testing/test_support.h"

namespace pingfen::batch {
namespace {

using namespace std::chrono_literals;

// A worker that reads the environment and one request, acknowledges it and
// then does `then` (after printing a result when `answer` is set).
std::string Worker(bool answer, const std::string& then) {
  return std::string(
             "#!/bin/sh\n"
             "read -r environment\n"
             "read -r request\n"
             "printf 'taken\\n' >&0\n") +
         (answer ? "printf 'graded\\t\\t1\\t0\\t0\\t0\\t1\\t1|0|1\\n' >&0\n" : "") + then + "\n";
}

class WorkerPoolTest : public ::testing::Test {
 protected:
  std::vector<ExamineeResult> Grade(const std::string& script, std::size_t examinees,
                                    PoolOptions options = {}) {
    const std::string program = temp_.Sub("worker");
    std::ofstream(program) << script;
    ::chmod(program.c_str(), 0700);
    options.worker_program = program;
    options.jobs_folder = temp_.Sub("jobs");
    if (options.jobs == 0) options.jobs = 1;
    std::vector<Examinee> list;
    for (std::size_t i = 0; i < examinees; ++i) list.push_back({std::to_string(i), "/e", "/g"});
    std::vector<ExamineeResult> results(examinees);
    std::mutex mutex;
    GradeAll(platform_, platform_, list, options,
             [&](std::size_t index, const ExamineeResult& result) {
               std::lock_guard<std::mutex> lock(mutex);
               results[index] = result;
             });
    return results;
  }

  platform::testing::ScopedTempFolder temp_;
  platform::LinuxPlatform platform_;
};

TEST_F(WorkerPoolTest, AWorkerFoundDeadIsReplaced) {
  // Each worker grades one examinee and ends: every next examinee meets a
  // worker that is gone (or going) and gets a fresh one.
  const std::vector<ExamineeResult> results = Grade(Worker(true, "exit 0"), 4);
  for (const ExamineeResult& result : results) {
    EXPECT_TRUE(result.graded) << result.failure;
    EXPECT_EQ(result.score_line, "1|0|1");
  }
}

TEST_F(WorkerPoolTest, AWorkerThatDiesAtWorkCostsItsExamineeOnly) {
  // The first worker is killed while at work, after taking the examinee.
  const std::string marker = temp_.Sub("killed-once");
  const std::vector<ExamineeResult> results =
      Grade(std::string("#!/bin/sh\n"
                        "read -r environment\n"
                        "while read -r request; do\n"
                        "  printf 'taken\\n' >&0\n"
                        "  if [ ! -e '") +
                marker + "' ]; then : > '" + marker +
                "'; kill -KILL $$; fi\n"
                "  printf 'graded\\t\\t1\\t0\\t0\\t0\\t1\\t1|0|1\\n' >&0\n"
                "done\n",
            3);
  EXPECT_FALSE(results[0].graded);
  EXPECT_NE(results[0].failure.find("信号 9"), std::string::npos) << results[0].failure;
  EXPECT_TRUE(results[1].graded) << results[1].failure;
  EXPECT_TRUE(results[2].graded) << results[2].failure;
}

TEST_F(WorkerPoolTest, AProgramThatCannotWorkFailsEachExamineeWithTheReason) {
  const std::vector<ExamineeResult> results = Grade("#!/bin/sh\nexit 3\n", 2);
  for (const ExamineeResult& result : results) {
    EXPECT_FALSE(result.graded);
    EXPECT_EQ(result.failure, "评分进程意外退出(状态 3)");
  }
}

TEST_F(WorkerPoolTest, TimeOutAndInterruptionEndTheWorkerAtWork) {
  PoolOptions options;
  options.timeout = 1s;
  const auto started = std::chrono::steady_clock::now();
  std::vector<ExamineeResult> results = Grade(Worker(false, "exec sleep 30"), 1, options);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
  EXPECT_NE(results[0].failure.find("评分超时(超过1秒)"), std::string::npos) << results[0].failure;

  std::atomic<bool> interrupted{false};
  PoolOptions interruptible;
  interruptible.interrupted = &interrupted;
  std::thread interrupter([&] {
    std::this_thread::sleep_for(500ms);
    interrupted = true;
  });
  results = Grade(Worker(false, "exec sleep 30"), 3, interruptible);
  interrupter.join();
  for (const ExamineeResult& result : results) EXPECT_EQ(result.failure, "批量评分被中断,未评完");
}

TEST_F(WorkerPoolTest, SettingsReachTheWorkers) {
  PoolOptions options;
  options.worker_environment = {"PINGFEN_BASESCORE=5", "PINGFEN_X=a\tb"};
  const std::string seen = temp_.Sub("environment");
  Grade(std::string("#!/bin/sh\nread -r environment\nprintf '%s' \"$environment\" > '") + seen +
            "'\n",
        1, options);
  std::ifstream in(seen);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(DecodeEnvironmentRecord(line), options.worker_environment);
}

}  // namespace
}  // namespace pingfen::batch
