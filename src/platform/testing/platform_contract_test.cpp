// The file contract of Platform, checked against every implementation:
// whatever a caller may rely on must hold for the fake as for Linux.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>

#include "platform/linux_platform.h"
#include "platform/testing/fake_platform.h"
#include "platform/testing/test_support.h"

namespace pingfen::platform::testing {
namespace {

// One fixture body runs every test below once per type in Implementations. The tests reach the
// implementation only through platform() and name paths only through At(), so the same calls and
// expectations apply to both.
template <typename Impl>
class PlatformContractTest : public ::testing::Test {
 protected:
  PlatformContractTest() {
    // FakePlatform is given its folder when it is built, while LinuxPlatform works on the real
    // file system and takes none. Both are then handed the same absolute paths from At().
    if constexpr (std::is_same_v<Impl, FakePlatform>) {
      platform_ = std::make_unique<FakePlatform>(temp_.Sub("root"));
    } else {
      platform_ = std::make_unique<LinuxPlatform>();
    }
  }
  // At("move/to") gives the temporary folder plus "/root/move/to". The fixture does not create
  // "root" for LinuxPlatform, so a test that writes must call CreateFolders first.
  std::string At(const std::string& relative) const { return temp_.Sub("root/" + relative); }
  Platform& platform() { return *platform_; }

