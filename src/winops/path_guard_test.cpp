/*
 * Checks path confinement at two levels. The first tests call the folding function and the guard
 * directly with paths that stay inside, leave or sit exactly on a root. The later ones run whole
 * conventions through WindowsOperations and then inspect the disk, the trash and the progress
 * lines, which shows that the commands really go through the guard.
 */
#include "winops/path_guard.h"

#include <gtest/gtest.h>

#include "winops/runner.h"
#include "winops/testing/winops_fixture.h"
#include "winops/windows_operations.h"

namespace pingfen::winops {
namespace {

TEST(FoldDotSegmentsTest, FoldsLexically) {
  EXPECT_EQ(FoldDotSegments("/a/b/../c"), "/a/c");
  EXPECT_EQ(FoldDotSegments("/a/./b//c/"), "/a/b/c");
  // Each ".." with nothing left to remove is ignored, so the path cannot climb above the root.
  EXPECT_EQ(FoldDotSegments("/../../x"), "/x");
  EXPECT_EQ(FoldDotSegments("/"), "/");
}

class PathGuardTest : public testing::WinopsTest {
 protected:
  // The same two roots that FileOps::ForExaminee uses.
  PathGuard Guard() { return PathGuard(platform(), {examinee_, platform().DesktopFolder()}); }
  void RunConvention(const std::string& convention) {
    WindowsOperations operations(platform(), Writer(), "GB18030");
    operations.RunOperationConvention(examinee_, convention, 100, {2010, 5, 10});
  }
};

TEST_F(PathGuardTest, AdmitsPathsInsideTheRoots) {
  PathGuard guard = Guard();
  // Backslashes are accepted, and the result comes back in native form with forward slashes.
  EXPECT_EQ(guard.Confine(E("a\\b.txt")), E("a/b.txt"));
  EXPECT_EQ(guard.Confine(E("a/../b")), E("b"));
  EXPECT_EQ(guard.Confine(platform().DesktopFolder() + "/x.lnk"),
            platform().DesktopFolder() + "/x.lnk");
  // A root is refused unless allow_root is passed; the next check also shows its trailing slash
  // being dropped.
  EXPECT_FALSE(guard.Confine(examinee_));
  EXPECT_EQ(guard.Confine(examinee_ + "/", true), examinee_);
}

TEST_F(PathGuardTest, RefusesPathsThatLeaveTheRoots) {
  std::filesystem::create_directories(root_ + "/outside");
  // Two kinds of link: "escape" resolves to a real folder outside the roots, while "dangling" has
  // no target to resolve.
  std::filesystem::create_directory_symlink(root_ + "/outside", E("escape"));
  std::filesystem::create_symlink(root_ + "/nowhere/file", E("dangling"));
  PathGuard guard = Guard();
  for (const std::string& path : {
           E("..\\outside\\a.txt"),
           E("sub/../../outside"),
           root_ + "/outside/a.txt",
           std::string("/etc/passwd"),
           E("escape/a.txt"),
           E("escape"),
           E("dangling"),
           examinee_ + "x/a.txt",  // a sibling sharing the name's start
           std::string(),
       }) {
    EXPECT_FALSE(guard.Confine(path)) << path;
  }
}

// The operating system reads a path only up to a NUL byte, so "<root>/\0x"
// names the root itself, and a tree walk below such a path lists the same
// folder again at every level and never ends.
TEST_F(PathGuardTest, RefusesPathsWithANulByte) {
  // Built by count, because a "\0" literal converted to std::string would stop at the NUL and come
  // out empty.
  const std::string nul(1, '\0');
  PathGuard guard = Guard();
  for (const std::string& path : {E(nul + "x"), E("a.txt" + nul), E("sub" + nul + "/deep")}) {
    EXPECT_FALSE(guard.Confine(path)) << path;
  }
}

TEST_F(PathGuardTest, TheFileSystemRootIsNeverARoot) {
  // Both entries are left out, and a guard without roots refuses every path.
  PathGuard guard(platform(), {"/", ""});
  EXPECT_TRUE(guard.roots().empty());
  EXPECT_FALSE(guard.Confine("/tmp/x"));
}

TEST_F(PathGuardTest, ConventionsCannotChangeAnythingOutside) {
  std::string outside = root_ + "/outside";
  WriteFile(outside + "/victim.txt", "keep");
  std::filesystem::create_directory_symlink(outside, E("escape"));
  // The commands try to get out through "..", an absolute path and the link. The last one stays
  // inside and must still succeed.
  RunConvention(
      "#100\r\n"
      "md #\\..\\outside\\made 5\r\n"
      "del " +
      outside +
      "\\victim.txt 5\r\n"
      "filecont #\\escape\\victim.txt overwritten 5\r\n"
      "recycled #\\..\\outside 5\r\n"
      "norecycled #\\escape\\victim.txt* 5\r\n"
      "copy #\\a.txt* #\\..\\outside\\copy.txt 5\r\n"
      "filelen #\\escape\\big.bin 2K 5\r\n"
      "attrib #\\escape\\victim.txt* +H 5\r\n"
      "^#\\..\\outside\\x.lnk|x#\\a.txt 5\r\n"
      "^\\..\\outside\\y.lnk|x#\\a.txt 5\r\n"
      "md #\\inside 5");
  // An unchanged victim is not enough: the listing below also proves that no command left a new
  // file or folder beside it.
  EXPECT_EQ(ReadFile(outside + "/victim.txt"), "keep");
  EXPECT_EQ(platform().GetAttributes(outside + "/victim.txt").value_or(0) & platform::kAttrHidden,
            0u);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(outside)) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"victim.txt"});
  EXPECT_TRUE(platform().Trashed().empty());
  EXPECT_TRUE(IsFolder(E("inside")));  // the run went on after the refusals
  auto refusals = std::count_if(progress_.begin(), progress_.end(), [](const std::string& line) {
    return line.starts_with(kRefusedLine);
  });
  // A lower bound, so the test does not depend on how many lines each command writes.
  EXPECT_GE(refusals, 9);
}

// "#\" with nothing after it names the examinee folder itself, which all three deleting commands
// must leave in place.
TEST_F(PathGuardTest, TheExamineeFolderItselfIsNeverDeleted) {
  WriteFile(E("keep.txt"), "x");
  RunConvention("#15\r\nnorecycled #\\ 5\r\nrecycled #\\ 5\r\nrd #\\ 5");
  EXPECT_EQ(ReadFile(E("keep.txt")), "x");
  EXPECT_TRUE(platform().Trashed().empty());
}

}  // namespace
}  // namespace pingfen::winops
