#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "platform/testing/fake_platform.h"

namespace pingfen::platform {
namespace {

// The fake's files are the Linux implementation's; it lets the test choose
// $HOME and the program folder.
class RemoveFilesInFolderTest : public ::testing::Test {
 protected:
  RemoveFilesInFolderTest() {
    EXPECT_TRUE(platform.CreateFolders(folder + "/sub"));
    EXPECT_TRUE(platform.CreateFolders(outside + "/inner"));
    for (const char* name : {"a.doc", "b.txt", "sub/kept.txt"})
      EXPECT_TRUE(platform.WriteFile(folder + "/" + name, "x"));
    for (const char* name : {"precious.txt", "analysis.mdb", "inner/deep.txt"})
      EXPECT_TRUE(platform.WriteFile(outside + "/" + name, "x"));
  }
  static bool All(const FolderFile&) { return true; }
  bool Exists(const std::string& path) const { return platform.FileExists(path); }
  void Link(const std::string& target, const std::string& at) {
    ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at;
  }
  void ExpectOutsideIntact() const {
    for (const char* name : {"precious.txt", "analysis.mdb", "inner/deep.txt"})
      EXPECT_TRUE(Exists(outside + "/" + name)) << name;
  }

  // Must stay ahead of the two paths: members are initialised in declaration order, and both call
  // its Root().
  testing::FakePlatform platform;
  std::string folder = platform.Root() + "/ks";
  std::string outside = platform.Root() + "/outside";
};

TEST_F(RemoveFilesInFolderTest, RemovesPickedRegularFilesAndNothingReachedThroughALink) {
  // One link each to a file, a folder and nothing, plus a pipe: the entries that are neither
  // regular files nor real folders.
  Link(outside + "/precious.txt", folder + "/link.txt");
  Link(outside, folder + "/linkdir");
  Link(outside + "/gone", folder + "/dangling");
  ASSERT_EQ(::mkfifo((folder + "/pipe").c_str(), 0600), 0);

  const FolderFilesRemoved result = platform.RemoveFilesInFolder(folder + "/", All);
  EXPECT_EQ(result.refusal, FolderRefusal::kNone);
  // Of the seven entries only a.doc and b.txt are regular files; `sub`, the three links and the
  // pipe are passed over.
  EXPECT_EQ(result.removed, 2);
  EXPECT_FALSE(Exists(folder + "/a.doc"));
  EXPECT_FALSE(Exists(folder + "/b.txt"));
  EXPECT_TRUE(Exists(folder + "/sub/kept.txt"));
  // Links and special files stay, and so does everything they name.
  for (const char* name : {"link.txt", "linkdir", "dangling"})
    EXPECT_TRUE(platform.IsSymlink(folder + "/" + name)) << name;
  // FileExists is false for a pipe, so its presence is checked with lstat.
  struct stat st {};
  EXPECT_EQ(::lstat((folder + "/pipe").c_str(), &st), 0);
  ExpectOutsideIntact();
}

TEST_F(RemoveFilesInFolderTest, RefusesAFolderThatIsItselfALink) {
  // An examinee folder given as a link, and a grading folder as a link
  // whose target holds analysis.mdb: with or without a trailing separator.
  const std::string linked = platform.Root() + "/linked";
  Link(outside, linked);
  // The system would follow "linked/" to the target, so the slashes have to be stripped before the
  // folder is opened.
  for (const std::string& spelling : {linked, linked + "/", linked + "//"}) {
    const FolderFilesRemoved result = platform.RemoveFilesInFolder(spelling, All);
    EXPECT_EQ(result.refusal, FolderRefusal::kLink) << spelling;
    EXPECT_EQ(result.removed, 0);
  }
  ExpectOutsideIntact();
}

TEST_F(RemoveFilesInFolderTest, RefusesProtectedFoldersHoweverSpelt) {
  // Makes both test trees protected, one as the home folder and one as the program folder. The
  // comparison is by inode, so a detour such as "/sub/.." is recognised too.
  platform.SetEnv("HOME", folder);
  platform.SetProgramFolder(outside);
  const struct {
    std::string folder;
    FolderRefusal refusal;
  } cases[] = {
      {folder, FolderRefusal::kProtected},
      {folder + "/sub/..", FolderRefusal::kProtected},
      {outside, FolderRefusal::kProtected},
      {platform.Root() + "/outside/inner/..", FolderRefusal::kProtected},
      {platform.TempFolder(), FolderRefusal::kProtected},
      {platform.SystemFolder(), FolderRefusal::kProtected},
      {"/", FolderRefusal::kProtected},
      {"/etc", FolderRefusal::kProtected},
      {"/usr//", FolderRefusal::kProtected},
      {"", FolderRefusal::kMissing},
      {platform.Root() + "/absent", FolderRefusal::kMissing},
      {folder + "/a.doc", FolderRefusal::kMissing},
  };
  for (const auto& c : cases) {
    // Stays false only if the refusal comes before any file is offered.
    bool asked = false;
    const FolderFilesRemoved result =
        platform.RemoveFilesInFolder(c.folder, [&](const FolderFile&) {
          asked = true;
          // Selecting nothing means that even a failed refusal would delete no file from "/etc" or
          // the other real folders.
          return false;
        });
    EXPECT_EQ(result.refusal, c.refusal) << c.folder;
    EXPECT_FALSE(asked) << c.folder;
  }
  EXPECT_TRUE(Exists(folder + "/a.doc"));
  ExpectOutsideIntact();
}

TEST_F(RemoveFilesInFolderTest, OffersEachFileWithItsAttributes) {
  // The hidden bit is kept only in an xattr, so this stops the test on a file system without them.
  ASSERT_TRUE(platform.SetAttributes(folder + "/a.doc", kAttrHidden));
  ASSERT_TRUE(platform.SetAttributes(folder + "/b.txt", kAttrReadOnly));
  std::map<std::string, std::uint32_t> seen;
  const FolderFilesRemoved result = platform.RemoveFilesInFolder(folder, [&](const FolderFile& f) {
    seen[f.name] = f.attributes;
    // Spares the hidden a.doc. The read-only b.txt is still removed, since unlinking needs write
    // permission on the folder, not on the file.
    return (f.attributes & kAttrHidden) == 0;
  });
  EXPECT_EQ(seen.size(), 2u);  // the subfolder is no file
  EXPECT_EQ(seen["a.doc"], platform.GetAttributes(folder + "/a.doc"));
  EXPECT_EQ(seen["b.txt"] & kAttrReadOnly, kAttrReadOnly);
  EXPECT_EQ(result.removed, 1);
  EXPECT_TRUE(Exists(folder + "/a.doc"));
  EXPECT_FALSE(Exists(folder + "/b.txt"));
}

}  // namespace
}  // namespace pingfen::platform
