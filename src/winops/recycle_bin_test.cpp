/*
 * Tests the emptying of the recycle bin at two levels. The first test uses the fixture's platform,
 * which records the folder the bin was emptied for. The second sends entries through
 * RecycleCommand into a real Trash under the temporary root and reads it back with trash-list, so
 * a separate program confirms the result.
 */
#include "winops/recycle_bin.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/linux_platform.h"
#include "platform/testing/test_support.h"
#include "winops/file_commands.h"
#include "winops/testing/winops_fixture.h"

namespace pingfen::winops {
namespace {

using platform::testing::ScopedEnv;

std::string Capture(const std::string& command) {
  return platform::testing::RunShellCommand(command).text;
}

class RecycleBinTest : public testing::WinopsTest {};

TEST_F(RecycleBinTest, EmptyRecycledFolderEmptiesTheBinOfTheExamineeFolder) {
  WriteFile(E("a.txt"), "x");
  ASSERT_TRUE(platform().MoveToRecycleBin(E("a.txt")));
  EmptyRecycledFolder(platform(), E());
  EXPECT_EQ(platform().RecycleBinEmptiedFor(), std::vector<std::string>{E()});
  EXPECT_TRUE(platform().ListFolder(platform().RecycleBinFolder()).empty());
}

// The real Trash, in a temporary data home: what "recycled" removes is
// listed by trash-list with its original path, and emptying removes what
// Windows would remove.
TEST_F(RecycleBinTest, RecycledEntriesAreInTheFreedesktopTrash) {
  // A non-zero status means the shell did not find the tool, and the test is skipped, not failed.
  if (std::system("command -v trash-list >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "trash-list (trash-cli) is not installed";
  }
  std::string data_home = root_ + "/data";
  std::filesystem::create_directories(data_home);
  // Both variables are set before LinuxPlatform is built, so the Trash lies under the test's root
  // and not in the user's own data folder.
  ScopedEnv home("HOME", root_);
  ScopedEnv xdg("XDG_DATA_HOME", data_home);
  platform::LinuxPlatform linux_platform;
  FileOps ops(linux_platform, Writer(), PathGuard(linux_platform, {examinee_}), "GB18030");
  WriteFile(E("gone/a.txt"), "x");
  WriteFile(E("b.txt"), "x");
  RecycleCommand(ops, E("gone"), false, true);
  RecycleCommand(ops, E("b.txt"), true, true);
  EXPECT_TRUE(Missing(E("gone")));
  EXPECT_TRUE(Missing(E("b.txt")));

  std::string env = "HOME='" + root_ + "' XDG_DATA_HOME='" + data_home + "' ";
  std::string listed = Capture(env + "trash-list 2>/dev/null");
  // The leading blank and the newline enclose the whole path, so an entry for "gone/a.txt" would
  // not match.
  EXPECT_NE(listed.find(" " + E("gone") + "\n"), std::string::npos) << listed;
  EXPECT_NE(listed.find(" " + E("b.txt") + "\n"), std::string::npos) << listed;

  // The file goes; the folder with content stays, listed as before.
  EmptyRecycledFolder(linux_platform, E());
  listed = Capture(env + "trash-list 2>/dev/null");
  EXPECT_NE(listed.find(" " + E("gone") + "\n"), std::string::npos) << listed;
  EXPECT_EQ(listed.find(E("b.txt")), std::string::npos) << listed;
}

}  // namespace
}  // namespace pingfen::winops
