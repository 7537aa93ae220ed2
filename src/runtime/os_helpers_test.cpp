#include "runtime/os_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/testing/fake_platform.h"
#include "runtime/settings.h"

namespace pingfen::runtime {
namespace {

using std::chrono::milliseconds;

TEST(RunProgramTest, PassesTheArgumentAsOneElementUntouched) {
  platform::testing::FakePlatform platform;
  // Holds spaces, quotes, a backquote, a semicolon and a line break, any of which would split or
  // change the argument if it were parsed like a command line.
  const std::string argument = "/exam/ks/`a b \"c\" ; rm -rf x\r\nline 2`2.5";
  platform::ProcessHandle process = RunProgram(platform, "/prog/grader", argument, false);
  ASSERT_TRUE(process);
  ASSERT_EQ(platform.Starts().size(), 1u);
  EXPECT_EQ(platform.Starts()[0].program, "/prog/grader");
  // Comparing the whole vector checks both the content and that there is exactly one element.
  EXPECT_EQ(platform.Starts()[0].args, std::vector<std::string>{argument});
  EXPECT_FALSE(platform.Starts()[0].hidden);
}

TEST(RunProgramTest, EmptyArgumentPassesNoArgumentAndHiddenIsHandedOn) {
  platform::testing::FakePlatform platform;
  ASSERT_TRUE(RunProgram(platform, "/prog/player", "", true));
  ASSERT_EQ(platform.Starts().size(), 1u);
  // An empty argument must give an empty list, not a list holding one empty string, which a
  // program would see as an argument.
  EXPECT_TRUE(platform.Starts()[0].args.empty());
  EXPECT_TRUE(platform.Starts()[0].hidden);
}

TEST(RunProgramTest, StartFailureGivesNullHandle) {
  platform::testing::FakePlatform platform;
  // Makes each start on this fake platform fail, so the first check covers a refusal by the
  // platform. The second has an empty program name, for which RunProgram returns before asking the
  // platform.
  platform.SetProcessScript([](const std::string&, const std::vector<std::string>&) {
    platform::testing::FakeProcessScript script;
    script.start_fails = true;
    return script;
  });
  EXPECT_FALSE(RunProgram(platform, "/prog/missing", "x", false));
  EXPECT_FALSE(RunProgram(platform, "", "x", false));
}

TEST(RunProgramTest, MissingProgramOnTheRealPlatformGivesNullHandle) {
  platform::LinuxPlatform platform;
  EXPECT_FALSE(RunProgram(platform, "/nonexistent/pingfen-no-such-grader", "x", false));
}

// One row of the layout table: the layout active before the call, the arguments of the call and
// the activations it should cause, where an empty list means that the platform was not asked to
// change anything.
struct LayoutCase {
  const char* name;
  std::uint32_t current;
  std::uint32_t requested;
  int mode;
  std::vector<std::uint32_t> activations;
};

class SetKeyboardLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SetKeyboardLayoutTest, ActivatesOnlyWhenTheModeSaysSo) {
  const LayoutCase& c = GetParam();
  platform::testing::FakePlatform platform;
  // Sets the starting layout of the fake; the expected lists hold only the activations made by the
  // helper.
  platform.SetKeyboardLayout(c.current);
  SetKeyboardLayout(platform, c.requested, c.mode);
  EXPECT_EQ(platform.LayoutActivations(), c.activations);
}

constexpr std::uint32_t kChinese = 0x08040804;

// Mode 1 is covered with the wanted layout already active and with another one active. The mode 0
// row asks for Chinese and still expects English. The names become part of the test names, so they
// must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Modes, SetKeyboardLayoutTest,
    ::testing::Values(
        LayoutCase{"EnglishAlreadyActive", kEnglishUsLayout, kEnglishUsLayout, 1, {}},
        LayoutCase{"OtherLayoutActive", kChinese, kEnglishUsLayout, 1, {kEnglishUsLayout}},
        LayoutCase{"ModeZeroIgnoresTheArgument", kChinese, kChinese, 0, {kEnglishUsLayout}},
        LayoutCase{"UnknownModeDoesNothing", kChinese, kEnglishUsLayout, 2, {}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(SetWindowTopmostTest, ConvertsTwipsWithEachAxisFactor) {
  // The two axes use different factors so that a mix-up shows: 1500 / 15 = 100 and 4500 / 15 = 300
  // across, 300 / 12 = 25 and 3000 / 12 = 250 down.
  FormGeometry form{1500, 300, 4500, 3000, 15, 12};
  EXPECT_EQ(SetWindowTopmost(form, true), (WindowPlacement{100, 25, 300, 250, true}));
  EXPECT_EQ(SetWindowTopmost(form, false).topmost, false);
  // Rounded to the nearest pixel, not cut.
  FormGeometry odd{29, 0, 0, 0, 15, 15};
  // 29 / 15 is about 1.93, which cutting would turn into 1.
  EXPECT_EQ(SetWindowTopmost(odd, true).left, 2);
}

class OfficeAppsTest : public ::testing::Test {
 protected:
  platform::testing::FakePlatform platform_;
  Settings settings_;
};

TEST_F(OfficeAppsTest, OnlyExcelRunningPausesOnceAndLeavesNoExcel) {
  platform_.SetRunningProcess("excel", 4242);
  CloseOfficeApps(platform_, settings_);
  EXPECT_EQ(platform_.Killed(), std::vector<int>{4242});
  // 5000 ms is the default pause, as the settings are left untouched. A single entry shows that
  // the absent applications cost no pause.
  EXPECT_EQ(platform_.Sleeps(), std::vector<milliseconds>{milliseconds(5000)});
  EXPECT_EQ(platform_.FindWindowClassProcess(kExcelWindowClass), 0);
}

TEST_F(OfficeAppsTest, ClosesInWordExcelPowerPointOrderFirstInstanceOnly) {
  // Registered in the reverse of the closing order, so the expected list can't come from the order
  // of registration.
  platform_.SetRunningProcess("powerpnt", 30);
  platform_.SetRunningProcess("excel", 20);
  platform_.SetRunningProcess("winword", 10);
  // A second Word process, which must survive: 11 is missing from the killed list because each
  // class is handled once.
  platform_.SetRunningProcess("winword", 11);
  settings_.Set(key::kOfficePauseMs, "7");
  CloseOfficeApps(platform_, settings_);
  EXPECT_EQ(platform_.Killed(), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(platform_.Sleeps(), std::vector<milliseconds>(3, milliseconds(7)));
}

TEST_F(OfficeAppsTest, NothingRunningNeitherKillsNorPauses) {
  CloseOfficeApps(platform_, settings_);
  EXPECT_TRUE(platform_.Killed().empty());
  EXPECT_TRUE(platform_.Sleeps().empty());
}

TEST(CloseExamWindowTest, NoWindowReturnsFalseAndKillsNothing) {
  platform::testing::FakePlatform platform;
  platform.AddWindow("VIDU2", 77);
  EXPECT_FALSE(CloseExamWindow(platform));
  EXPECT_TRUE(platform.Killed().empty());
}

TEST(CloseExamWindowTest, KillsTheOwnerOfTheWindow) {
  platform::testing::FakePlatform platform;
  platform.AddWindow("VIDU", 77);
  EXPECT_TRUE(CloseExamWindow(platform));
  EXPECT_EQ(platform.Killed(), std::vector<int>{77});
}

TEST(CloseExamWindowTest, WindowWithoutKnownOwnerStillCountsAsFound) {
  platform::testing::FakePlatform platform;
  platform.AddWindow("VIDU", 0);
  EXPECT_TRUE(CloseExamWindow(platform));
  EXPECT_TRUE(platform.Killed().empty());
}

TEST(KillWindowProcessTest, ByTitleAndByClass) {
  platform::testing::FakePlatform platform;
  platform.AddWindow("KRScore", 55);
  platform.SetRunningProcess("winword", 66);
  EXPECT_TRUE(KillWindowProcess(platform, {"KRScore", false}));
  EXPECT_TRUE(KillWindowProcess(platform, {"OpusApp", true}));
  // No Excel is running, so the lookup gives 0 and no kill is tried; the empty name below ends the
  // same way.
  EXPECT_FALSE(KillWindowProcess(platform, {"XLMAIN", true}));
  EXPECT_FALSE(KillWindowProcess(platform, {"", false}));
  EXPECT_EQ(platform.Killed(), (std::vector<int>{55, 66}));
}

}  // namespace
}  // namespace pingfen::runtime
