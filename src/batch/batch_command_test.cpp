// What pingfen-batch says when its arguments or its output folder refuse a
// batch: the reason is the Status's message, the text the user reads.
#include "batch/batch_command.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "batch/job_folders.h"
#include "platform/linux_platform.h"
#include "platform/testing/test_support.h"

namespace pingfen::batch {
namespace {

// Compares whole messages, so a changed word fails the test. " , " trims down to no item at all,
// "2.5" is in range but no integer, and a trailing "--out" lacks its value, so it gets the same
// message as an unknown option.
TEST(ParseBatchArgumentsTest, RefusalsSayWhy) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "需要基础文件夹或 --list 名单"},
      {{"room", "--only", " , "}, "--only 需要至少一个准考证号"},
      {{"room", "--jobs", "0"}, "--jobs 需要 1 到 256 之间的整数"},
      {{"room", "--jobs", "2.5"}, "--jobs 需要 1 到 256 之间的整数"},
      {{"room", "--timeout", "-1"}, "--timeout 需要不小于 0 的整数秒数"},
      {{"room", "--pass-mark", "many"}, "--pass-mark 需要满分的百分比(如 60%)或分数(如 48)"},
      {{"room", "--bogus"}, "未知的选项或缺少值: --bogus"},
      {{"room", "--out"}, "未知的选项或缺少值: --out"},
      {{"room", "other"}, "多余的参数: other"},
  };
  for (const auto& c : cases) {
    const platform::StatusOr<BatchOptions> options = ParseBatchArguments(c.args);
    // Ends the test at the first accepted row, as the checks below need a refusal's status; the
    // expected message tells which row it was.
    ASSERT_FALSE(options) << c.message;
    EXPECT_EQ(options.status().error_number(), EINVAL);
    EXPECT_EQ(options.status().message(), c.message);
  }
}

TEST(ParseBatchArgumentsTest, ABatchOfARoom) {
  const platform::StatusOr<BatchOptions> options =
      ParseBatchArguments({"room", "--jobs", "3", "--only", "1,2", "--timeout", "60"});
  // The options may be read through -> only once this holds.
  ASSERT_TRUE(options) << options.status().ToString();
  EXPECT_EQ(options->base_folder, "room");
  EXPECT_EQ(options->jobs, 3);
  EXPECT_EQ(options->only, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(options->timeout.count(), 60);
}

// The first lock has to stay alive until the second call, as it is what makes that call fail. Both
// calls come from one process, so the refusal must not depend on a second one.
TEST(MakeJobsFolderTest, ALinkOrAFolderAnotherBatchHoldsIsRefused) {
  platform::testing::ScopedTempFolder temp;
  platform::LinuxPlatform platform;
  const std::string jobs = temp.path() + "/" + kJobsFolderName;
  platform::StatusOr<std::unique_ptr<platform::FolderLock>> first = MakeJobsFolder(platform, jobs);
  ASSERT_TRUE(first) << first.status().ToString();
  const platform::StatusOr<std::unique_ptr<platform::FolderLock>> second =
      MakeJobsFolder(platform, jobs);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.status().error_number(), EBUSY);
  EXPECT_EQ(second.status().message(), "另一个批量评分正在使用该输出文件夹: " + jobs);

  const std::string link = temp.path() + "/link";
  // The link leads to an existing folder, so a missing target cannot be the cause of the refusal;
  // ELOOP has to come from the link itself.
  std::filesystem::create_directory_symlink(temp.path(), link);
  const platform::StatusOr<std::unique_ptr<platform::FolderLock>> linked =
      MakeJobsFolder(platform, link);
  ASSERT_FALSE(linked);
  EXPECT_EQ(linked.status().error_number(), ELOOP);
  EXPECT_EQ(linked.status().message(), "评分进程文件夹是符号链接,不使用: " + link);
}

}  // namespace
}  // namespace pingfen::batch
