/*
 * Runs the file commands, and the FileOps functions under them, against real files in a test
 * folder. A typical test sets up entries with chosen attributes, passes a handler one operand
 * line, and then reads back contents, attributes and the lines collected in `progress_`. The
 * table-driven tests that change files build them anew for each row, because the handlers act on
 * the state they find. The last tests call MakePath and Delcopy directly to pin down their limits.
 */
#include "winops/file_commands.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "winops/file_ops.h"
#include "winops/testing/winops_fixture.h"

namespace pingfen::winops {
namespace {

class FileCommandsTest : public testing::WinopsTest {
 protected:
  FileCommandsTest() : ops_(MakeOps()) {}
  // Keeps four attribute bits, so that others, such as one marking a folder, do not disturb a
  // comparison. A missing path also gives 0, so an expected 0 needs a separate look at the file.
  std::uint32_t Attrs(const std::string& path) {
    return platform().GetAttributes(path).value_or(0) &
           (platform::kAttrHidden | platform::kAttrSystem | platform::kAttrArchive |
            platform::kAttrReadOnly);
  }
  void SetAttrs(const std::string& path, std::uint32_t attrs) {
    // A failed ASSERT in a helper marks the test as failed but returns from the helper only; the
    // test body goes on.
    ASSERT_TRUE(platform().SetAttributes(path, attrs));
  }
  FileOps ops_;
};

TEST_F(FileCommandsTest, SizeTexts) {
  EXPECT_EQ(SizeOfText("2K"), 2048);
  EXPECT_EQ(SizeOfText("1.5K"), 1536);
  EXPECT_EQ(SizeOfText("300B"), 300);
  EXPECT_EQ(SizeOfText("300"), 300);
  EXPECT_FALSE(SizeOfText("2k"));  // unit letters are upper case
  // "M" is no known unit and "2M" is no number either, so the text falls through to nullopt.
  EXPECT_FALSE(SizeOfText("2M"));
  EXPECT_FALSE(SizeOfText(""));
  EXPECT_FALSE(SizeOfText("-5B"));
}

// The rows sit on both sides of the tolerance: 2039 is 9 bytes short of 2048 and stays, 2038 is 10
// short and is rewritten.
TEST_F(FileCommandsTest, FileLenKeepsACloseSizeAndRewritesOthers) {
  struct Case {
    std::size_t existing;  // 0: no file
    const char* size_text;
    std::size_t expected;
    bool rewritten;
  } cases[] = {
      {2050, "2K", 2050, false},  // within 9 bytes
      {2039, "2K", 2039, false}, {2060, "2K", 2048, true},
      {2038, "2K", 2048, true},  {0, "300B", 300, true},
  };
  for (const auto& c : cases) {
    std::string path = E("d\\e\\a.txt");
    // Removing the whole folder makes the row without a file start without its parents too, so
    // FileLenCommand has to create them.
    std::filesystem::remove_all(E("d"));
    if (c.existing) WriteFile(path, std::string(c.existing, 'x'));
    FileLenCommand(ops_, E("d\\e\\a.txt") + " " + c.size_text);
    std::string content = ReadFile(path);
    EXPECT_EQ(content.size(), c.expected) << c.size_text << " " << c.existing;
    // Existing files are filled with 'x' and rewritten ones with zero bytes, so the content tells
    // whether a write took place even where the size alone would not.
    EXPECT_EQ(content == std::string(c.expected, '\0'), c.rewritten) << c.size_text;
  }
}

TEST_F(FileCommandsTest, FileLenWritesLargeFilesInPieces) {
  FileLenCommand(ops_, E("big.bin") + " 3000K");
  // 3000 * 1024 is 3072000 bytes.
  EXPECT_EQ(std::filesystem::file_size(E("big.bin")), 3000u * 1024);
}

// Runs a test in a time zone eight hours east of UTC, as an exam room in
// China is, and puts the process's zone back afterwards.
class TimeZoneEastOfUtc {
 public:
  // In a POSIX TZ value the offset is what is added to local time to get UTC, so the minus sign in
  // "CST-8" means eight hours east. The old value is copied first, because setenv may invalidate
  // the pointer getenv returned.
  TimeZoneEastOfUtc() {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    ::setenv("TZ", "CST-8", 1);
    ::tzset();
  }
  ~TimeZoneEastOfUtc() {
    if (saved_)
      ::setenv("TZ", saved_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  // Empty when TZ was not set at all; the destructor then unsets it, which is not the same as
  // setting it to an empty text.
  std::optional<std::string> saved_;
};

// Asks stat directly, so the check does not depend on the platform layer's own time conversion.
// The -1 for a failed call matches neither of the expected stamps.
std::time_t ModifiedSeconds(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : -1;
}

// The dates are those Windows stores, in UTC: 16:30 UTC on 9 May is already
// 10 May on a clock in China, but not for "filetime".
TEST_F(FileCommandsTest, FileTimeDatesAreUtcWhateverTheLocalZone) {
  TimeZoneEastOfUtc zone;
  constexpr std::time_t kMay9At1630Utc = 1273422600;
  constexpr std::time_t kMay10MidnightUtc = 1273449600;
  WriteFile(E("a.txt"), "keep");
  // Access time first, then modification time, as utimensat expects them.
  const struct timespec stamps[2] = {{kMay9At1630Utc, 0}, {kMay9At1630Utc, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, E("a.txt").c_str(), stamps, 0), 0);
  // In local time this would already read 10 May; the command below would then find the date in
  // place and change nothing.
  EXPECT_EQ(ops_.GetFileDates(E("a.txt"))->written, (platform::DateTime{2010, 5, 9}));

  FileTimeCommand(ops_, E("a.txt") + " 2 2010-5-10");
  // The stamp moved forward seven and a half hours, from 16:30 to midnight UTC, which shows that
  // the command wrote the date as UTC.
  EXPECT_EQ(ModifiedSeconds(E("a.txt")), kMay10MidnightUtc);
  EXPECT_EQ(ops_.GetFileDates(E("a.txt"))->written, (platform::DateTime{2010, 5, 10}));
  // The local clock reads 08:00 of that day.
  EXPECT_EQ(platform().GetFileTimes(E("a.txt"))->modified, (platform::DateTime{2010, 5, 10, 8}));
}

TEST_F(FileCommandsTest, FileTimeSetsAllDatesOfAnExistingFileOnly) {
  // A missing file must not be created just to carry a date.
  FileTimeCommand(ops_, E("none.txt") + " 1 2010-5-10");
  EXPECT_TRUE(Missing(E("none.txt")));

  WriteFile(E("a.txt"), "keep");
  FileTimeCommand(ops_, E("a.txt") + " 2 2010-5-10");
  auto dates = ops_.GetFileDates(E("a.txt"));
  ASSERT_TRUE(dates);
  // Kind 2 compared the last-write date alone, yet the three dates change together.
  EXPECT_EQ(dates->written, (platform::DateTime{2010, 5, 10}));
  EXPECT_EQ(dates->created, (platform::DateTime{2010, 5, 10}));
  EXPECT_EQ(dates->accessed, (platform::DateTime{2010, 5, 10}));
  EXPECT_EQ(ReadFile(E("a.txt")), "keep");

  // Kind 1 compares the creation date; an unknown kind or date does nothing.
  FileTimeCommand(ops_, E("a.txt") + " 1 2011/1/2");
  EXPECT_EQ(ops_.GetFileDates(E("a.txt"))->created, (platform::DateTime{2011, 1, 2}));
  FileTimeCommand(ops_, E("a.txt") + " 3 2012-1-2");
  FileTimeCommand(ops_, E("a.txt") + " 1 someday");
  // Still the date set before: neither the unknown kind nor the unreadable date got as far as
  // SetFileDates.
  EXPECT_EQ(ops_.GetFileDates(E("a.txt"))->created, (platform::DateTime{2011, 1, 2}));
}

// What a row ends with comes from its changes alone, since the old attributes are cleared first.
// Lower-case letters and double blanks are accepted, while an unknown letter, a letter without a
// sign and a lone sign are passed over.
TEST_F(FileCommandsTest, AttribResetsThenAppliesTheChanges) {
  struct Case {
    std::uint32_t before;
    const char* changes;
    std::uint32_t after;
  } cases[] = {
      {platform::kAttrArchive, "+H +R", platform::kAttrHidden | platform::kAttrReadOnly},
      {platform::kAttrHidden, "-H", 0},  // the reset already cleared H
      {0, "+h  +s", platform::kAttrHidden | platform::kAttrSystem},
      {0, "+A +X H + -", platform::kAttrArchive},
      {platform::kAttrReadOnly, "", 0},
  };
  for (const auto& c : cases) {
    std::string path = E("a.txt");
    // A new file for each row keeps the attributes of the previous row from leaking in.
    std::filesystem::remove(path);
    WriteFile(path, "x");
    SetAttrs(path, c.before);
    AttribCommand(ops_, path + " " + c.changes, true);
    EXPECT_EQ(Attrs(path), c.after) << c.changes;
    EXPECT_EQ(ReadFile(path), "x");
  }
}

TEST_F(FileCommandsTest, AttribCreatesWhatIsMissing) {
  AttribCommand(ops_, E("new\\a.txt") + " +H", true);
  // The missing parent folder is made as well, and the text writer ends the filler text with CR
  // LF.
  EXPECT_EQ(ReadFile(E("new/a.txt")), "s\r\n");
  EXPECT_EQ(Attrs(E("new/a.txt")), platform::kAttrHidden);

  AttribCommand(ops_, E("dir\\sub") + " +S", false);
  EXPECT_TRUE(IsFolder(E("dir/sub")));
  EXPECT_EQ(Attrs(E("dir/sub")), platform::kAttrSystem);
}

// The table fixes what the masks mean. kFolder adds folders to plain files rather than selecting
// folders only, and the masks that admit hidden entries still do not see system ones unless they
// name them.
TEST_F(FileCommandsTest, ExistenceTestsHonourHiddenAndSystem) {
  WriteFile(E("h.txt"), "x");
  SetAttrs(E("h.txt"), platform::kAttrHidden);
  WriteFile(E("s.txt"), "x");
  SetAttrs(E("s.txt"), platform::kAttrSystem);
  std::filesystem::create_directories(E("dir"));
  WriteFile(E("p.txt"), "x");
  struct Case {
    const char* name;
    SearchMask mask;
    bool exists;
  } cases[] = {
      {"p.txt", SearchMask::kPlain, true},
      {"h.txt", SearchMask::kPlain, false},
      {"h.txt", SearchMask::kHidden, true},
      {"s.txt", SearchMask::kHidden, false},
      {"s.txt", SearchMask::kSystemOrHidden, true},
      {"dir", SearchMask::kPlain, false},
      {"dir", SearchMask::kFolder, true},
      {"p.txt", SearchMask::kFolder, true},
      {"h.txt", SearchMask::kFolder, false},
      {"h.txt", SearchMask::kFolderOrHidden, true},
      {"s.txt", SearchMask::kFolderOrHidden, false},
      {"s.txt", SearchMask::kAny, true},
      {"none", SearchMask::kAny, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ops_.Exists(E(c.name), c.mask), c.exists) << c.name << static_cast<int>(c.mask);
  }
  // A trailing slash asks for a folder, so a file never matches it, even under the widest mask.
  EXPECT_FALSE(ops_.Exists(E("p.txt/"), SearchMask::kAny));
  EXPECT_TRUE(ops_.Exists(E("dir/"), SearchMask::kFolder));
}

TEST_F(FileCommandsTest, RdRemovesOnlyAnEmptyFolder) {
  WriteFile(E("full/a.txt"), "x");
  std::filesystem::create_directories(E("empty"));
  // The file inside protects its folder: RdCommand never deletes a tree.
  RdCommand(ops_, E("full"));
  RdCommand(ops_, E("empty"));
  EXPECT_TRUE(IsFile(E("full/a.txt")));
  EXPECT_TRUE(Missing(E("empty")));
}

TEST_F(FileCommandsTest, DelDeletesAPlainFileOnly) {
  WriteFile(E("a.txt"), "x");
  WriteFile(E("h.txt"), "x");
  SetAttrs(E("h.txt"), platform::kAttrHidden);
  DelCommand(ops_, E("a.txt"));
  DelCommand(ops_, E("h.txt"));
  EXPECT_TRUE(Missing(E("a.txt")));
  EXPECT_TRUE(IsFile(E("h.txt")));
  // One line for two commands: the hidden file is turned away before the progress line is written.
  EXPECT_EQ(std::count(progress_.begin(), progress_.end(), "删除了"), 1);
}

TEST_F(FileCommandsTest, ReturnRestoresAMissingEntry) {
  ReturnCommand(ops_, E("back\\a.txt"), true);
  // The recreated file holds its own path as text, followed by CR LF.
  EXPECT_EQ(ReadFile(E("back/a.txt")), E("back/a.txt") + "\r\n");
  WriteFile(E("keep.txt"), "mine");
  SetAttrs(E("keep.txt"), platform::kAttrHidden | platform::kAttrReadOnly);
  ReturnCommand(ops_, E("keep.txt"), true);
  // Hidden and read-only at once still counts as present, so nothing is written over it.
  EXPECT_EQ(ReadFile(E("keep.txt")), "mine");
  ReturnCommand(ops_, E("f1\\f2"), false);
  EXPECT_TRUE(IsFolder(E("f1/f2")));
}

TEST_F(FileCommandsTest, RecycledGoesToTheBinNorecycledIsGone) {
  WriteFile(E("r/a.txt"), "x");
  WriteFile(E("n/a.txt"), "x");
  RecycleCommand(ops_, E("r"), false, true);
  RecycleCommand(ops_, E("n"), false, false);
  EXPECT_TRUE(Missing(E("r")));
  EXPECT_TRUE(Missing(E("n")));
  // One entry, not two: the second folder was deleted without passing through the bin.
  ASSERT_EQ(platform().Trashed().size(), 1u);
  EXPECT_EQ(platform().Trashed()[0].original, E("r"));

  // A file line looks for files only, hidden and system ones included.
  WriteFile(E("s.txt"), "x");
  SetAttrs(E("s.txt"), platform::kAttrSystem);
  RecycleCommand(ops_, E("s.txt"), true, true);
  EXPECT_TRUE(Missing(E("s.txt")));
  std::filesystem::create_directories(E("dir"));
  // The line says file but the name is a folder, so the mask finds nothing and the folder stays.
  RecycleCommand(ops_, E("dir"), true, false);
  EXPECT_TRUE(IsFolder(E("dir")));
}

TEST_F(FileCommandsTest, RenFile) {
  WriteFile(E("a.txt"), "content");
  // The folder "sub" does not exist yet; the command makes it before copying.
  RenCommand(ops_, E("a.txt") + " " + E("sub\\b.txt"), true);
  EXPECT_TRUE(Missing(E("a.txt")));
  EXPECT_EQ(ReadFile(E("sub/b.txt")), "content");

  RenCommand(ops_, E("x.txt") + " " + E("y.txt"), true);
  // With neither file present the command still produces the new name, holding a filler text.
  EXPECT_EQ(ReadFile(E("y.txt")), "dsf\r\n");

  // Both present: the old one goes, the new one stays as it is.
  WriteFile(E("old.txt"), "old");
  WriteFile(E("new.txt"), "new");
  RenCommand(ops_, E("old.txt") + " " + E("new.txt"), true);
  EXPECT_TRUE(Missing(E("old.txt")));
  EXPECT_EQ(ReadFile(E("new.txt")), "new");
}

TEST_F(FileCommandsTest, RenFolderCarriesItsContent) {
  WriteFile(E("old/a.txt"), "x");
  RenCommand(ops_, E("old") + " " + E("new"), false);
  EXPECT_TRUE(Missing(E("old")));
  // The file came along, so the folder was really renamed and not just replaced by an empty one.
  EXPECT_EQ(ReadFile(E("new/a.txt")), "x");
  EXPECT_TRUE(Contains("正在评改目录名的操作......"));

  RenCommand(ops_, E("none") + " " + E("made"), false);
  EXPECT_TRUE(IsFolder(E("made")));
}

TEST_F(FileCommandsTest, MoveFolderKeepsContentWhenTheDestinationIsNew) {
  WriteFile(E("src/s/a.txt"), "x");
  MoveCommand(ops_, E("src") + " " + E("to\\dst"), false);
  EXPECT_TRUE(Missing(E("src")));
  EXPECT_EQ(ReadFile(E("to/dst/s/a.txt")), "x");
  EXPECT_TRUE(Contains("正在准备建立文件夹的操作......" + E("to\\dst")));
  // Written even though the rename had already taken the source away, because the progress line
  // comes before the existence test.
  EXPECT_TRUE(Contains("正在删除文件夹的操作......" + E("src")));
}

// The nested folder makes the source non-empty, so RemoveEmptyFolder cannot take it and Delcopy
// has to. The destination stays empty because nothing is merged into it.
TEST_F(FileCommandsTest, MoveFolderOntoAnExistingDestinationDeletesTheSource) {
  WriteFile(E("src/s/a.txt"), "x");
  std::filesystem::create_directories(E("dst"));
  MoveCommand(ops_, E("src") + " " + E("dst"), false);
  EXPECT_TRUE(Missing(E("src")));
  EXPECT_TRUE(std::filesystem::is_empty(E("dst")));
}

TEST_F(FileCommandsTest, MoveFile) {
  // Neither file exists: a placeholder is written at the source, copied to the destination and
  // then removed, so its "AA" is what arrives.
  MoveCommand(ops_, E("a.txt") + " " + E("sub\\b.txt"), true);
  EXPECT_TRUE(Missing(E("a.txt")));
  EXPECT_EQ(ReadFile(E("sub/b.txt")), "AA\r\n");
  EXPECT_TRUE(Contains("正在评改移动文件的操作......"));
}

TEST_F(FileCommandsTest, CopyFolderMakesBothEmptyFoldersAndCopyFileOverwrites) {
  CopyCommand(ops_, E("s") + " " + E("d"), false);
  EXPECT_TRUE(IsFolder(E("s")));
  EXPECT_TRUE(IsFolder(E("d")));

  WriteFile(E("a.txt"), "source");
  WriteFile(E("t/b.txt"), "old");
  SetAttrs(E("t/b.txt"), platform::kAttrHidden);  // not a plain file: the copy is made
  CopyCommand(ops_, E("a.txt") + " " + E("t\\b.txt"), true);
  EXPECT_EQ(ReadFile(E("t/b.txt")), "source");
  EXPECT_EQ(ReadFile(E("a.txt")), "source");
}

TEST_F(FileCommandsTest, FileContWritesTheTextInTheAnsiCodePage) {
  FileContCommand(ops_, E("sub\\a.txt") + " 你好 world");
  // Two bytes for a Chinese character, where UTF-8 would take three. Only the first blank
  // separates path from text; the later one belongs to the content.
  EXPECT_EQ(ReadFile(E("sub/a.txt")), "\xC4\xE3\xBA\xC3 world\r\n");
  FileContCommand(ops_, E("sub\\a.txt") + " again");
  // The second text replaces the first instead of being added to it.
  EXPECT_EQ(ReadFile(E("sub/a.txt")), "again\r\n");
}

// Each line lacks a needed operand or is empty. Counting the top level of the folder is enough,
// since a wrongly created "only" would appear there.
TEST_F(FileCommandsTest, OperandsThatDoNotSplitCreateNothing) {
  auto before = std::distance(std::filesystem::directory_iterator(examinee_),
                              std::filesystem::directory_iterator());
  RenCommand(ops_, E("only"), true);
  MoveCommand(ops_, E("only"), false);
  CopyCommand(ops_, E("only"), true);
  FileContCommand(ops_, E("only"));
  FileLenCommand(ops_, E("only"));
  AttribCommand(ops_, "", true);
  MdCommand(ops_, "");
  auto after = std::distance(std::filesystem::directory_iterator(examinee_),
                             std::filesystem::directory_iterator());
  EXPECT_EQ(before, after);
}

TEST_F(FileCommandsTest, MakePathCountsComponentsAndCreatesEachLevel) {
  ops_.MakePath(E("a\\b\\c\\"));
  EXPECT_TRUE(IsFolder(E("a/b/c")));
  std::string path = E("a/b/c");
  // The piece before the first slash counts as a component, hence the + 1; the closing backslash
  // in the call adds none.
  auto components = std::count(path.begin(), path.end(), '/') + 1;
  EXPECT_TRUE(Contains("正在正在建立操作......1:" + std::to_string(components)));
  EXPECT_TRUE(Contains("正在正在建立操作......2:" + E("a/b")));

  // More than 32 components: nothing is made.
  std::string deep = E("");
  // The folder's own components come on top of these 32, so the limit is passed. Not even the
  // first "d" may appear, which shows that the count is checked before anything is made.
  for (int i = 0; i < 32; ++i) deep += "d/";
  ops_.MakePath(deep);
  EXPECT_TRUE(Missing(E("d")));
}

TEST_F(FileCommandsTest, MakePathWalksADrivePathThroughTheDriveTable) {
  platform::LinuxPlatformOptions options;
  // Drive D stands for this folder, so the path walked below and the place where folders appear
  // differ.
  options.drive_table['D'] = root_ + "/d";
  platform::testing::FakePlatform drives(root_ + "/drives-root", options);
  std::filesystem::create_directories(root_ + "/d");
  FileOps ops(drives, Writer(), PathGuard(drives, {"D:\\"}), "GB18030");
  ops.MakePath("D:\\a\\b\\c\\");
  EXPECT_TRUE(IsFolder(root_ + "/d/a/b/c"));
  // The four components are "D:", "a", "b" and "c". Progress shows the drive path with forward
  // slashes, not the mapped folder.
  EXPECT_TRUE(Contains("正在正在建立操作......1:4"));
  EXPECT_TRUE(Contains("正在正在建立操作......2:D:/a/b"));
}

TEST_F(FileCommandsTest, DelcopyDeletesATreeWithHiddenAndReadOnlyEntries) {
  WriteFile(E("t/a.txt"), "x");
  WriteFile(E("t/s1/s2/b.txt"), "x");
  SetAttrs(E("t/s1/s2/b.txt"), platform::kAttrHidden | platform::kAttrReadOnly);
  // A read-only folder as well as a read-only file: Delcopy has to clear the flag on both before
  // it can empty the tree.
  SetAttrs(E("t/s1"), platform::kAttrReadOnly);
  EXPECT_TRUE(ops_.Delcopy(E("t")));
  EXPECT_TRUE(Missing(E("t")));
}

TEST_F(FileCommandsTest, DelcopyRefusesMoreThanFiftySubfolders) {
  WriteFile(E("t/a.txt"), "x");
  for (int i = 0; i < 51; ++i) std::filesystem::create_directories(E("t/d" + std::to_string(i)));
  // A fixed clock makes the time stamps in the expected lines below exact.
  platform().SetNow({2024, 5, 6, 9, 8, 7});
  EXPECT_FALSE(ops_.Delcopy(E("t")));
  EXPECT_TRUE(Missing(E("t/a.txt")));  // files go before the folders are counted
  // The 51st folder stops the run while the list is still being gathered, so no subfolder has been
  // deleted yet.
  EXPECT_TRUE(IsFolder(E("t/d0")));
  // Guards the iterator arithmetic on the next line, which needs at least three entries.
  ASSERT_GE(progress_.size(), 3u);
  auto tail = std::vector<std::string>(progress_.end() - 3, progress_.end());
  EXPECT_EQ(tail[0], "错误产生于Delcopy函数：  09:08:07  2024-05-06");
  EXPECT_EQ(tail[1], "错误号为：9  09:08:07  2024-05-06");
  EXPECT_TRUE(tail[2].starts_with("错误描述为：")) << tail[2];

  // Fifty are fine.
  std::filesystem::remove_all(E("t/d50"));
  EXPECT_TRUE(ops_.Delcopy(E("t")));
  EXPECT_TRUE(Missing(E("t")));
}

TEST_F(FileCommandsTest, DelcopyRemovesLinksWithoutFollowingThem) {
  WriteFile(root_ + "/outside/keep.txt", "x");
  WriteFile(E("t/a.txt"), "x");
  // The link points to a folder outside the tree; following it would delete keep.txt, which the
  // last check looks for.
  std::filesystem::create_directory_symlink(root_ + "/outside", E("t/link"));
  EXPECT_TRUE(ops_.Delcopy(E("t")));
  EXPECT_TRUE(Missing(E("t")));
  EXPECT_TRUE(IsFile(root_ + "/outside/keep.txt"));
}

}  // namespace
}  // namespace pingfen::winops
