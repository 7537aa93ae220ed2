#include "engine/operation_command_line.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_platform.h"

namespace pingfen::engine {
namespace {

TEST(GraderArgumentTest, FieldsJoinedByGraveAccentWithShortestShare) {
  EXPECT_EQ(GraderArgument("/ks/", "a.doc", 4.0f), "/ks/`a.doc`4");
  EXPECT_EQ(GraderArgument("/ks/", "x\r\ny", 10.0f / 3.0f), "/ks/`x\r\ny`3.333333");
  EXPECT_EQ(GraderArgument("/ks/", "", 0.5f), "/ks/``0.5");
  EXPECT_EQ(WindowsOperationArgument("/ks/", "md a", 2.5f, "2023-11-02", "2024-05-06"),
            "/ks/`md a`2.5`2023-11-02`2024-05-06");
}

class GraderProgramPathTest : public ::testing::Test {
 protected:
  GraderProgramPathTest() : folder_(platform_.Root() + "/program") {
    EXPECT_TRUE(platform_.CreateFolders(folder_ + "/sub"));
    EXPECT_TRUE(platform_.WriteFile(folder_ + "/WordPing.exe", "x"));
    EXPECT_TRUE(platform_.WriteFile(folder_ + "/sub/excel.exe", "x"));
    EXPECT_TRUE(platform_.WriteFile(platform_.Root() + "/outside.exe", "x"));
  }
  platform::testing::FakePlatform platform_;
  std::string folder_;
};

TEST_F(GraderProgramPathTest, FindsTheProgramInTheProgramFolder) {
  EXPECT_EQ(GraderProgramPath(platform_, folder_, "WordPing.exe"), folder_ + "/WordPing.exe");
  // The path comes back in the spelling on disk, not the one asked for.
  EXPECT_EQ(GraderProgramPath(platform_, folder_, "wordping.EXE"), folder_ + "/WordPing.exe");
  EXPECT_EQ(GraderProgramPath(platform_, folder_, "sub/Excel.exe"), folder_ + "/sub/excel.exe");
  EXPECT_EQ(GraderProgramPath(platform_, folder_, "missing.exe"), std::nullopt);
}

TEST_F(GraderProgramPathTest, RefusesNamesThatLeaveTheFolder) {
  // Both kinds of slash are tried, as are absolute paths, a drive letter, and a path that enters
  // "sub" before climbing out.
  for (const char* name : {"../outside.exe", "..\\outside.exe", "sub/../../outside.exe", "/bin/sh",
                           "\\bin\\sh", "C:\\windows\\cmd.exe", "", ".."}) {
    EXPECT_EQ(GraderProgramPath(platform_, folder_, name), std::nullopt) << name;
  }
  // The system would start the program named up to the NUL byte.
  EXPECT_EQ(GraderProgramPath(platform_, folder_, std::string("WordPing.exe\0.txt", 16)),
            std::nullopt);
}

}  // namespace
}  // namespace pingfen::engine