  // Must stay declared before platform_: the constructor body passes a path from temp_ to the
  // fake, and members go in reverse order, so the platform is gone before its folder is removed.
  ScopedTempFolder temp_;
  std::unique_ptr<Platform> platform_;
};

using Implementations = ::testing::Types<LinuxPlatform, FakePlatform>;
TYPED_TEST_SUITE(PlatformContractTest, Implementations);

TYPED_TEST(PlatformContractTest, ListFolderIsSortedByNameWithoutDotEntries) {
  Platform& p = this->platform();
  ASSERT_TRUE(p.CreateFolders(this->At("list/sub")));
  // Created in an order that differs from the expected one, so a listing in creation order would
  // fail.
  for (const char* name : {"b.txt", "A.txt", "a.txt", "10", "9"}) {
    ASSERT_TRUE(p.WriteFile(this->At("list/") + name, "x"));
  }
  std::vector<std::string> names;
  for (const DirEntry& entry : p.ListFolder(this->At("list"))) {
    names.push_back(entry.name);
    EXPECT_EQ(entry.is_folder, entry.name == "sub") << entry.name;
  }
  // The order is by byte value: digits, then capitals, then small letters. "10" comes before "9"
  // because '1' is less than '9', and the folder "sub" is sorted in with the files rather than put
  // first.
  EXPECT_EQ(names, (std::vector<std::string>{"10", "9", "A.txt", "a.txt", "b.txt", "sub"}));
  // A missing folder gives an empty list, so a caller cannot tell it from an empty folder by this
  // call alone.
  EXPECT_TRUE(p.ListFolder(this->At("missing")).empty());
}

TYPED_TEST(PlatformContractTest, MoveFileNeverReplaces) {
  Platform& p = this->platform();
  ASSERT_TRUE(p.CreateFolders(this->At("move")));
  ASSERT_TRUE(p.WriteFile(this->At("move/from"), "new"));
  ASSERT_TRUE(p.WriteFile(this->At("move/to"), "old"));
  // POSIX rename() would silently replace the target, so an implementation needs more than that
  // call. Both files are read afterwards because a refused move must leave source and target as
  // they were.
  EXPECT_FALSE(p.MoveFile(this->At("move/from"), this->At("move/to")));
  EXPECT_EQ(p.ReadFile(this->At("move/to")), "old");
  EXPECT_EQ(p.ReadFile(this->At("move/from")), "new");

  EXPECT_TRUE(p.MoveFile(this->At("move/from"), this->At("move/fresh")));
  EXPECT_FALSE(p.FileExists(this->At("move/from")));
  EXPECT_EQ(p.ReadFile(this->At("move/fresh")), "new");
  EXPECT_FALSE(p.MoveFile(this->At("move/missing"), this->At("move/other")));
}

TYPED_TEST(PlatformContractTest, CopyFileReplacesOnlyWhenAsked) {
  Platform& p = this->platform();
  ASSERT_TRUE(p.CreateFolders(this->At("copy/folder")));
  ASSERT_TRUE(p.WriteFile(this->At("copy/from"), "new"));
  ASSERT_TRUE(p.WriteFile(this->At("copy/to"), "old"));
  // The last argument permits replacing. Without it the existing target must keep its old content,
  // not merely be reported.
  EXPECT_FALSE(p.CopyFile(this->At("copy/from"), this->At("copy/to"), false));
  EXPECT_EQ(p.ReadFile(this->At("copy/to")), "old");
  EXPECT_TRUE(p.CopyFile(this->At("copy/from"), this->At("copy/to"), true));
  EXPECT_EQ(p.ReadFile(this->At("copy/to")), "new");
  // Never onto itself, never over a folder.
  EXPECT_FALSE(p.CopyFile(this->At("copy/from"), this->At("copy/from"), true));
  // Opening the target for writing with truncation before reading would empty the source here, so
  // the content is checked as well as the result.
  EXPECT_EQ(p.ReadFile(this->At("copy/from")), "new");
  EXPECT_FALSE(p.CopyFile(this->At("copy/from"), this->At("copy/folder"), true));
  EXPECT_TRUE(p.FolderExists(this->At("copy/folder")));
}

TYPED_TEST(PlatformContractTest, FailuresComeBackAsValuesAndKeepWhatExists) {
  Platform& p = this->platform();
  ASSERT_TRUE(p.CreateFolders(this->At("f/full")));
  ASSERT_TRUE(p.CreateFolders(this->At("f/full")));  // existing: still true
  // The file makes the folder non-empty, which gives the non-recursive RemoveFolder below
  // something to refuse and shows afterwards that nothing was deleted.
  ASSERT_TRUE(p.WriteFile(this->At("f/full/keep"), "x"));

  // On Linux a folder can be opened for reading and only the read itself fails, so the error must
  // come back as nullopt and not as an empty string.
  EXPECT_EQ(p.ReadFile(this->At("f/full")), std::nullopt);
  EXPECT_EQ(p.ReadFile(this->At("f/missing")), std::nullopt);
  // stat reports a size for folders too, so FileSize has to look at the kind of entry.
  EXPECT_EQ(p.FileSize(this->At("f/full")), std::nullopt);
  // WriteFile does not create missing parent folders.
  EXPECT_FALSE(p.WriteFile(this->At("f/no-folder/x"), "x"));
  EXPECT_FALSE(p.RemoveFile(this->At("f/full")));
  EXPECT_FALSE(p.RemoveFolder(this->At("f/full"), false));
  EXPECT_TRUE(p.FileExists(this->At("f/full/keep")));
  EXPECT_TRUE(p.RemoveFolder(this->At("f/full"), true));
  EXPECT_FALSE(p.FolderExists(this->At("f/full")));
}

// A failure says why and where, as the system told it.
TYPED_TEST(PlatformContractTest, FailuresCarryTheSystemsReasonAndThePath) {
  Platform& p = this->platform();
  ASSERT_TRUE(p.CreateFolders(this->At("why/folder")));
  ASSERT_TRUE(p.WriteFile(this->At("why/file"), "x"));
  // The rows depend on their order: "copy to a new name" creates why/file2, and the later rows
  // that expect EEXIST need it to be there.
  const struct {
    const char* name;
    std::function<Status()> call;
    // Zero, together with an empty path, stands for success.
    int error_number;
    // The path names the side that failed: the source when it is missing, the target when it
    // already exists.
    std::string path;
  } cases[] = {
      {"write without folder", [&] { return p.WriteFile(this->At("why/none/f"), "x"); }, ENOENT,
       this->At("why/none/f")},
      {"append to a folder", [&] { return p.AppendFile(this->At("why/folder"), "x"); }, EISDIR,
       this->At("why/folder")},
      {"copy to a new name",
       [&] { return p.CopyFile(this->At("why/file"), this->At("why/file2"), false); }, 0, ""},
      {"copy onto existing",
       [&] { return p.CopyFile(this->At("why/file"), this->At("why/file2"), false); }, EEXIST,
       this->At("why/file2")},
      {"copy a missing file",
       [&] { return p.CopyFile(this->At("why/missing"), this->At("why/f3"), true); }, ENOENT,
       this->At("why/missing")},
      {"move onto existing",
       [&] { return p.MoveFile(this->At("why/file"), this->At("why/file2")); }, EEXIST,
       this->At("why/file2")},
      {"remove a folder as a file", [&] { return p.RemoveFile(this->At("why/folder")); }, EISDIR,
       this->At("why/folder")},
      {"remove a missing file", [&] { return p.RemoveFile(this->At("why/missing")); }, ENOENT,
       this->At("why/missing")},
      {"folders under a file", [&] { return p.CreateFolders(this->At("why/file/sub")); }, ENOTDIR,
       this->At("why/file/sub")},
  };
  for (const auto& c : cases) {
    const Status status = c.call();
    EXPECT_EQ(status.error_number(), c.error_number) << c.name << ": " << status.ToString();
    EXPECT_EQ(status.path(), c.path) << c.name;
  }
}

// A kept-open append file: every record is in the file as soon as Append
// returns, and they all go to the file that was opened.
TYPED_TEST(PlatformContractTest, OpenAppendFileWritesEachRecordToTheFileOpened) {
  Platform& p = this->platform();
  ASSERT_TRUE(p.CreateFolders(this->At("keep")));
  const std::string log = this->At("keep/log.txt");
  // The log does not exist yet, so this also relies on AppendFile creating it.
  ASSERT_TRUE(p.AppendFile(log, "old\r\n"));
  std::unique_ptr<AppendHandle> handle;
  ASSERT_TRUE(p.OpenAppendFile(log, &handle));
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(handle->Append("a\r\n"));
  // Read while the handle is still open, so a record held back in a buffer until close would be
  // missed.
  EXPECT_EQ(p.ReadFile(log), "old\r\na\r\n");
  // This write goes past the handle. The next record must land at the current end of the file, not
  // at an offset the handle remembered, or it would overwrite "between".
  EXPECT_TRUE(p.AppendFile(log, "between\r\n"));  // other writers keep their order
  EXPECT_TRUE(handle->Append("b\r\n"));
  EXPECT_EQ(p.ReadFile(log), "old\r\na\r\nbetween\r\nb\r\n");

  // Moved away and a link planted in its place: the records follow the file,
  // never the link.
  const std::string moved = this->At("keep/moved.txt");
  const std::string target = this->At("keep/target.txt");
  ASSERT_TRUE(p.MoveFile(log, moved));
  ASSERT_TRUE(p.WriteFile(target, "target"));
  // The old name now leads to target, so a handle that reopened its path for each record would
  // write there.
  ASSERT_EQ(::symlink(target.c_str(), log.c_str()), 0);
  EXPECT_TRUE(handle->Append("c\r\n"));
  EXPECT_EQ(p.ReadFile(moved), "old\r\na\r\nbetween\r\nb\r\nc\r\n");
  EXPECT_EQ(p.ReadFile(target), "target");

  // A fresh file is created.
  std::unique_ptr<AppendHandle> fresh;
  ASSERT_TRUE(p.OpenAppendFile(this->At("keep/fresh.txt"), &fresh));
  EXPECT_TRUE(fresh->Append("x"));
  EXPECT_EQ(p.ReadFile(this->At("keep/fresh.txt")), "x");
}

// OpenAppendFile refuses what AppendFile refuses, with the same reason, and
// leaves the handle empty.
TYPED_TEST(PlatformContractTest, OpenAppendFileRefusesLinksAndSpecialFiles) {
  Platform& p = this->platform();
  ASSERT_TRUE(p.CreateFolders(this->At("refuse/folder")));
  const std::string target = this->At("refuse/target");
  ASSERT_TRUE(p.WriteFile(target, "old"));
  ASSERT_EQ(::symlink(target.c_str(), this->At("refuse/link").c_str()), 0);
  // Opening this link with O_CREAT and following it would create "nowhere"; the last check of the
  // test looks for that.
  ASSERT_EQ(::symlink(this->At("refuse/nowhere").c_str(), this->At("refuse/dangling").c_str()), 0);
  // Opening a pipe for writing blocks while it has no reader, so an implementation that opens it
  // plainly would hang here instead of failing.
  ASSERT_EQ(::mkfifo(this->At("refuse/pipe").c_str(), 0600), 0);
  for (const char* name : {"link", "dangling", "folder", "pipe", "missing/log"}) {
    const std::string path = this->At(std::string("refuse/") + name);
    std::unique_ptr<AppendHandle> handle;
    const Status opened = p.OpenAppendFile(path, &handle);
    EXPECT_FALSE(opened) << name;
    EXPECT_EQ(handle, nullptr) << name;
    // The same path is given to AppendFile, and the two results must be equal, so the two ways of
    // appending cannot drift apart in what they refuse.
    EXPECT_EQ(opened, p.AppendFile(path, "x")) << name;
  }
  EXPECT_EQ(p.ReadFile(target), "old");
  EXPECT_FALSE(p.FileExists(this->At("refuse/nowhere")));
}

TYPED_TEST(PlatformContractTest, NativePathIsPureText) {
  Platform& p = this->platform();
  EXPECT_EQ(p.NativePath("a\\b\\c.txt"), "a/b/c.txt");
  // Text that already uses slashes passes through unchanged; only the backslash is turned.
  EXPECT_EQ(p.NativePath(this->At("x\\y")), this->At("x/y"));
  // Converting a path must not create anything on disk.
  EXPECT_FALSE(p.FolderExists(this->At("x")));
}

}  // namespace
}  // namespace pingfen::platform::testing
