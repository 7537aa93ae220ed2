/*
 * Drives XdgScreenSaverState on a fake platform that records process starts, so the tests can
 * check which xdg-screensaver commands are asked for and with which arguments. The first test
 * covers a missing window, a missing tool and a full suspend and resume; the second covers a
 * suspend that fails.
 */
#include "media/screen_saver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing/fake_platform.h"

namespace pingfen::media {
namespace {

using ::testing::ElementsAre;

// The Linux form of the screen-saver state: the freedesktop tool when the
// PATH holds it and a window and display are known, else nothing.
TEST(XdgScreenSaverStateTest, SuspendsAndResumesThroughTheToolWhenPresent) {
  platform::testing::FakePlatform platform;
  const std::string bin = platform.Root() + "/bin";
  EXPECT_TRUE(platform.CreateFolders(bin));
  platform.SetEnv("PATH", "/nonexistent:" + bin);
  platform.SetEnv("DISPLAY", ":0");

  XdgScreenSaverState no_window(platform);
  no_window.SetRunning(true);
  XdgScreenSaverState no_tool(platform, 0x4a00007);
  no_tool.SetRunning(true);
  no_tool.SetRunning(false);
  // no_window returns on window 0, and no_tool because bin is still empty and FindOnPath gives an
  // empty path.
  EXPECT_TRUE(platform.Starts().empty());

  EXPECT_TRUE(platform.WriteFile(bin + "/xdg-screensaver", "#!/bin/sh\n"));
  XdgScreenSaverState state(platform, 0x4a00007);
  state.SetRunning(true);
  state.SetRunning(false);
  state.SetRunning(false);  // nothing more to resume
  // Three calls give two starts, because the second false equals the state already held and
  // returns early.
  ASSERT_EQ(platform.Starts().size(), 2u);
  EXPECT_EQ(platform.Starts()[0].program, bin + "/xdg-screensaver");
  EXPECT_THAT(platform.Starts()[0].args, ElementsAre("suspend", "0x4a00007"));
  EXPECT_THAT(platform.Starts()[1].args, ElementsAre("resume", "0x4a00007"));
}

TEST(XdgScreenSaverStateTest, FailedSuspendLeavesNothingToResume) {
  platform::testing::FakePlatform platform;
  const std::string bin = platform.Root() + "/bin";
  EXPECT_TRUE(platform.CreateFolders(bin));
  EXPECT_TRUE(platform.WriteFile(bin + "/xdg-screensaver", "#!/bin/sh\n"));
  platform.SetEnv("PATH", bin);
  platform.SetEnv("DISPLAY", ":0");
  platform.SetProcessScript([](const std::string&, const std::vector<std::string>&) {
    platform::testing::FakeProcessScript script;
    script.exit_code = 4;  // no screen saver to talk to
    return script;
  });
  XdgScreenSaverState state(platform, 7);
  state.SetRunning(true);
  state.SetRunning(false);
  // Exit code 4 leaves suspended_ false, so the later false is no change and starts nothing.
  EXPECT_EQ(platform.Starts().size(), 1u);
}

}  // namespace
}  // namespace pingfen::media
