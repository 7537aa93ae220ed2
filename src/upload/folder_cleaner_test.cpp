#include "upload/folder_cleaner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/testing/fake_platform.h"
#include "runtime/run_context.h"
#include "runtime/run_log.h"
#include "runtime/settings.h"
#include "textnum/textnum.h"

namespace pingfen::upload {
namespace {

class FolderCleanerTest : public ::testing::Test {
 protected:
  FolderCleanerTest() {
    context.examinee_folder = platform.Root() + "/logs/";
    EXPECT_TRUE(platform.CreateFolders(context.examinee_folder));
    EXPECT_TRUE(platform.CreateFolders(folder + "/sub"));
    EXPECT_TRUE(platform.CreateFolders(outside));
    for (const char* name : {"a.doc", "noext", "sub/inner.txt"})
      EXPECT_TRUE(platform.WriteFile(folder + "/" + name, "x"));
    EXPECT_TRUE(platform.WriteFile(outside + "/precious.txt", "x"));
  }
  bool Exists(const std::string& path) const { return platform.FileExists(path); }

  // The log bytes are GB18030 and the expected texts UTF-8, so they are converted before
  // comparing. A log that does not exist reads as empty text.
  std::string RunLogText() const {
    return textnum::AnsiToUtf8Lossy(
               platform.ReadFile(context.examinee_folder + "KRScore.log").value_or(""), "GB18030")
        .value_or("");
  }

  platform::testing::FakePlatform platform;
  runtime::RunContext context;
  runtime::Settings settings;
  // Members are built in the order of declaration: the log needs the three above it, and the two
  // paths below ask the platform for its root.
  runtime::RunLog log{platform, context, settings};
  std::string folder = platform.Root() + "/ks";
  std::string outside = platform.Root() + "/outside";
};

TEST_F(FolderCleanerTest, DeletesThePlainFilesDirectlyInTheFolder) {
  EXPECT_TRUE(EmptyFolder(platform, log, folder + "/"));
  EXPECT_FALSE(Exists(folder + "/a.doc"));
  EXPECT_FALSE(Exists(folder + "/noext"));
  EXPECT_TRUE(Exists(folder + "/sub/inner.txt"));
}

TEST_F(FolderCleanerTest, NeverReachesThroughASymbolicLink) {
  ASSERT_EQ(::symlink((outside + "/precious.txt").c_str(), (folder + "/link.txt").c_str()), 0);
  ASSERT_EQ(::symlink(outside.c_str(), (folder + "/linkdir").c_str()), 0);
  EXPECT_TRUE(EmptyFolder(platform, log, folder));
  EXPECT_TRUE(Exists(outside + "/precious.txt"));
  EXPECT_TRUE(platform.IsSymlink(folder + "/link.txt"));
  // Resetting attributes does not touch the target either.
  EXPECT_TRUE(platform.SetAttributes(outside + "/precious.txt", platform::kAttrHidden));
  ResetFileAttributes(platform, folder);
  EXPECT_EQ(platform.GetAttributes(outside + "/precious.txt").value_or(0) & platform::kAttrHidden,
            platform::kAttrHidden);
}

TEST_F(FolderCleanerTest, KeepsHiddenSystemAndReadOnlyFilesUntilTheirAttributesAreReset) {
  EXPECT_TRUE(platform.SetAttributes(folder + "/a.doc", platform::kAttrHidden));
  EXPECT_TRUE(platform.SetAttributes(folder + "/noext", platform::kAttrReadOnly));
  EmptyFolder(platform, log, folder);
  EXPECT_TRUE(Exists(folder + "/a.doc"));
  EXPECT_TRUE(Exists(folder + "/noext"));
  ResetFileAttributes(platform, folder);
  EmptyFolder(platform, log, folder);
  EXPECT_FALSE(Exists(folder + "/a.doc"));
  EXPECT_FALSE(Exists(folder + "/noext"));
}

TEST_F(FolderCleanerTest, RefusesTheRootTheHomeFolderAndNoFolder) {
  // Making the folder the home folder is what turns it into a protected one.
  platform.SetEnv("HOME", folder);
  EXPECT_FALSE(EmptyFolder(platform, log, folder));
  EXPECT_FALSE(EmptyFolder(platform, log, folder + "/sub/.."));  // the same folder, spelt otherwise
  EXPECT_TRUE(Exists(folder + "/a.doc"));
  EXPECT_FALSE(EmptyFolder(platform, log, "/"));
  // The closing quote directly after the folder ties this to the first refusal, not to the one
  // spelt with "/sub/..".
  EXPECT_NE(RunLogText().find(std::string("75,\"") + kFolderIsProtected + folder + "\""),
            std::string::npos);
  EXPECT_FALSE(EmptyFolder(platform, log, ""));
  // With the home folder moved elsewhere the same call succeeds, which shows that HOME alone
  // caused the refusals.
  platform.SetEnv("HOME", outside);
  EXPECT_TRUE(EmptyFolder(platform, log, folder));
}

TEST_F(FolderCleanerTest, RefusesAndLogsAFolderThatIsItselfALink) {
  // The examinee folder handed over as a link to another folder, and the
  // grading folder as a link to a folder holding analysis.mdb.
  EXPECT_TRUE(platform.WriteFile(outside + "/analysis.mdb", "x"));
  const std::string linked = platform.Root() + "/linked";
  ASSERT_EQ(::symlink(outside.c_str(), linked.c_str()), 0);
  EXPECT_FALSE(EmptyFolder(platform, log, linked + "/"));
  EXPECT_FALSE(EmptyFolder(platform, log, linked));
  EXPECT_TRUE(Exists(outside + "/precious.txt"));
  EXPECT_TRUE(Exists(outside + "/analysis.mdb"));
  EXPECT_NE(RunLogText().find(std::string("75,\"") + kFolderIsLink + linked + "/\""),
            std::string::npos)
      << RunLogText();
  // Attributes in a linked folder stay as they are too.
  EXPECT_TRUE(platform.SetAttributes(outside + "/precious.txt", platform::kAttrHidden));
  ResetFileAttributes(platform, linked + "/");
  EXPECT_EQ(platform.GetAttributes(outside + "/precious.txt").value_or(0) & platform::kAttrHidden,
            platform::kAttrHidden);
}

}  // namespace
}  // namespace pingfen::upload
