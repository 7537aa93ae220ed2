#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "platform/linux_platform.h"
#include "platform/testing/test_support.h"

extern char** environ;

namespace pingfen {
namespace {

class TrashTest : public ::testing::Test {
 protected:
  ScopedTempFolder temp_;
  ScopedEnv home_{"HOME", temp_.Sub("home")};
  ScopedEnv data_{"XDG_DATA_HOME", temp_.Sub("home/.local/share")};
  LinuxPlatform platform_;

  std::string Trash(const std::string& relative) const {
    return temp_.Sub("home/.local/share/Trash/" + relative);
  }

  // Runs trash-list (trash-cli) in the test's environment; its output.
  std::optional<std::string> TrashList() {
    if (::access("/usr/bin/trash-list", X_OK) != 0) return std::nullopt;
    std::string out = temp_.Sub("trash-list.out");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char program[] = "/usr/bin/trash-list";
    char* argv[] = {program, nullptr};
    pid_t pid = 0;
    int error = ::posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return std::nullopt;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return platform_.ReadFile(out).value_or("");
  }
};

TEST_F(TrashTest, TrashedFilesGetInfoAndUniqueNames) {
  ASSERT_TRUE(platform_.CreateFolders(temp_.Sub("exam/one")));
  ASSERT_TRUE(platform_.CreateFolders(temp_.Sub("exam/two")));
  ASSERT_TRUE(platform_.WriteFile(temp_.Sub("exam/one/考试 file.txt"), "first"));
  ASSERT_TRUE(platform_.WriteFile(temp_.Sub("exam/two/考试 file.txt"), "second"));

  ASSERT_TRUE(platform_.MoveToRecycleBin(temp_.Sub("exam\\one\\考试 file.txt")));
  ASSERT_TRUE(platform_.MoveToRecycleBin(temp_.Sub("exam/two/考试 file.txt")));
  EXPECT_FALSE(platform_.FileExists(temp_.Sub("exam/one/考试 file.txt")));
  EXPECT_EQ(platform_.ReadFile(Trash("files/考试 file.txt")), "first");
  EXPECT_EQ(platform_.ReadFile(Trash("files/考试 file_2.txt")), "second");

  auto info = platform_.ReadFile(Trash("info/考试 file.txt.trashinfo"));
  ASSERT_TRUE(info.has_value());
  auto real = platform_.ResolvePath(temp_.Sub("exam/one"));
  EXPECT_EQ(info->rfind("[Trash Info]\nPath=", 0), 0u);
  EXPECT_NE(info->find("Path=" + *real + "/%E8%80%83%E8%AF%95%20file.txt\n"), std::string::npos)
      << *info;
  EXPECT_NE(info->find("\nDeletionDate=20"), std::string::npos);
  struct stat st;
  ASSERT_EQ(::stat(Trash("").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(TrashTest, TrashListSeesWhatWasTrashed) {
  ASSERT_TRUE(platform_.CreateFolders(temp_.Sub("exam/folder with space")));
  ASSERT_TRUE(platform_.WriteFile(temp_.Sub("exam/a.doc"), "x"));
  ASSERT_TRUE(platform_.MoveToRecycleBin(temp_.Sub("exam/a.doc")));
  ASSERT_TRUE(platform_.MoveToRecycleBin(temp_.Sub("exam/folder with space/")));
  auto listing = TrashList();
  if (!listing) GTEST_SKIP() << "trash-list (trash-cli) is not installed";
  auto exam = platform_.ResolvePath(temp_.Sub("exam"));
  EXPECT_NE(listing->find(*exam + "/a.doc\n"), std::string::npos) << *listing;
  EXPECT_NE(listing->find(*exam + "/folder with space\n"), std::string::npos) << *listing;

  ASSERT_TRUE(platform_.EmptyRecycleBin());
  listing = TrashList();
  EXPECT_EQ(listing->find(*exam), std::string::npos) << *listing;
}

TEST_F(TrashTest, EmptyRemovesReadOnlyTreesAndCopesWithNoTrash) {
  EXPECT_TRUE(platform_.EmptyRecycleBin());  // no Trash folder yet
  ASSERT_TRUE(platform_.CreateFolders(temp_.Sub("tree/locked")));
  ASSERT_TRUE(platform_.WriteFile(temp_.Sub("tree/locked/f"), "x"));
  ASSERT_EQ(::chmod(temp_.Sub("tree/locked").c_str(), 0500), 0);
  ASSERT_TRUE(platform_.MoveToRecycleBin(temp_.Sub("tree")));
  ASSERT_TRUE(platform_.EmptyRecycleBin());
  EXPECT_TRUE(platform_.ListFolder(Trash("files")).empty());
  EXPECT_TRUE(platform_.ListFolder(Trash("info")).empty());
}

TEST_F(TrashTest, MissingPathsAreRefused) {
  EXPECT_FALSE(platform_.MoveToRecycleBin(temp_.Sub("missing.txt")));
  EXPECT_FALSE(platform_.MoveToRecycleBin(temp_.Sub("missing/deeper.txt")));
  EXPECT_FALSE(platform_.MoveToRecycleBin(""));
  EXPECT_FALSE(platform_.FolderExists(Trash("")));
}

// A second volume: /dev/shm is a tmpfs on most Linux machines.
class OtherVolumeTest : public TrashTest {
 protected:
  void SetUp() override {
    struct stat shm, tmp;
    if (::stat("/dev/shm", &shm) != 0 || ::stat(temp_.path().c_str(), &tmp) != 0 ||
        shm.st_dev == tmp.st_dev || ::access("/dev/shm", W_OK) != 0) {
      GTEST_SKIP() << "no second writable volume at /dev/shm";
    }
    other_ = std::make_unique<ScopedEnv>("TMPDIR", "/dev/shm");
    shm_ = std::make_unique<ScopedTempFolder>();
  }
  std::unique_ptr<ScopedEnv> other_;
  std::unique_ptr<ScopedTempFolder> shm_;
};

TEST_F(OtherVolumeTest, MoveFileCopiesAcrossVolumes) {
  ASSERT_TRUE(platform_.WriteFile(shm_->Sub("f.txt"), "across"));
  ASSERT_TRUE(platform_.SetAttributes(shm_->Sub("f.txt"), kAttrHidden | kAttrArchive));
  ASSERT_TRUE(platform_.MoveFile(shm_->Sub("f.txt"), temp_.Sub("f.txt")));
  EXPECT_FALSE(platform_.FileExists(shm_->Sub("f.txt")));
  EXPECT_EQ(platform_.ReadFile(temp_.Sub("f.txt")), "across");
  EXPECT_EQ(platform_.GetAttributes(temp_.Sub("f.txt")), kAttrHidden | kAttrArchive);

  ASSERT_TRUE(platform_.CreateFolders(shm_->Sub("dir/sub")));
  ASSERT_TRUE(platform_.WriteFile(shm_->Sub("dir/sub/g"), "g"));
  ASSERT_TRUE(platform_.MoveFile(shm_->Sub("dir"), temp_.Sub("dir")));
  EXPECT_EQ(platform_.ReadFile(temp_.Sub("dir/sub/g")), "g");
  EXPECT_FALSE(platform_.FolderExists(shm_->Sub("dir")));
  ASSERT_TRUE(platform_.WriteFile(shm_->Sub("f.txt"), "again"));
  EXPECT_FALSE(platform_.MoveFile(shm_->Sub("f.txt"), temp_.Sub("f.txt")));  // never replaces
  EXPECT_EQ(platform_.ReadFile(shm_->Sub("f.txt")), "again");
}

TEST_F(OtherVolumeTest, TrashGoesToTheVolumesOwnTrash) {
  std::string trash = "/dev/shm/.Trash-" + std::to_string(::getuid());
  if (platform_.FolderExists(trash)) GTEST_SKIP() << trash << " exists already: not ours to touch";
  ASSERT_TRUE(platform_.WriteFile(shm_->Sub("report.doc"), "r"));
  bool trashed = platform_.MoveToRecycleBin(shm_->Sub("report.doc"));
  auto info = platform_.ReadFile(trash + "/info/report.doc.trashinfo");
  auto contents = platform_.ReadFile(trash + "/files/report.doc");
  platform_.RemoveFolder(trash, true);
  ASSERT_TRUE(trashed);
  ASSERT_TRUE(info.has_value());
  // Paths in a volume's trash are relative to the volume's top.
  EXPECT_NE(info->find("\nPath=" + shm_->path().substr(std::string("/dev/shm/").size()) +
                       "/report.doc\n"),
            std::string::npos)
      << *info;
  EXPECT_EQ(contents, "r");
  EXPECT_FALSE(platform_.FolderExists(Trash("")));
}

}  // namespace
}  // namespace pingfen
