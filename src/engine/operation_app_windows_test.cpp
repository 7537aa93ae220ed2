/*
 * Runs CloseAppWindows against a fake platform holding chosen processes and windows, then reads
 * back what the fake recorded: killed process ids, posted messages and keyboard layouts.
 */
#include "engine/operation_app_windows.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/fake_platform.h"
#include "runtime/os_helpers.h"

namespace pingfen::engine {
namespace {

// Both winword and lowriter answer to the Word window class, so the loop kills 11 and 12 and its
// third search finds nothing; excel is left alone. The single recorded layout shows that the
// keyboard is switched once, not once per attempt.
TEST(CloseAppWindowsTest, KillsEveryInstanceOfTheClass) {
  platform::testing::FakePlatform platform;
  platform.SetKeyboardLayout(0x08040804);
  platform.SetRunningProcess("winword", 11);
  platform.SetRunningProcess("lowriter", 12);
  platform.SetRunningProcess("excel", 13);
  CloseAppWindows(platform, runtime::kWordWindowClass, true, true);
  EXPECT_EQ(platform.Killed(), (std::vector<int>{11, 12}));
  EXPECT_EQ(platform.LayoutActivations(), std::vector<std::uint32_t>{runtime::kEnglishUsLayout});
}

TEST(CloseAppWindowsTest, StopsAfterTenAttempts) {
  platform::testing::FakePlatform platform;
  // Fifteen processes, 100 to 114, outnumber the ten attempts, so five survive.
  for (int pid = 100; pid < 115; ++pid) platform.SetRunningProcess("excel", pid);
  CloseAppWindows(platform, runtime::kExcelWindowClass, true, true);
  EXPECT_EQ(platform.Killed().size(), 10u);
}

TEST(CloseAppWindowsTest, ByTitleWithoutKillAsksTheWindowToClose) {
  platform::testing::FakePlatform platform;
  int closes = 0;
  // The window ignores the first close message and goes away on the second, so the loop has to ask
  // again and then stop by itself.
  platform.AddWindow("记事本", 21, [&](int msg, long, long) {
    if (msg == kCloseWindowMessage && ++closes == 2) platform.RemoveWindow("记事本");
    return true;
  });
  CloseAppWindows(platform, "记事本", false, false);
  EXPECT_EQ(closes, 2);
  EXPECT_TRUE(platform.Killed().empty());
}

TEST(CloseAppWindowsTest, NoWindowDoesNothing) {
  platform::testing::FakePlatform platform;
  CloseAppWindows(platform, runtime::kPowerPointWindowClass, true, true);
  CloseAppWindows(platform, "VIDU", false, true);
  EXPECT_TRUE(platform.Killed().empty());
  EXPECT_TRUE(platform.Messages().empty());
}

}  // namespace
}  // namespace pingfen::engine
