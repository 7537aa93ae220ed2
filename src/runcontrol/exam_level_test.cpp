/*
 * Runs the level lookup against small executables built by BuildPeImage and checks both the level
 * and the lines left in the progress file.
 */
#include "runcontrol/exam_level.h"

#include <gtest/gtest.h>

#include "runcontrol/testing/main_fixture.h"
#include "runcontrol/testing/pe_image.h"

namespace pingfen::runcontrol {
namespace {

class ExamLevelTest : public testing::MainFixture {
 protected:
  // Empties the program's own level, which would otherwise decide before the shell's executable is
  // looked at.
  void SetUp() override { settings_.Set(runtime::key::kResourceLevel, ""); }
  // Writes into exam_, the folder above the program's folder, where the lookup expects the shell.
  void WriteShell(const std::map<std::uint32_t, std::u16string>& strings,
                  const std::string& name = "QX.EXE") {
    ASSERT_TRUE(platform_.WriteFile(exam_ + "/" + name, testing::BuildPeImage(strings)));
  }
};

TEST_F(ExamLevelTest, OwnResourceLevelWins) {
  settings_.Set(runtime::key::kResourceLevel, "3");
  // The shell offers level 1, so a result of 3 can only come from the setting.
  WriteShell({{8003, u"1"}});
  EXPECT_EQ(ExamLevelFromShell(session_.platform, session_.settings, session_.log), 3);
  EXPECT_EQ(ProgressText(), "得到当前等级为3级\r\n");
}

// A resource 8003 that is absent or not exactly "1" gives 2, even the word for level one in
// Chinese. A numeric 8007 wins only when it is higher, and "abc" is ignored.
TEST_F(ExamLevelTest, LevelFromTheExamShellResources) {
  struct Case {
    std::map<std::uint32_t, std::u16string> strings;
    int level;
  } cases[] = {
      {{{8003, u"1"}}, 1},
      {{{8003, u"2"}}, 2},
      {{{8003, u"一级"}}, 2},
      {{}, 2},
      {{{8003, u"1"}, {8007, u"3"}}, 3},
      {{{8003, u"2"}, {8007, u"1"}}, 2},
      {{{8003, u"1"}, {8007, u"abc"}}, 1},
  };
  for (const auto& c : cases) {
    WriteShell(c.strings);
    EXPECT_EQ(ExamLevelFromShell(session_.platform, session_.settings, session_.log), c.level);
  }
  // The progress file collects the lines of all the cases, so this searches for one line and does
  // not compare the whole text.
  EXPECT_NE(ProgressText().find("当前等级考试的等级为：3\r\n"), std::string::npos);
}

TEST_F(ExamLevelTest, ShellNameInAnyLetterCase) {
  WriteShell({{8003, u"1"}}, "qx.exe");
  EXPECT_EQ(ExamLevelFromShell(session_.platform, session_.settings, session_.log), 1);
}

// The missing file and the unreadable one both give 0, and only the progress line tells them
// apart.
TEST_F(ExamLevelTest, MissingOrBrokenShellGivesZero) {
  EXPECT_EQ(ExamLevelFromShell(session_.platform, session_.settings, session_.log), 0);
  EXPECT_EQ(ProgressText(), "文件不存在" + exam_ + "/QX.EXE\r\n");
  ASSERT_TRUE(platform_.WriteFile(exam_ + "/QX.EXE", "not an executable"));
  EXPECT_EQ(ExamLevelFromShell(session_.platform, session_.settings, session_.log), 0);
  EXPECT_NE(ProgressText().find("无法加载" + exam_ + "/QX.EXE\r\n"), std::string::npos);
}

// The setting is numeric, so the shell is not tried, but the value exceeds 32 bits. The conversion
// throws before the level is assigned, which leaves 0.
TEST_F(ExamLevelTest, OverflowingLevelIsTracedAndGivesZero) {
  settings_.Set(runtime::key::kResourceLevel, "99999999999");
  EXPECT_EQ(ExamLevelFromShell(session_.platform, session_.settings, session_.log), 0);
  EXPECT_EQ(ProgressText(), "GetVIDUGrade:溢出\r\n");
}

}  // namespace
}  // namespace pingfen::runcontrol
