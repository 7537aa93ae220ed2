/*
 * Runs moving to the Trash, emptying it and moving files against real folders, then checks what is
 * left on disk. The fixture points HOME and XDG_DATA_HOME into a temporary folder, so the home
 * Trash used here starts out missing and goes with that folder. The later tests need a second
 * volume at /dev/shm and skip themselves without one. Because the Trash of that volume lies
 * outside the temporary folders, those tests refuse to run if it exists and remove it before they
 * assert.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fstream>
#include <memory>

#include "platform/linux_platform.h"
#include "platform/testing/test_support.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child sees
// the same environment as the test.
extern char** environ;

namespace pingfen::platform {
namespace {

class TrashTest : public ::testing::Test {
 protected:
  // The order of these members matters. Both environment values are built from temp_, so it must
  // come first, and platform_ is constructed once they are in place. Destruction runs in reverse,
  // so the folder outlives the others.
  testing::ScopedTempFolder temp_;
  testing::ScopedEnv home_{"HOME", temp_.Sub("home")};
  testing::ScopedEnv data_{"XDG_DATA_HOME", temp_.Sub("home/.local/share")};
  LinuxPlatform platform_;

  std::string Trash(const std::string& relative) const {
    return temp_.Sub("home/.local/share/Trash/" + relative);
  }

  // Runs trash-list (trash-cli) in the test's environment; its output.
  std::optional<std::string> TrashList() {
    // No value means the tool is missing or could not be started, which lets the caller skip
    // instead of fail.
    if (::access("/usr/bin/trash-list", X_OK) != 0) return std::nullopt;
    std::string out = temp_.Sub("trash-list.out");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is the child's standard output; the file is opened in the child, so the test's
    // own output is not redirected.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A writable array, because argv takes char* and a string literal is const.
    char program[] = "/usr/bin/trash-list";
    char* argv[] = {program, nullptr};
    pid_t pid = 0;
    int error = ::posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return std::nullopt;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The wait above has to come first: only after the child has ended is its output complete.
    return platform_.ReadFile(out).value_or("");
  }
};

TEST_F(TrashTest, TrashedFilesGetInfoAndUniqueNames) {
  ASSERT_TRUE(platform_.CreateFolders(temp_.Sub("exam/one")));
  ASSERT_TRUE(platform_.CreateFolders(temp_.Sub("exam/two")));
  ASSERT_TRUE(platform_.WriteFile(temp_.Sub("exam/one/考试 file.txt"), "first"));
  ASSERT_TRUE(platform_.WriteFile(temp_.Sub("exam/two/考试 file.txt"), "second"));

  // Backslashes on purpose: they have to work as separators, or the file would not be found.
  ASSERT_TRUE(platform_.MoveToRecycleBin(temp_.Sub("exam\\one\\考试 file.txt")));
  ASSERT_TRUE(platform_.MoveToRecycleBin(temp_.Sub("exam/two/考试 file.txt")));
  EXPECT_FALSE(platform_.FileExists(temp_.Sub("exam/one/考试 file.txt")));
  EXPECT_EQ(platform_.ReadFile(Trash("files/考试 file.txt")), "first");
  // Both files have the same base name. The second claim of the info file fails with EEXIST, so
  // attempt 2 puts "_2" between stem and extension.
  EXPECT_EQ(platform_.ReadFile(Trash("files/考试 file_2.txt")), "second");

  auto info = platform_.ReadFile(Trash("info/考试 file.txt.trashinfo"));
  ASSERT_TRUE(info.has_value());
  // The recorded path is built from the resolved parent, so the expected text needs the resolved
  // folder too, in case the temporary folder is reached through a link.
  auto real = platform_.ResolvePath(temp_.Sub("exam/one"));
  EXPECT_EQ(info->rfind("[Trash Info]\nPath=", 0), 0u);
  // The two Chinese characters are three UTF-8 bytes each, giving six escapes, and the space
  // becomes %20. The folder part is compared unencoded, which holds as long as it has only
  // characters the encoder keeps.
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
  // The trailing slash must not end up in the name: the listing below expects the folder without
  // it.
  ASSERT_TRUE(platform_.MoveToRecycleBin(temp_.Sub("exam/folder with space/")));
  auto listing = TrashList();
  if (!listing) GTEST_SKIP() << "trash-list (trash-cli) is not installed";
  auto exam = platform_.ResolvePath(temp_.Sub("exam"));
  EXPECT_NE(listing->find(*exam + "/a.doc\n"), std::string::npos) << *listing;
  EXPECT_NE(listing->find(*exam + "/folder with space\n"), std::string::npos) << *listing;

  // The argument only selects the volume whose Trash is emptied; the exam folder itself is not
  // touched.
  ASSERT_TRUE(platform_.EmptyRecycleBin(temp_.Sub("exam")));
  listing = TrashList();
  EXPECT_EQ(listing->find(*exam), std::string::npos) << *listing;
}

// Emptying follows the Windows recycled folder: files go, a folder only when
// it is empty, hidden and system entries stay; each entry's .trashinfo goes
// with it, so nothing the user still has in the Trash loses its record.
TEST_F(TrashTest, EmptyingDeletesFilesAndEmptyFoldersOnly) {
  // Absent Trash folders are passed over, so the status stays a success.
  EXPECT_TRUE(platform_.EmptyRecycleBin(temp_.path()));  // no Trash folder yet
  ASSERT_TRUE(platform_.CreateFolders(temp_.Sub("exam/empty")));
  ASSERT_TRUE(platform_.CreateFolders(temp_.Sub("exam/full")));
  ASSERT_TRUE(platform_.WriteFile(temp_.Sub("exam/full/kept.txt"), "user data"));
  ASSERT_TRUE(platform_.WriteFile(temp_.Sub("precious.txt"), "precious"));
  ASSERT_EQ(::symlink(temp_.Sub("precious.txt").c_str(), temp_.Sub("exam/link").c_str()), 0);
  struct Entry {
    const char* name;
    std::uint32_t attrs;  // 0: a folder or link as made above
    bool goes;
  } entries[] = {
      {"plain.txt", kAttrArchive, true},
      {"readonly.txt", kAttrReadOnly, true},
      {"hidden.txt", kAttrHidden, false},
      {"system.txt", kAttrSystem, false},
      {"empty", 0, true},
      {"full", 0, false},
      {"link", 0, true},
  };
  for (const Entry& e : entries) {
    std::string path = temp_.Sub(std::string("exam/") + e.name);
    if (e.attrs != 0) {
      ASSERT_TRUE(platform_.WriteFile(path, "x"));
      ASSERT_TRUE(platform_.SetAttributes(path, e.attrs));
    }
    // The move is a rename within one volume, so the file keeps its attributes and emptying can
    // still read them under files/.
    ASSERT_TRUE(platform_.MoveToRecycleBin(path)) << e.name;
  }

  // A name with a backslash, which a data path would read as a separator.
  const std::string odd = Trash("files/odd\\name.txt");
  { std::ofstream(odd) << "x"; }
  // Set directly, since SetAttributes takes a data path. The length 3 leaves out the terminating
  // zero.
  ASSERT_EQ(::setxattr(odd.c_str(), "user.DOSATTRIB", "0x2", 3, 0), 0);

  EXPECT_TRUE(platform_.EmptyRecycleBin(temp_.Sub("exam")));
  EXPECT_EQ(::access(odd.c_str(), F_OK), 0);
  for (const Entry& e : entries) {
    struct stat st;
    std::string name = e.name;
    // lstat looks at the entry itself: with stat, a link would be judged by its target.
    EXPECT_EQ(::lstat(Trash("files/" + name).c_str(), &st) != 0, e.goes) << name;
    EXPECT_EQ(!platform_.FileExists(Trash("info/" + name + ".trashinfo")), e.goes) << name;
  }
  EXPECT_EQ(platform_.ReadFile(Trash("files/full/kept.txt")), "user data");
  EXPECT_EQ(platform_.ReadFile(temp_.Sub("precious.txt")), "precious");
}

// A link where a Trash folder belongs is not entered: emptying must not
// delete what it leads to, whichever of the three folders it replaces.
TEST_F(TrashTest, ALinkInPlaceOfATrashFolderIsRefused) {
  for (const std::string linked : {"", "files", "info"}) {
    SCOPED_TRACE("link in place of Trash/" + linked);
    // A new folder for each case, so that damage done by one cannot show up in the next.
    testing::ScopedTempFolder elsewhere;
    ASSERT_TRUE(platform_.CreateFolders(elsewhere.Sub("files")));
    ASSERT_TRUE(platform_.CreateFolders(elsewhere.Sub("info")));
    ASSERT_TRUE(platform_.WriteFile(elsewhere.Sub("document.txt"), "keep"));
    ASSERT_TRUE(platform_.WriteFile(elsewhere.Sub("files/document.txt"), "keep"));
    ASSERT_TRUE(platform_.WriteFile(elsewhere.Sub("info/document.txt.trashinfo"), "keep"));
    // Built without the trailing slash that Trash("") would leave: with one, unlink and symlink
    // would not act on the link's own name.
    const std::string trash = temp_.Sub("home/.local/share/Trash");
    ::unlink(trash.c_str());
    // Ignoring errors on purpose: a fresh start; absent after the first case.
    (void)platform_.RemoveFolder(trash, true);
    if (linked.empty()) {
      ASSERT_TRUE(platform_.CreateFolders(temp_.Sub("home/.local/share")));
      // The home Trash is listed only if stat, which follows the link, finds it on the volume
      // being emptied. The target must therefore share that volume for the refusal to be reached.
      ASSERT_EQ(::symlink(elsewhere.path().c_str(), trash.c_str()), 0);
    } else {
      ASSERT_TRUE(platform_.CreateFolders(Trash("files")));
      ASSERT_TRUE(platform_.CreateFolders(Trash("info")));
      ASSERT_TRUE(platform_.WriteFile(Trash("files/document.txt"), "own"));
      // The real folder has to go first, as symlink does not replace an existing entry.
      ASSERT_TRUE(platform_.RemoveFolder(Trash(linked), true));
      ASSERT_EQ(::symlink(elsewhere.Sub(linked).c_str(), Trash(linked).c_str()), 0);
    }
    const Status emptied = platform_.EmptyRecycleBin(temp_.path());
    EXPECT_FALSE(emptied);
    // The failure must name the very folder that was refused, not just the Trash above it.
    EXPECT_EQ(emptied.path(), linked.empty() ? trash : Trash(linked)) << emptied.ToString();
    for (const char* kept : {"document.txt", "files/document.txt", "info/document.txt.trashinfo"})
      EXPECT_EQ(platform_.ReadFile(elsewhere.Sub(kept)), "keep") << kept;
    ::unlink(trash.c_str());
  }
}

// An entry of info/ that is a link is left alone: its target is not the
// Trash's to delete.
TEST_F(TrashTest, ALinkedInfoFileIsNeitherFollowedNorRemoved) {
  ASSERT_TRUE(platform_.CreateFolders(temp_.Sub("exam")));
  ASSERT_TRUE(platform_.WriteFile(temp_.Sub("exam/a.doc"), "x"));
  ASSERT_TRUE(platform_.MoveToRecycleBin(temp_.Sub("exam/a.doc")));
  ASSERT_TRUE(platform_.WriteFile(temp_.Sub("precious.txt"), "precious"));
  const std::string info = Trash("info/a.doc.trashinfo");
  ASSERT_EQ(::unlink(info.c_str()), 0);
  ASSERT_EQ(::symlink(temp_.Sub("precious.txt").c_str(), info.c_str()), 0);
  // Still a success: the entry in files/ went, and an info entry that is no regular file is passed
  // over without an error.
  EXPECT_TRUE(platform_.EmptyRecycleBin(temp_.Sub("exam")));
  EXPECT_FALSE(platform_.FileExists(Trash("files/a.doc")));
  EXPECT_EQ(platform_.ReadFile(temp_.Sub("precious.txt")), "precious");
  struct stat st;
  EXPECT_EQ(::lstat(info.c_str(), &st), 0);
}

TEST_F(TrashTest, MissingPathsAreRefusedWithTheReason) {
  const struct {
    std::string path;
    int error_number;
  } cases[] = {
      {temp_.Sub("missing.txt"), ENOENT},
      {temp_.Sub("missing/deeper.txt"), ENOENT},
      {"", EINVAL},
  };
  for (const auto& c : cases) {
    const Status trashed = platform_.MoveToRecycleBin(c.path);
    EXPECT_FALSE(trashed) << c.path;
    EXPECT_EQ(trashed.error_number(), c.error_number) << trashed.ToString();
    if (!c.path.empty()) {
      // For missing.txt the failure carries the path rebuilt from the resolved parent, so this
      // equality needs a temporary folder whose path has no links.
      EXPECT_EQ(trashed.path(), c.path);
    }
  }
  // The refusals come before any Trash folder is made, so a failed move leaves none behind.
  EXPECT_FALSE(platform_.FolderExists(Trash("")));
}

// A second volume: /dev/shm is a tmpfs on most Linux machines.
class OtherVolumeTest : public TrashTest {
 protected:
  // A skip here also keeps the test body from running, so the bodies can use shm_ without checking
  // it for null.
  void SetUp() override {
    struct stat shm, tmp;
    if (::stat("/dev/shm", &shm) != 0 || ::stat(temp_.path().c_str(), &tmp) != 0 ||
        shm.st_dev == tmp.st_dev || ::access("/dev/shm", W_OK) != 0) {
      GTEST_SKIP() << "no second writable volume at /dev/shm";
    }
    // TMPDIR has to change before shm_ is made, so that the new folder lands on the second volume.
    // The inherited temp_ already exists by then and stays on the first.
    other_ = std::make_unique<testing::ScopedEnv>("TMPDIR", "/dev/shm");
    shm_ = std::make_unique<testing::ScopedTempFolder>();
  }
  std::unique_ptr<testing::ScopedEnv> other_;
  std::unique_ptr<testing::ScopedTempFolder> shm_;
};

TEST_F(OtherVolumeTest, MoveFileCopiesAcrossVolumes) {
  ASSERT_TRUE(platform_.WriteFile(shm_->Sub("f.txt"), "across"));
  ASSERT_TRUE(platform_.SetAttributes(shm_->Sub("f.txt"), kAttrHidden | kAttrArchive));
  ASSERT_TRUE(platform_.MoveFile(shm_->Sub("f.txt"), temp_.Sub("f.txt")));
  EXPECT_FALSE(platform_.FileExists(shm_->Sub("f.txt")));
  EXPECT_EQ(platform_.ReadFile(temp_.Sub("f.txt")), "across");
  // rename cannot cross volumes, so the attributes survive only if the copy carries them over.
  EXPECT_EQ(platform_.GetAttributes(temp_.Sub("f.txt")), kAttrHidden | kAttrArchive);

  ASSERT_TRUE(platform_.CreateFolders(shm_->Sub("dir/sub")));
  ASSERT_TRUE(platform_.WriteFile(shm_->Sub("dir/sub/g"), "g"));
  ASSERT_TRUE(platform_.MoveFile(shm_->Sub("dir"), temp_.Sub("dir")));
  EXPECT_EQ(platform_.ReadFile(temp_.Sub("dir/sub/g")), "g");
  EXPECT_FALSE(platform_.FolderExists(shm_->Sub("dir")));
  ASSERT_TRUE(platform_.WriteFile(shm_->Sub("f.txt"), "again"));
  EXPECT_FALSE(platform_.MoveFile(shm_->Sub("f.txt"), temp_.Sub("f.txt")));  // never replaces
  // A refused move must leave the source as it was.
  EXPECT_EQ(platform_.ReadFile(shm_->Sub("f.txt")), "again");
}

TEST_F(OtherVolumeTest, TrashGoesToTheVolumesOwnTrash) {
  // This is the expected place as long as /dev/shm has no sticky .Trash folder, which would be
  // preferred.
  std::string trash = "/dev/shm/.Trash-" + std::to_string(::getuid());
  if (platform_.FolderExists(trash)) GTEST_SKIP() << trash << " exists already: not ours to touch";
  ASSERT_TRUE(platform_.WriteFile(shm_->Sub("report.doc"), "r"));
  const platform::Status trashed = platform_.MoveToRecycleBin(shm_->Sub("report.doc"));
  // Results are collected first and asserted after the cleanup: a failing ASSERT returns at once
  // and would leave the Trash on the shared volume.
  auto info = platform_.ReadFile(trash + "/info/report.doc.trashinfo");
  auto contents = platform_.ReadFile(trash + "/files/report.doc");
  EXPECT_TRUE(platform_.RemoveFolder(trash, true));
  ASSERT_TRUE(trashed);
  // With a folder /dev/shm/abc the expected line is Path=abc/report.doc: the nine characters of
  // "/dev/shm/" are cut off.
  ASSERT_TRUE(info.has_value());
  // Paths in a volume's trash are relative to the volume's top.
  EXPECT_NE(info->find("\nPath=" + shm_->path().substr(std::string("/dev/shm/").size()) +
                       "/report.doc\n"),
            std::string::npos)
      << *info;
  EXPECT_EQ(contents, "r");
  EXPECT_FALSE(platform_.FolderExists(Trash("")));
}

// The examinee folder on another volume: "recycled" put its entries into
// that volume's Trash, so that is the Trash to empty; the home Trash, on a
// different volume, is not the examinee folder's recycle bin.
TEST_F(OtherVolumeTest, EmptyingWorksOnTheTrashOfThePathsVolume) {
  std::string trash = "/dev/shm/.Trash-" + std::to_string(::getuid());
  if (platform_.FolderExists(trash)) GTEST_SKIP() << trash << " exists already: not ours to touch";
  ASSERT_TRUE(platform_.WriteFile(shm_->Sub("exam.doc"), "exam"));
  ASSERT_TRUE(platform_.WriteFile(temp_.Sub("home.doc"), "home"));
  ASSERT_TRUE(platform_.MoveToRecycleBin(shm_->Sub("exam.doc")));
  // The counterpart on the other volume: it must survive the emptying below.
  ASSERT_TRUE(platform_.MoveToRecycleBin(temp_.Sub("home.doc")));
  const platform::Status emptied = platform_.EmptyRecycleBin(shm_->path());
  // Looked up before the Trash is removed, since afterwards both would be gone in any case.
  bool exam_left = platform_.FileExists(trash + "/files/exam.doc");
  bool exam_info_left = platform_.FileExists(trash + "/info/exam.doc.trashinfo");
  EXPECT_TRUE(platform_.RemoveFolder(trash, true));
  EXPECT_TRUE(emptied);
  EXPECT_FALSE(exam_left);
  EXPECT_FALSE(exam_info_left);
  EXPECT_EQ(platform_.ReadFile(Trash("files/home.doc")), "home");
}

}  // namespace
}  // namespace pingfen::platform
