/*
 * Checks the path text rules against tables of inputs and expected results. The joining table runs
 * two functions on the same folder, so one row shows how the added separator and the joined path
 * agree. The table for relative paths covers both outcomes, comparing the names of accepted paths
 * and the error of refused ones, and passes each accepted name on to IsPlainName so that the two
 * rules cannot drift apart. Smaller tests cover single names, splitting and the folder comparison.
 */
#include "platform/path_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace pingfen::platform {
namespace {

TEST(PathTextTest, TrailingSeparatorAndJoin) {
  struct Case {
    const char* folder;
    const char* with_separator;  // WithTrailingSeparator(folder)
    const char* joined;          // JoinPath(folder, "b")
  };
  const Case cases[] = {
      {"/a", "/a/", "/a/b"},
      {"/a/", "/a/", "/a/b"},
      {"C:\\ks\\", "C:\\ks\\", "C:\\ks\\b"},
      {"C:\\ks", "C:\\ks/", "C:\\ks/b"},
      {"/", "/", "/b"},
      // A folder not given stays not given: never the file-system root.
      {"", "", "b"},
  };
  for (const Case& c : cases) {
    // Adds the row's folder to any failure message, since the checks below would otherwise not
    // tell which row failed.
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(WithTrailingSeparator(c.folder), c.with_separator);
    EXPECT_EQ(JoinPath(c.folder, "b"), c.joined);
    // The row with the empty folder is excused, because its expected text has no separator to end
    // in.
    EXPECT_TRUE(EndsWithSeparator(c.with_separator) || *c.folder == '\0');
  }
  EXPECT_FALSE(EndsWithSeparator(""));
  EXPECT_FALSE(EndsWithSeparator("a.b"));
}

// The names a path may lead to below a folder: package entries, grader
// programs, demonstration folders and files, the player's requests.
TEST(NamesInsideFolderTest, KeepsEveryNameInsideTheFolder) {
  struct Case {
    // A std::string rather than a char pointer, so that a row can carry a NUL byte. Those rows
    // also give the length: without it "safe.exe\0" would shrink to "safe.exe", which is accepted.
    std::string relative;
    bool inside;
    const char* names;  // joined by "|" when inside
  };
  const Case cases[] = {
      {"a.doc", true, "a.doc"},
      {"sub/dir/b.txt", true, "sub|dir|b.txt"},
      {"sub\\win\\c.txt", true, "sub|win|c.txt"},
      {"./x//y/", true, "x|y"},
      {"", true, ""},
      {".", true, ""},
      {"a..b/c..", true, "a..b|c.."},
      {"...", true, "..."},
      {"考生/新闻.txt", true, "考生|新闻.txt"},
      // A colon after the first letter only is a drive; elsewhere a character.
      {"a/c:x", true, "a|c:x"},
      {"1:x.exe", true, "1:x.exe"},
      {"../x", false, ""},
      {"..\\outside.exe", false, ""},
      {"a/../../x", false, ""},
      {"sub/../../outside.exe", false, ""},
      {"a\\..\\x", false, ""},
      {"a/..", false, ""},
      {"..", false, ""},
      {"/tmp/x", false, ""},
      {"/bin/sh", false, ""},
      {"\\tmp\\x", false, ""},
      {"C:\\Windows\\x", false, ""},
      {"c:x", false, ""},
      {"Z:", false, ""},
      // The system reads a path only up to a NUL byte.
      {std::string("a\0/../../x", 10), false, ""},
      {std::string("safe.exe\0", 9), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    auto names = NamesInsideFolder(c.relative);
    // ASSERT rather than EXPECT: a mismatch ends the test here, so the names are never read from a
    // failed result.
    ASSERT_EQ(names.ok(), c.inside);
    if (!c.inside) {
      EXPECT_EQ(names.status().error_number(), EINVAL);
      // Only the presence of a reason is checked, so its wording can change freely.
      EXPECT_FALSE(names.status().message().empty());
      continue;
    }
    std::string joined;
    for (const std::string& name : *names) {
      EXPECT_TRUE(IsPlainName(name)) << name;
      // One joined text checks the number, order and spelling of the names together: "./x//y/"
      // must come out as "x|y", and "." as nothing.
      joined += (joined.empty() ? "" : "|") + name;
    }
    EXPECT_EQ(joined, c.names);
  }
}

TEST(NamesInsideFolderTest, PlainNameIsOneNameDirectlyInside) {
  const std::string bad_names[] = {"",
                                   ".",
                                   "..",
                                   "../x",
                                   "a/b",
                                   "a\\b",
                                   "..\\..\\etc",
                                   "/",
                                   "a/",
                                   std::string("a\0b", 3),
                                   std::string(1, '\0')};
  for (const std::string& bad : bad_names) {
    EXPECT_FALSE(IsPlainName(bad)) << bad;
  }
  // Dots are refused only as the exact names "." and "..", so "..x" and "..." pass. "C:x" passes
  // too, because the drive check belongs to NamesInsideFolder and not to IsPlainName.
  for (const char* good :
       {"1A", "PC技术", "17.Swf", "..x", "Word 操作", ".Swf", "...", "C:x", "ruffle.js"}) {
    EXPECT_TRUE(IsPlainName(good)) << good;
  }
}

TEST(NamesInsideFolderTest, SplitTakesEitherSeparatorAndDropsEmptyNames) {
  EXPECT_EQ(SplitRelativeFolder("MediaFile\\1A\\Word\\"),
            (std::vector<std::string>{"MediaFile", "1A", "Word"}));
  EXPECT_EQ(SplitRelativeFolder("MediaFile/1A//Word"),
            (std::vector<std::string>{"MediaFile", "1A", "Word"}));
  // Splitting alone keeps the dot steps and loses the leading separator, so its result does not
  // show that the path was absolute.
  EXPECT_EQ(SplitRelativeFolder("/a/./../b"), (std::vector<std::string>{"a", ".", "..", "b"}));
  EXPECT_TRUE(SplitRelativeFolder("").empty());
}

TEST(NamesInsideFolderTest, FolderOrBelowComparesWholeNames) {
  struct Case {
    const char* folder;
    const char* path;
    bool inside;
  };
  // The "/ks2" rows share their first letters with "/ks" without lying below it; the "/ks/" rows
  // show that a trailing separator on either side changes nothing.
  const Case cases[] = {
      {"/ks", "/ks", true},     {"/ks", "/ks/", true},    {"/ks/", "/ks", true},
      {"/ks", "/ks/a/b", true}, {"/ks", "/ks2", false},   {"/ks", "/ks2/a", false},
      {"/ks/a", "/ks", false},  {"/ks", "/other", false}, {"/", "/anything", true},
      {"", "/anything", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsFolderOrBelow(c.folder, c.path), c.inside) << c.folder << " " << c.path;
  }
}

}  // namespace
}  // namespace pingfen::platform
