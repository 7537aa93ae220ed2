/*
 * Runs LinuxPlatform against the real file system and environment and compares what its calls
 * report with what direct system calls such as stat, getxattr and statvfs show. Tests that touch
 * files share a fixture that points the home, XDG and windows folders into a temporary folder, so
 * the registry, clipboard and desktop lookups stay inside it. The fixture only names those
 * folders; a test creates the ones it needs, or relies on the platform to do so. Tests of path
 * mapping, program path, clock and keyboard need no such folder and build their own LinuxPlatform,
 * with options where the defaults do not fit.
 */
#include "platform/linux_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/testing/test_support.h"

namespace pingfen::platform {
namespace {

// A private home: every XDG folder and the windows folder inside a temp dir.
class LinuxPlatformTest : public ::testing::Test {
 protected:
  // Must stay the first member: the initializers below call temp_.Sub, and members are built in
  // declaration order. Destruction runs the other way, so platform_ goes while the variables and
  // the folder are still in place.
  testing::ScopedTempFolder temp_;
  testing::ScopedEnv home_{"HOME", temp_.Sub("home")};
  testing::ScopedEnv config_{"XDG_CONFIG_HOME", temp_.Sub("home/.config")};
  testing::ScopedEnv data_{"XDG_DATA_HOME", temp_.Sub("home/.local/share")};
  testing::ScopedEnv windows_{"PINGFEN_WINDOWS", temp_.Sub("windows")};
  // Given no value on purpose. SpecialFoldersFollowXdg expects the home default first and then the
  // entry in user-dirs.dirs, and a variable inherited from the session running the tests would win
  // over both.
  testing::ScopedEnv desktop_{"XDG_DESKTOP_DIR", std::nullopt};
  LinuxPlatform platform_;

