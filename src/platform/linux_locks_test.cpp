#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/linux_platform.h"
#include "platform/testing/fake_platform.h"
#include "platform/testing/test_support.h"

namespace pingfen::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The fake keeps the real locks (files under its root) and waits on its own
// clock, so a time-out costs no real time.
class FolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = platform_.Root() + "/a";
    b_ = platform_.Root() + "/b";
    fs::create_directories(a_);
    fs::create_directories(b_);
  }

  FolderLockResult Lock(const std::vector<std::string>& folders,
                        std::chrono::milliseconds wait = 0ms) {
    return platform_.LockFolders(folders, wait);
  }

  testing::FakePlatform platform_;
  std::string a_, b_;
};

TEST_F(FolderLockTest, SecondHolderWaitsTheGivenTimeThenTimesOut) {
  FolderLockResult first = Lock({a_, b_});
  ASSERT_EQ(first.failure, FolderLockFailure::kNone) << first.detail;
  ASSERT_TRUE(first.lock);
  EXPECT_TRUE(fs::is_regular_file(fs::path(a_) / kFolderLockFileName));

  // Either folder alone is taken, whatever the order the caller names them in.
  for (const auto& folders : {std::vector<std::string>{b_}, {b_, a_}, {a_}}) {
    const auto slept_before = platform_.TotalSlept();
    FolderLockResult second = Lock(folders, 2s);
    EXPECT_EQ(second.failure, FolderLockFailure::kTimedOut);
    EXPECT_FALSE(second.lock);
    EXPECT_FALSE(second.folder.empty());
    EXPECT_EQ(platform_.TotalSlept() - slept_before, 2s);
  }

  first.lock.reset();
  FolderLockResult again = Lock({b_, a_});
  EXPECT_EQ(again.failure, FolderLockFailure::kNone);
}

TEST_F(FolderLockTest, FailureLeavesNothingLocked) {
  FolderLockResult b_held = Lock({b_});
  ASSERT_TRUE(b_held.lock);
  FolderLockResult both = Lock({a_, b_}, 100ms);
  ASSERT_EQ(both.failure, FolderLockFailure::kTimedOut);
  EXPECT_EQ(both.folder, b_);
  // a was free and may have been taken on the way; it is free again.
  EXPECT_TRUE(Lock({a_}).lock);

  FolderLockResult missing = Lock({a_, platform_.Root() + "/absent"});
  EXPECT_EQ(missing.failure, FolderLockFailure::kUnavailable);
  EXPECT_EQ(missing.folder, platform_.Root() + "/absent");
  EXPECT_TRUE(Lock({a_}).lock);
}

// The grading folder may be the program folder, or reach it through a link:
// one lock file is locked once, never waited on by its own holder.
TEST_F(FolderLockTest, TheSameFolderTwiceIsLockedOnce) {
  fs::create_directory_symlink(a_, platform_.Root() + "/link-to-a");
  FolderLockResult result = Lock({a_, platform_.Root() + "/link-to-a", a_ + "/"}, 1s);
  EXPECT_EQ(result.failure, FolderLockFailure::kNone) << result.detail;
  EXPECT_EQ(platform_.TotalSlept(), 0ms);
}

TEST_F(FolderLockTest, LockFileThatIsNotAPlainFileIsRefused) {
  const std::string outside = platform_.Root() + "/outside.txt";
  { std::ofstream(outside) << "keep"; }
  struct Case {
    const char* what;
    std::function<void(const std::string&)> plant;
  } cases[] = {
      {"symbolic link", [&](const std::string& at) { fs::create_symlink(outside, at); }},
      {"dangling link", [&](const std::string& at) { fs::create_symlink(outside + ".new", at); }},
      {"folder", [](const std::string& at) { fs::create_directory(at); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string lock_file = a_ + "/" + kFolderLockFileName;
    fs::remove_all(lock_file);
    c.plant(lock_file);
    FolderLockResult result = Lock({a_});
    EXPECT_EQ(result.failure, FolderLockFailure::kUnavailable);
    EXPECT_FALSE(result.lock);
    EXPECT_NE(result.detail.find(kFolderLockFileName), std::string::npos) << result.detail;
  }
  EXPECT_FALSE(fs::exists(outside + ".new"));
}

// A program started while the lock is held must not keep it after the holder
// lets go (a grader left running would otherwise block every later run).
TEST(LinuxFolderLockTest, StartedProgramsDoNotInheritTheLock) {
  testing::ScopedTempFolder temp;
  LinuxPlatform platform;
  FolderLockResult held = platform.LockFolders({temp.path()}, 0ms);
  ASSERT_TRUE(held.lock) << held.detail;
  ProcessHandle child = platform.StartProcess("/bin/sleep", {"30"}, true);
  ASSERT_TRUE(child);
  held.lock.reset();

  FolderLockResult next = platform.LockFolders({temp.path()}, 0ms);
  EXPECT_EQ(next.failure, FolderLockFailure::kNone);
  platform.TerminateProcess(child);
}

// Another process's lock (util-linux flock(1) on the same file) is waited
// for in real time and taken once that process ends.
TEST(LinuxFolderLockTest, WaitsForAnotherProcessToLetGo) {
  testing::ScopedTempFolder temp;
  LinuxPlatform platform;
  const std::string lock_file = temp.Sub(kFolderLockFileName);
  ProcessHandle holder = platform.StartProcess("flock", {lock_file, "sleep", "0.5"}, true);
  ASSERT_TRUE(holder);
  bool taken_by_holder = false;
  for (int tries = 0; tries < 100 && !taken_by_holder; ++tries) {
    taken_by_holder =
        platform.LockFolders({temp.path()}, 0ms).failure == FolderLockFailure::kTimedOut;
    if (!taken_by_holder) platform.Sleep(5ms);
  }
  ASSERT_TRUE(taken_by_holder);

  const std::int64_t start = platform.MonotonicMs();
  EXPECT_EQ(platform.LockFolders({temp.path()}, 50ms).failure, FolderLockFailure::kTimedOut);
  EXPECT_GE(platform.MonotonicMs() - start, 50);
  FolderLockResult taken = platform.LockFolders({temp.path()}, 10s);
  EXPECT_EQ(taken.failure, FolderLockFailure::kNone);
  EXPECT_LT(platform.MonotonicMs() - start, 5000);
  platform.WaitProcess(holder, 10s);
}

}  // namespace
}  // namespace pingfen::platform
