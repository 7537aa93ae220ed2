/*
 * Checks the helpers that turn an exam's level, type and record number into a movie path, and the
 * two that touch the disk, FindPathNoCase and MakePath. The mapping tests are plain input and
 * output tables. The disk tests run on a FakePlatform whose folders are built by the fixtures, so
 * each test starts from a fresh tree. MakePath is also judged by what it leaves in the run log,
 * read back as text.
 */
#include "media/demo_paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/testing/fake_platform.h"
#include "runtime/run_context.h"
#include "runtime/run_log.h"
#include "runtime/settings.h"

namespace pingfen::media {
namespace {

// A trailing slash is dropped before the parent is taken, otherwise the second case would give
// "/opt/exam/bin". The parent of a top-level folder is "/", not an empty string.
TEST(DemoLocalRoot, IsTheProgramFolderParent) {
  EXPECT_EQ(DemoLocalRoot("/opt/exam/bin"), "/opt/exam");
  EXPECT_EQ(DemoLocalRoot("/opt/exam/bin/"), "/opt/exam");
  EXPECT_EQ(DemoLocalRoot("/bin"), "/");
}

// 1A and 1B share one folder, and the variant flag moves both to 1AJH; level 2 ignores the flag.
// An empty level must stay empty, because Demonstrations::Resolve reads that as "no level".
TEST(DemoLevelFolder, ReadsTheLevelAsTheExamKeepsIt) {
  struct Case {
    const char* grade_desc;
    bool variant;
    const char* folder;
  } cases[] = {
      {"1A", false, "1A"}, {"1B", false, "1A"}, {"1A", true, "1AJH"}, {"1B", true, "1AJH"},
      {"2", false, "2"},   {"2", true, "2"},    {"", false, ""},      {"", true, ""},
      {"1b", false, "1b"},  // only the exam's own spelling is mapped
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DemoLevelFolder(c.grade_desc, c.variant), c.folder)
        << c.grade_desc << " variant " << c.variant;
  }
}

TEST(DemoTypeFolder, SubjectFiveAlwaysUsesPcTechnology) {
  EXPECT_EQ(DemoTypeFolder("Word操作", 5), "PC技术");
  EXPECT_EQ(DemoTypeFolder("Word操作", 9), "Word操作");
  EXPECT_EQ(DemoTypeFolder("", 0), "");
}

// The order matters as much as the names: the search takes the first one that exists, so a Flash
// movie wins over a video of the same question.
TEST(DemoFileNames, FlashFirstThenVideos) {
  EXPECT_EQ(DemoFileNames("17"), (std::vector<std::string>{"17.Swf", "17.mp4", "17.webm"}));
}

class FindPathNoCaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EXPECT_TRUE(platform.CreateFolders(platform.Root() + "/tree/mediafile/1a/Word"));
    EXPECT_TRUE(platform.WriteFile(platform.Root() + "/tree/mediafile/1a/Word/17.SWF", "x"));
    // This file lies above the searched base on purpose. A lookup that climbed out with ".." would
    // find a real file here, so a nullopt result proves a refusal and not just an absence.
    EXPECT_TRUE(platform.WriteFile(platform.Root() + "/secret.Swf", "x"));
  }
  std::optional<std::string> Find(const std::vector<std::string>& names) {
    return FindPathNoCase(platform, platform.Root() + "/tree", names);
  }
  platform::testing::FakePlatform platform;
};

// The result carries the spelling on disk, not the one asked for: "1A" comes back as "1a". With no
// names at all the base itself is the answer.
TEST_F(FindPathNoCaseTest, MatchesEveryNameWithoutLetterCase) {
  EXPECT_EQ(Find({"MediaFile", "1A", "word", "17.Swf"}),
            platform.Root() + "/tree/mediafile/1a/Word/17.SWF");
  EXPECT_EQ(Find({"MediaFile", "1A"}), platform.Root() + "/tree/mediafile/1a");
  EXPECT_EQ(Find({}), platform.Root() + "/tree");
}

TEST_F(FindPathNoCaseTest, MissingOrUnsafeNamesFindNothing) {
  EXPECT_EQ(Find({"MediaFile", "1A", "Word", "18.Swf"}), std::nullopt);
  EXPECT_EQ(Find({"MediaFile", "2", "Word"}), std::nullopt);
  EXPECT_EQ(Find({"..", "secret.Swf"}), std::nullopt);
  // Separators inside a single name are refused too, not only a name that is exactly "..".
  EXPECT_EQ(Find({"MediaFile", "../../secret.Swf"}), std::nullopt);
  // A file cannot stand for a folder.
  EXPECT_EQ(Find({"MediaFile", "1A", "Word", "17.Swf", "x"}), std::nullopt);
}

class MakePathTest : public ::testing::Test {
 protected:
  MakePathTest() : log(platform, context, settings) {
    context.examinee_folder = platform.Root() + "/exam/";
    EXPECT_TRUE(platform.CreateFolders(context.examinee_folder));
  }
  // A log that was never written reads as "", so a test can compare with "" to show that nothing
  // was logged.
  std::string RunLogText() {
    return platform.ReadFile(context.examinee_folder + "KRScore.log").value_or("");
  }
  platform::testing::FakePlatform platform;
  runtime::Settings settings;
  runtime::RunContext context;
  // Must stay declared after platform, settings and context: members are built in declaration
  // order and the log is constructed from those three.
  runtime::RunLog log;
};

TEST_F(MakePathTest, CreatesEveryMissingFolderFromTheLeft) {
  const std::string path = platform.Root() + "/MediaFile/1A/PC技术";
  EXPECT_TRUE(MakePath(platform, log, path));
  EXPECT_TRUE(platform.FolderExists(path));
  EXPECT_TRUE(MakePath(platform, log, path + "/")) << "existing folders are fine";
  EXPECT_EQ(RunLogText(), "");
}

TEST_F(MakePathTest, AFileInTheWayIsLoggedAndGivesFalse) {
  // The file takes the name of the first level to be made, so the folder 1A below it cannot be
  // created either.
  EXPECT_TRUE(platform.WriteFile(platform.Root() + "/MediaFile", "not a folder"));
  EXPECT_FALSE(MakePath(platform, log, platform.Root() + "/MediaFile/1A"));
  EXPECT_NE(RunLogText().find("4,\"[MakePath]:" + platform.Root() + "/MediaFile"),
            std::string::npos)
      << RunLogText();
}

// A level that cannot be made (a full disk, a refused right) is logged with
// the system's reason and gives false.
TEST_F(MakePathTest, AFailedLevelIsLoggedWithTheSystemText) {
  for (int error_number : {ENOSPC, EACCES}) {
    // The error number is part of the folder name because the log grows across both rounds; with
    // one shared name, the first round's path would still be in the log during the second.
    const std::string level = platform.Root() + "/Media" + std::to_string(error_number);
    // The failure is planted on the parent, while MakePath is asked for its child 1A, so this
    // shows that a failure at an earlier level stops the whole path.
    platform.FailNext(platform::testing::FakeOperation::kCreateFolders, level, error_number);
    EXPECT_FALSE(MakePath(platform, log, level + "/1A"));
    EXPECT_NE(RunLogText().find(level + ": " + std::strerror(error_number)), std::string::npos)
        << RunLogText();
    EXPECT_FALSE(platform.FolderExists(level));
  }
}

}  // namespace
}  // namespace pingfen::media