  // Backslashes in `relative` are passed on unchanged. That suits calls on platform_, which map
  // them, but a path handed straight to a system call such as symlink or stat needs '/'.
  std::string Path(const std::string& relative) const { return temp_.Sub(relative); }
  std::string Xattr(const std::string& path, const char* name) const {
    char value[64];
    ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? std::string("<none>") : std::string(value, static_cast<std::size_t>(n));
  }
};

// The table mixes letter case and trailing slashes to pin down the joining rules. 'C' serves
// "c:/a/b.txt" and 'd' serves "D:\x"; the folder "/mnt/d/" plus "\x" gives "/mnt/d/x" and "/" plus
// "\etc" gives "/etc", with no doubled slash. A trailing separator in the input survives as '/'.
TEST(NativePathTest, MapsSeparatorsAndDrivesThroughTheTable) {
  LinuxPlatformOptions options;
  options.drive_table = {{'C', "/srv/c"}, {'d', "/mnt/d/"}, {'R', "/"}};
  LinuxPlatform platform(options);
  struct Case {
    const char* input;
    const char* expected;
  } cases[] = {
      {"C:\\KS\\1234\\", "/srv/c/KS/1234/"},
      {"c:/a/b.txt", "/srv/c/a/b.txt"},
      {"D:\\x", "/mnt/d/x"},
      {"C:", "/srv/c"},
      {"C:x", "/srv/c/x"},  // drive-relative: taken from the drive's root
      {"R:\\etc", "/etc"},
      {"E:\\x", "E:/x"},  // no table entry: left as it stands
      {"a\\b\\c", "a/b/c"},
      {"/abs/path", "/abs/path"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform.NativePath(c.input), c.expected) << c.input;
}

TEST_F(LinuxPlatformTest, WriteFileReplacesAtomicallyAndKeepsModeAndAttributes) {
  std::string file = Path("data.txt");
  ASSERT_TRUE(platform_.WriteFile(file, "first"));
  // Set after the first write so that the second one has something to preserve. Replacing a file
  // puts a new one in its place, so mode and attributes survive only if WriteFile carries them
  // over.
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_TRUE(platform_.SetAttributes(file, kAttrHidden | kAttrArchive));
  // The explicit length is needed because of the embedded NUL: 6 bytes of "second", 1 NUL and 5 of
  // "bytes" make 12. Built from the literal alone, the string would end after "second" and the
  // test would no longer cover binary content.
  ASSERT_TRUE(platform_.WriteFile(file, std::string("second\0bytes", 12)));
  EXPECT_EQ(platform_.ReadFile(file), std::string("second\0bytes", 12));
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(platform_.GetAttributes(file), kAttrHidden | kAttrArchive);
  // No temporary is left beside it.
  auto entries = platform_.ListFolder(temp_.path());
  // The count covers the whole temporary folder, so it also depends on nothing having created the
  // home or windows folders that the fixture names.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "data.txt");
}

// A link planted where the module writes one of its files must never lead
// the write to the file it names: appending refuses the link, replacing
// writes a file in the link's place.
TEST_F(LinuxPlatformTest, WritesNeverFollowAFinalLink) {
  // The lambdas capture nothing, which lets them convert to plain function pointers; whatever a
  // case needs has to come in through the two parameters.
  struct Case {
    const char* name;
    bool (*write)(LinuxPlatform&, const std::string& path);
    bool written;  // true: a regular file replaced the link; false: refused
  } cases[] = {
      {"append",
       [](LinuxPlatform& p, const std::string& path) { return p.AppendFile(path, "new").ok(); },
       false},
      {"write",
       [](LinuxPlatform& p, const std::string& path) { return p.WriteFile(path, "new").ok(); },
       true},
      {"copy",
       [](LinuxPlatform& p, const std::string& path) {
         // The source is a regular file beside the link, so the link is met only as the
         // destination of the copy.
         return p.WriteFile(path + ".src", "new") && p.CopyFile(path + ".src", path, true);
       },
       true},
  };
  // File names start with the case name, so the cases share one temporary folder without meeting
  // each other's files.
  for (const Case& c : cases) {
    std::string target = Path(std::string(c.name) + "-target");
    std::string link = Path(std::string(c.name) + "-link");
    ASSERT_TRUE(platform_.WriteFile(target, "old"));
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(c.write(platform_, link), c.written) << c.name;
    EXPECT_EQ(platform_.ReadFile(target), "old") << c.name;
    // `written` is checked from both sides: a refused write must leave the link as it was, and a
    // successful one must have turned it into a regular file.
    EXPECT_EQ(platform_.IsSymlink(link), !c.written) << c.name;
    if (c.written) {
      EXPECT_EQ(platform_.ReadFile(link), "new") << c.name;
    }
    // A dangling link creates nothing at the place it names either.
    std::string nowhere = Path(std::string(c.name) + "-nowhere");
    std::string dangling = Path(std::string(c.name) + "-dangling");
    ASSERT_EQ(::symlink(nowhere.c_str(), dangling.c_str()), 0);
    // The result is ignored because it differs by case; what counts here is that the file named by
    // the link does not come into being.
    c.write(platform_, dangling);
    EXPECT_FALSE(platform_.FileExists(nowhere)) << c.name;
  }
}

TEST_F(LinuxPlatformTest, AppendFileWritesOnlyRegularFiles) {
  // Opening a FIFO for writing normally blocks until a reader appears. If AppendFile lost its
  // guard against that, this test would hang instead of failing.
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  EXPECT_FALSE(platform_.AppendFile(Path("pipe"), "x"));  // at once: no reader is waited for
  ASSERT_TRUE(platform_.CreateFolders(Path("folder")));
  EXPECT_FALSE(platform_.AppendFile(Path("folder"), "x"));
}

// WriteFile does not create missing parent folders, so callers have to run CreateFolders first.
// ReadFile reports a missing file as no value, which keeps it apart from an empty file.
TEST_F(LinuxPlatformTest, WriteFileIntoAMissingFolderFails) {
  EXPECT_FALSE(platform_.WriteFile(Path("missing/data.txt"), "x"));
  EXPECT_FALSE(platform_.WriteFile(temp_.path(), "x"));  // a folder
  EXPECT_FALSE(platform_.ReadFile(Path("missing.txt")).has_value());
}

// The CR LF pairs must come back byte for byte: neither appending nor reading translates line
// ends.
TEST_F(LinuxPlatformTest, AppendFileCreatesAndAppends) {
  ASSERT_TRUE(platform_.AppendFile(Path("log.txt"), "a\r\n"));
  ASSERT_TRUE(platform_.AppendFile(Path("log.txt"), "b\r\n"));
  EXPECT_EQ(platform_.ReadFile(Path("log.txt")), "a\r\nb\r\n");
}

TEST_F(LinuxPlatformTest, CopyFileHonoursOverwriteAndKeepsModifiedTime) {
  ASSERT_TRUE(platform_.WriteFile(Path("a"), "alpha"));
  ASSERT_TRUE(platform_.WriteFile(Path("b"), "beta"));
  FileTimes times{{2020, 1, 2, 3, 4, 5}, {2021, 6, 7, 8, 9, 10}, {2022, 1, 1, 0, 0, 0}};
  // The dates lie in the past so that a copy stamped with the current time cannot pass for one
  // that kept the modified time.
  ASSERT_TRUE(platform_.SetFileTimes(Path("a"), times));

  EXPECT_FALSE(platform_.CopyFile(Path("a"), Path("b"), false));
  EXPECT_EQ(platform_.ReadFile(Path("b")), "beta");
  EXPECT_TRUE(platform_.CopyFile(Path("a"), Path("b"), true));
  EXPECT_EQ(platform_.ReadFile(Path("b")), "alpha");
  EXPECT_TRUE(platform_.CopyFile(Path("a"), Path("c"), false));
  EXPECT_EQ(platform_.GetFileTimes(Path("c"))->modified, times.modified);

  // Copying a file onto itself is refused even with overwrite on, and the content is read back
  // because emptying the destination first would destroy the source.
  EXPECT_FALSE(platform_.CopyFile(Path("a"), Path("a"), true));  // onto itself
  EXPECT_EQ(platform_.ReadFile(Path("a")), "alpha");
  EXPECT_FALSE(platform_.CopyFile(Path("missing"), Path("d"), true));
  // A copy that fails for want of a source must not leave an empty destination behind.
  EXPECT_FALSE(platform_.FileExists(Path("d")));
}

TEST_F(LinuxPlatformTest, MoveFileNeverReplacesAndMovesFolders) {
  ASSERT_TRUE(platform_.WriteFile(Path("a"), "alpha"));
  ASSERT_TRUE(platform_.WriteFile(Path("b"), "beta"));
  // A plain rename(2) silently replaces an existing file, so refusing here is a rule that MoveFile
  // has to enforce itself.
  EXPECT_FALSE(platform_.MoveFile(Path("a"), Path("b")));
  EXPECT_EQ(platform_.ReadFile(Path("b")), "beta");
  EXPECT_TRUE(platform_.MoveFile(Path("a"), Path("c")));
  EXPECT_FALSE(platform_.FileExists(Path("a")));

  // The backslash is a separator here: this creates "dir" and "sub" inside it in one call, which
  // the next line then addresses with '/'.
  ASSERT_TRUE(platform_.CreateFolders(Path("dir\\sub")));
  ASSERT_TRUE(platform_.WriteFile(Path("dir/sub/f"), "f"));
  EXPECT_TRUE(platform_.MoveFile(Path("dir"), Path("moved")));
  EXPECT_EQ(platform_.ReadFile(Path("moved/sub/f")), "f");
}

// The entries are created out of order, "b_folder" before "a_file", so the index checks below fail
// if the listing is not sorted by name. is_folder describes what a link leads to, while is_symlink
// describes the entry itself: "c_link" is both, and "d_dangling" is only a link.
TEST_F(LinuxPlatformTest, ListFolderIsSortedAndMarksFoldersAndLinks) {
  ASSERT_TRUE(platform_.CreateFolders(Path("b_folder")));
  ASSERT_TRUE(platform_.WriteFile(Path("a_file"), ""));
  ASSERT_EQ(::symlink(Path("b_folder").c_str(), Path("c_link").c_str()), 0);
  ASSERT_EQ(::symlink(Path("nowhere").c_str(), Path("d_dangling").c_str()), 0);
  auto entries = platform_.ListFolder(temp_.path());
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, "a_file");
  EXPECT_FALSE(entries[0].is_folder);
  EXPECT_TRUE(entries[1].is_folder);
  EXPECT_FALSE(entries[1].is_symlink);
  EXPECT_TRUE(entries[2].is_folder);
  EXPECT_TRUE(entries[2].is_symlink);
  EXPECT_FALSE(entries[3].is_folder);
  EXPECT_TRUE(entries[3].is_symlink);
  // A missing folder gives an empty list, so a caller that must tell it from an empty folder has
  // to ask FolderExists.
  EXPECT_TRUE(platform_.ListFolder(Path("missing")).empty());
}

TEST_F(LinuxPlatformTest, RemoveFolderNeverFollowsLinks) {
  ASSERT_TRUE(platform_.CreateFolders(Path("outside")));
  ASSERT_TRUE(platform_.WriteFile(Path("outside/keep"), "keep"));
  ASSERT_TRUE(platform_.CreateFolders(Path("tree/sub")));
  // The link sits two levels down, so the recursion has to recognise it and remove the link
  // itself. Descending into it would delete "outside/keep".
  ASSERT_EQ(::symlink(Path("outside").c_str(), Path("tree/sub/link").c_str()), 0);
  EXPECT_FALSE(platform_.RemoveFolder(Path("tree"), false));  // not empty
  EXPECT_TRUE(platform_.RemoveFolder(Path("tree"), true));
  EXPECT_FALSE(platform_.FolderExists(Path("tree")));
  EXPECT_EQ(platform_.ReadFile(Path("outside/keep")), "keep");
  EXPECT_FALSE(platform_.RemoveFile(Path("outside")));  // a folder is no file
  // The recursive switch does not widen what may be removed: a regular file is refused by
  // RemoveFolder just as a folder is by RemoveFile.
  EXPECT_FALSE(platform_.RemoveFolder(Path("outside/keep"), true));
}

TEST_F(LinuxPlatformTest, AttributesRoundTripThroughTheXattr) {
  std::string file = Path("f.txt");
  ASSERT_TRUE(platform_.WriteFile(file, "x"));
  EXPECT_EQ(platform_.GetAttributes(file), kAttrArchive);  // fresh file, as on Windows
  // The values are applied to the same file one after another, so each must replace the previous
  // one completely. kAttrNormal, for instance, follows hidden plus system and must leave neither
  // behind.
  const std::uint32_t values[] = {kAttrHidden | kAttrArchive, kAttrHidden | kAttrSystem,
                                  kAttrNormal, kAttrArchive};
  for (std::uint32_t value : values) {
    ASSERT_TRUE(platform_.SetAttributes(file, value));
    EXPECT_EQ(platform_.GetAttributes(file), value);
  }
  ASSERT_TRUE(platform_.SetAttributes(file, kAttrHidden | kAttrArchive));
  // Hidden is 0x2 and archive is 0x20, which together give the text "0x22".
  EXPECT_EQ(Xattr(file, "user.DOSATTRIB"), "0x22");
  EXPECT_FALSE(platform_.GetAttributes(Path("missing")).has_value());
  EXPECT_FALSE(platform_.SetAttributes(Path("missing"), kAttrHidden));
}

TEST_F(LinuxPlatformTest, ReadOnlyMirrorsTheWriteBits) {
  std::string file = Path("f.txt");
  ASSERT_TRUE(platform_.WriteFile(file, "x"));
  // Group write is switched on as well, so the 0222 check below proves that read-only removes more
  // than the owner's write bit.
  ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
  ASSERT_TRUE(platform_.SetAttributes(file, kAttrReadOnly | kAttrArchive));
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_EQ(platform_.GetAttributes(file), kAttrReadOnly | kAttrArchive);

  ASSERT_TRUE(platform_.SetAttributes(file, kAttrArchive));
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // Only the owner's write bit is required to return; the test leaves open what happens to the
  // bits of group and others.
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
  // chmod by someone else is what counts for R.
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  EXPECT_EQ(platform_.GetAttributes(file), kAttrReadOnly | kAttrArchive);
}

TEST_F(LinuxPlatformTest, FolderAttributesKeepTheDirectoryBitAndAWritableFolder) {
  ASSERT_TRUE(platform_.CreateFolders(Path("dir")));
  EXPECT_EQ(platform_.GetAttributes(Path("dir")), kAttrDirectory);
  ASSERT_TRUE(platform_.SetAttributes(Path("dir"), kAttrHidden));
  // The caller passed only hidden. The directory bit is added when reading, from what the path is,
  // and callers need not supply it.
  EXPECT_EQ(platform_.GetAttributes(Path("dir")), kAttrHidden | kAttrDirectory);
  // R on a folder does not protect its contents on Windows: no write bits go.
  ASSERT_TRUE(platform_.SetAttributes(Path("dir"), kAttrReadOnly));
  EXPECT_EQ(platform_.GetAttributes(Path("dir")), kAttrReadOnly | kAttrDirectory);
  struct stat st;
  ASSERT_EQ(::stat(Path("dir").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
}

TEST_F(LinuxPlatformTest, LongFileNamesCanBeReplaced) {
  // The length is worked out in bytes: 130 + 40 * 3 for the UTF-8 characters + 4 for ".txt" = 254.
  // The copy below adds "2" and reaches 255, the longest name the usual Linux file systems accept.
  std::string base = std::string(130, 'x');
  for (int i = 0; i < 40; ++i) base += "考";
  base += ".txt";  // 254 bytes: no room for a temporary named after it
  std::string name = Path(base);
  ASSERT_TRUE(platform_.WriteFile(name, "1"));
  ASSERT_TRUE(platform_.WriteFile(name, "2"));
  ASSERT_TRUE(platform_.CopyFile(name, name + "2", false));
  EXPECT_EQ(platform_.ReadFile(name + "2"), "2");
}

TEST_F(LinuxPlatformTest, GarbledAttributeXattrReadsAsDefault) {
  std::string file = Path("f.txt");
  ASSERT_TRUE(platform_.WriteFile(file, "x"));
  // One way of being malformed each: no "0x" prefix, digits that are not hexadecimal, an empty
  // value, and ten digits, which exceed 32 bits. None may be read in part; the file reports the
  // same archive bit as one without the attribute.
  for (const char* garbage : {"22", "0xZZ", "", "0x1234567890"}) {
    ASSERT_EQ(::setxattr(file.c_str(), "user.DOSATTRIB", garbage, std::strlen(garbage), 0), 0);
    EXPECT_EQ(platform_.GetAttributes(file), kAttrArchive) << garbage;
  }
  // Samba writes a trailing NUL.
  ASSERT_EQ(::setxattr(file.c_str(), "user.DOSATTRIB", "0x2\0", 4, 0), 0);
  // A readable value is taken as it stands: the archive default is not mixed in, so hidden comes
  // back alone.
  EXPECT_EQ(platform_.GetAttributes(file), kAttrHidden);
}

TEST_F(LinuxPlatformTest, FileTimesRoundTripWithCreationInTheXattr) {
  std::string file = Path("f.txt");
  ASSERT_TRUE(platform_.WriteFile(file, "x"));
  // Three different dates make a mix-up between the fields visible, and 29 February 2020 checks
  // that a leap day survives the conversion.
  FileTimes times{{2019, 2, 28, 23, 59, 58}, {2020, 2, 29, 12, 0, 1}, {2021, 12, 31, 0, 0, 0}};
  ASSERT_TRUE(platform_.SetFileTimes(file, times));
  auto read = platform_.GetFileTimes(file);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->created, times.created);
  EXPECT_EQ(read->modified, times.modified);
  EXPECT_EQ(read->accessed, times.accessed);
  // Linux has no call that sets a file's birth time, so a chosen creation time can only live in
  // the xattr.
  EXPECT_NE(Xattr(file, "user.pingfen.btime"), "<none>");

  FileTimes invalid = times;
  invalid.modified.month = 13;
  // Month 13 must be refused; normalising it, as mktime would, turns it into January of the
  // following year.
  EXPECT_FALSE(platform_.SetFileTimes(file, invalid));
  EXPECT_FALSE(platform_.GetFileTimes(Path("missing")).has_value());
}

TEST_F(LinuxPlatformTest, RewritingAFileKeepsItsCreationTime) {
  ASSERT_TRUE(platform_.WriteFile(Path("f"), "x"));
  FileTimes times{{2001, 1, 1, 1, 1, 1}, {2002, 2, 2, 2, 2, 2}, {2003, 3, 3, 3, 3, 3}};
  ASSERT_TRUE(platform_.SetFileTimes(Path("f"), times));
  ASSERT_TRUE(platform_.WriteFile(Path("f"), "y"));
  // The rewritten file is a new one with its own birth time. Without carrying the stored value
  // over, each save would make the document look freshly created.
  EXPECT_EQ(platform_.GetFileTimes(Path("f"))->created, times.created);
  EXPECT_NE(platform_.GetFileTimes(Path("f"))->modified, times.modified);

  // Without a stored creation time the file system's birth time carries over.
  ASSERT_TRUE(platform_.WriteFile(Path("g"), "x"));
  struct statx stx;
  // Has to run before the second write, because afterwards the path names the replacement and the
  // old birth time is gone.
  ASSERT_EQ(::statx(AT_FDCWD, Path("g").c_str(), 0, STATX_BTIME, &stx), 0);
  // The kernel clears this mask bit when the file system keeps no birth time, and stx_btime then
  // means nothing. The skip ends the test here, after the checks on the stored creation time have
  // run.
  if ((stx.stx_mask & STATX_BTIME) == 0) GTEST_SKIP() << "no birth time on this file system";
  ASSERT_TRUE(platform_.WriteFile(Path("g"), "y"));
  // The xattr holds whole seconds since the epoch as decimal text; the fraction of the birth time
  // is dropped.
  EXPECT_EQ(Xattr(Path("g"), "user.pingfen.btime"), std::to_string(stx.stx_btime.tv_sec));
}

TEST_F(LinuxPlatformTest, NewFileCreationTimeIsRecent) {
  ASSERT_TRUE(platform_.WriteFile(Path("f"), "x"));
  auto times = platform_.GetFileTimes(Path("f"));
  ASSERT_TRUE(times.has_value());
  DateTime now = platform_.Now();
  EXPECT_EQ(times->created.year, now.year);
  EXPECT_EQ(times->created.day, now.day);
}

TEST_F(LinuxPlatformTest, ResolvePathFollowsLinksAndKeepsAMissingTail) {
  ASSERT_TRUE(platform_.CreateFolders(Path("real/dir")));
  ASSERT_EQ(::symlink(Path("real").c_str(), Path("link").c_str()), 0);
  // The expected paths are built on this resolved form rather than on Path("real"), since the
  // temporary folder may itself be reached through a link.
  auto real = platform_.ResolvePath(Path("real"));
  ASSERT_TRUE(real.has_value());
  EXPECT_EQ(platform_.ResolvePath(Path("link\\dir")), *real + "/dir");
  EXPECT_EQ(platform_.ResolvePath(Path("link/new/file.txt")), *real + "/new/file.txt");
  // ".." is applied after the link has been followed: link/dir becomes real/dir, its parent is
  // real, and the missing "x" is appended to that.
  EXPECT_EQ(platform_.ResolvePath(Path("link/dir/../x")), *real + "/x");
}

// The folder of the INI file does not exist yet, so the first RegistrySet also has to create it,
// unlike a bare WriteFile.
TEST_F(LinuxPlatformTest, RegistryStoresValuesPerKeyPath) {
  const std::string key = "HKCU\\Control Panel\\Desktop";
  EXPECT_FALSE(platform_.RegistryGet(key, "ScreenSaveActive").has_value());
  ASSERT_TRUE(platform_.RegistrySet(key, "ScreenSaveActive", "1"));
  // These two values hold what an INI line could mangle: backslashes, a second '=' and, in the
  // next one, a line break. The next one also reuses the name ScreenSaveActive under another key,
  // so the two must not overwrite each other.
  ASSERT_TRUE(platform_.RegistrySet(key, "SCRNSAVE.EXE", "C:\\Windows\\a=b.scr"));
  ASSERT_TRUE(platform_.RegistrySet("HKCU\\Software\\Other", "ScreenSaveActive", "two\nlines"));
  // Key path and name are matched without regard to case, as in the Windows registry.
  EXPECT_EQ(platform_.RegistryGet("hkcu\\control panel\\desktop", "screensaveactive"), "1");
  EXPECT_EQ(platform_.RegistryGet(key, "SCRNSAVE.EXE"), "C:\\Windows\\a=b.scr");
  EXPECT_EQ(platform_.RegistryGet("HKCU\\Software\\Other", "ScreenSaveActive"), "two\nlines");

  ASSERT_TRUE(platform_.RegistrySet(key, "ScreenSaveActive", "0"));
  EXPECT_EQ(platform_.RegistryGet(key, "ScreenSaveActive"), "0");
  EXPECT_TRUE(platform_.RegistryDelete(key, "ScreenSaveActive"));
  // Deleting a value that is no longer there is reported as a failure, so a caller can tell the
  // two outcomes apart.
  EXPECT_FALSE(platform_.RegistryDelete(key, "ScreenSaveActive"));
  EXPECT_FALSE(platform_.RegistryGet(key, "ScreenSaveActive").has_value());

  EXPECT_EQ(platform_.RegistryFile(), Path("home/.config/pingfen/registry.ini"));
  auto text = platform_.ReadFile(platform_.RegistryFile());
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("[HKCU\\Control Panel\\Desktop]\n"), std::string::npos);
}

TEST_F(LinuxPlatformTest, RegistryToleratesAMalformedFile) {
  // Needed because WriteFile is used directly below and does not create the folder itself.
  ASSERT_TRUE(platform_.CreateFolders(Path("home/.config/pingfen")));
  // Holds text before any section, a header without its bracket, control characters and an entry
  // without a name. The one good entry, v=1 under HKCU\K, must still be found, and RegistrySet
  // must add to that section without dropping the rest.
  std::string garbage = "no section line\n[unterminated\n\x01\x02=\n[HKCU\\K]\n=novalue\nv=1\n";
  ASSERT_TRUE(platform_.WriteFile(platform_.RegistryFile(), garbage));
  EXPECT_EQ(platform_.RegistryGet("HKCU\\K", "v"), "1");
  ASSERT_TRUE(platform_.RegistrySet("HKCU\\K", "w", "2"));
  EXPECT_EQ(platform_.RegistryGet("HKCU\\K", "v"), "1");
  EXPECT_EQ(platform_.RegistryGet("HKCU\\K", "w"), "2");
  // What it did not understand is still there.
  EXPECT_NE(platform_.ReadFile(platform_.RegistryFile())->find("no section line"),
            std::string::npos);
  EXPECT_FALSE(platform_.RegistrySet("", "v", "1"));
  EXPECT_FALSE(platform_.RegistrySet("HKCU\\K", "", "1"));
}

// The windows folder does not exist at the start, so SetClipboardText has to create it before
// writing the file.
TEST_F(LinuxPlatformTest, ClipboardIsAFileInTheWindowsFolder) {
  EXPECT_FALSE(platform_.GetClipboardText().has_value());
  ASSERT_TRUE(platform_.SetClipboardText("交卷|85|90|175.5"));
  EXPECT_EQ(platform_.GetClipboardText(), "交卷|85|90|175.5");
  EXPECT_EQ(platform_.ReadFile(Path("windows/clipboard")), "交卷|85|90|175.5");
  ASSERT_TRUE(platform_.SetClipboardText("返回"));
  EXPECT_EQ(platform_.GetClipboardText(), "返回");
  EXPECT_TRUE(platform_.ClearClipboard());
  // A cleared clipboard reads as no value, not as an empty string.
  EXPECT_FALSE(platform_.GetClipboardText().has_value());
  EXPECT_TRUE(platform_.ClearClipboard());  // already empty
}

TEST_F(LinuxPlatformTest, SpecialFoldersFollowXdg) {
  // Neither the variable nor user-dirs.dirs exists yet, so this is the last fallback. The test
  // then adds the file and after it the variable, each taking precedence over the one before.
  EXPECT_EQ(platform_.DesktopFolder(), Path("home/Desktop"));
  ASSERT_TRUE(platform_.CreateFolders(Path("home/.config")));
  ASSERT_TRUE(platform_.WriteFile(Path("home/.config/user-dirs.dirs"),
                                  "# comment\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n"));
  EXPECT_EQ(platform_.DesktopFolder(), Path("home/桌面"));
  {
    // The inner block limits how long the variable is in force.
    testing::ScopedEnv desktop("XDG_DESKTOP_DIR", Path("elsewhere"));
    EXPECT_EQ(platform_.DesktopFolder(), Path("elsewhere"));
  }
  EXPECT_EQ(platform_.ProgramsFolder(), Path("home/.local/share/applications"));
  EXPECT_EQ(platform_.SystemFolder(), "/usr/lib");
  EXPECT_EQ(platform_.PlatformName(), "Linux");
  EXPECT_EQ(platform_.GetEnv("HOME"), Path("home"));
  EXPECT_FALSE(platform_.GetEnv("PINGFEN_SURELY_UNSET_VARIABLE").has_value());
}

TEST(LinuxPlatformProgramTest, ProgramPathComesFromProcOrOptions) {
  LinuxPlatform real;
  // Without an override the path is that of the running test binary, so renaming that program
  // means changing the name here and in the next check.
  EXPECT_EQ(real.ProgramPath().substr(real.ProgramPath().rfind('/') + 1), "platform_tests");
  EXPECT_EQ(real.ProgramFolder() + "/platform_tests", real.ProgramPath());
  LinuxPlatformOptions options;
  // This path need not exist: ProgramFolder is derived from the text of the override alone.
  options.program_path = "/opt/pingfen/bin/pingfen";
  LinuxPlatform overridden(options);
  EXPECT_EQ(overridden.ProgramFolder(), "/opt/pingfen/bin");
}

TEST(LinuxPlatformClockTest, SystemDateChangeIsRefusedByDefault) {
  // The test relies on this default. With the switch on and enough privilege, the call below would
  // change the clock of the machine running it.
  LinuxPlatform platform;  // allow_system_date_change is off: nothing is touched
  EXPECT_FALSE(platform.SetSystemDate(2030, 1, 1));
  DateTime now = platform.Now();
  EXPECT_GE(now.year, 2024);
  std::int64_t before = platform.MonotonicMs();
  platform.Sleep(std::chrono::milliseconds(5));
  EXPECT_GE(platform.MonotonicMs() - before, 5);
}

TEST(LinuxPlatformClockTest, PriorityAndLayoutAreRemembered) {
  LinuxPlatform platform;  // keyboard changes off: setxkbmap never runs
  EXPECT_EQ(platform.GetThreadPriority(), kThreadPriorityNormal);
  EXPECT_TRUE(platform.SetThreadPriority(kThreadPriorityTimeCritical));
  EXPECT_EQ(platform.GetThreadPriority(), kThreadPriorityTimeCritical);
  EXPECT_EQ(platform.CurrentKeyboardLayout(), 0x04090409u);
  // Succeeds although no real keyboard is changed: with the switch off the new layout is stored,
  // and CurrentKeyboardLayout reports it from there.
  EXPECT_TRUE(platform.ActivateKeyboardLayout(0x08040804));
  EXPECT_EQ(platform.CurrentKeyboardLayout(), 0x08040804u);
}

TEST_F(LinuxPlatformTest, FreeSpaceOfAFolderAndNoneOfAMissingOne) {
  // Path("") names the temporary folder itself, which certainly exists.
  const std::optional<std::uint64_t> free = platform_.FreeSpaceBytes(Path(""));
  ASSERT_TRUE(free.has_value());
  struct statvfs info {};
  ASSERT_EQ(::statvfs(Path("").c_str(), &info), 0);
  // Whole fragments, at most the whole file system (other writers move it).
  EXPECT_EQ(*free % info.f_frsize, 0u);
  EXPECT_LE(*free, static_cast<std::uint64_t>(info.f_frsize) * info.f_blocks);
  // No value rather than 0, which would read as a full disk. The call does not fall back to the
  // nearest existing parent either.
  EXPECT_EQ(platform_.FreeSpaceBytes(Path("missing/folder")), std::nullopt);
}

TEST_F(LinuxPlatformTest, WithoutATransportNoExchangeIsMade) {
  // LinuxPlatformOptions leaves `network` null by default, so the exchange has to fail before any
  // connection is tried.
  const HttpResult result = platform_.HttpExchange({"http://127.0.0.1:1/", {}, {}}, {});
  EXPECT_FALSE(result.ok());
  // ENOTSUP shows that the missing transport caused the failure; a connection attempt to a closed
  // port would have ended in a different error.
  EXPECT_EQ(result.status().error_number(), ENOTSUP);
  EXPECT_FALSE(result.status().message().empty());
}

}  // namespace
}  // namespace pingfen::platform
