#include "upload/folder_cleaner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/fake_platform.h"

namespace pingfen::upload {
namespace {

class FolderCleanerTest : public ::testing::Test {
 protected:
  FolderCleanerTest() {
    platform.CreateFolders(folder + "/sub");
    platform.CreateFolders(outside);
    for (const char* name : {"a.doc", "noext", "sub/inner.txt"})
      platform.WriteFile(folder + "/" + name, "x");
    platform.WriteFile(outside + "/precious.txt", "x");
  }
  bool Exists(const std::string& path) const { return platform.FileExists(path); }

  FakePlatform platform;
  std::string folder = platform.Root() + "/ks";
  std::string outside = platform.Root() + "/outside";
};

TEST_F(FolderCleanerTest, DeletesThePlainFilesDirectlyInTheFolder) {
  EXPECT_TRUE(EmptyFolder(platform, folder + "/"));
  EXPECT_FALSE(Exists(folder + "/a.doc"));
  EXPECT_FALSE(Exists(folder + "/noext"));
  EXPECT_TRUE(Exists(folder + "/sub/inner.txt"));
}

TEST_F(FolderCleanerTest, NeverReachesThroughASymbolicLink) {
  ASSERT_EQ(::symlink((outside + "/precious.txt").c_str(), (folder + "/link.txt").c_str()), 0);
  ASSERT_EQ(::symlink(outside.c_str(), (folder + "/linkdir").c_str()), 0);
  EXPECT_TRUE(EmptyFolder(platform, folder));
  EXPECT_TRUE(Exists(outside + "/precious.txt"));
  EXPECT_TRUE(platform.IsSymlink(folder + "/link.txt"));
  // Resetting attributes does not touch the target either.
  platform.SetAttributes(outside + "/precious.txt", kAttrHidden);
  ResetFileAttributes(platform, folder);
  EXPECT_EQ(platform.GetAttributes(outside + "/precious.txt").value_or(0) & kAttrHidden,
            kAttrHidden);
}

TEST_F(FolderCleanerTest, KeepsHiddenSystemAndReadOnlyFilesUntilTheirAttributesAreReset) {
  platform.SetAttributes(folder + "/a.doc", kAttrHidden);
  platform.SetAttributes(folder + "/noext", kAttrReadOnly);
  EmptyFolder(platform, folder);
  EXPECT_TRUE(Exists(folder + "/a.doc"));
  EXPECT_TRUE(Exists(folder + "/noext"));
  ResetFileAttributes(platform, folder);
  EmptyFolder(platform, folder);
  EXPECT_FALSE(Exists(folder + "/a.doc"));
  EXPECT_FALSE(Exists(folder + "/noext"));
}

TEST_F(FolderCleanerTest, RefusesTheRootTheHomeFolderAndNoFolder) {
  platform.SetEnv("HOME", folder);
  EXPECT_FALSE(EmptyFolder(platform, folder));
  EXPECT_FALSE(EmptyFolder(platform, folder + "/sub/.."));  // the same folder, spelt otherwise
  EXPECT_TRUE(Exists(folder + "/a.doc"));
  EXPECT_FALSE(EmptyFolder(platform, "/"));
  EXPECT_FALSE(EmptyFolder(platform, ""));
  platform.SetEnv("HOME", outside);
  EXPECT_TRUE(EmptyFolder(platform, folder));
}

}  // namespace
}  // namespace pingfen::upload
