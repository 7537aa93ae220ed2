/*
 * Pins the edge cases of the text and path helpers and of the date functions from date_text.h.
 * Most tests are tables or short lists of literal inputs with their expected results; only the
 * current-folder case needs the fake platform. The limits matter most here: empty arguments,
 * multi-byte characters, the 32-piece cap and dates that do not exist.
 */
#include "winops/text_helpers.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_platform.h"
#include "winops/date_text.h"

namespace pingfen::winops {
namespace {

TEST(ReplaceTextTest, ReplacesEveryOccurrenceLeftToRight) {
  // The mode is part of each case because the same ".lnk" needle removes ".LNK" in text mode and
  // leaves it alone in binary mode.
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    CompareMode mode;
    const char* expected;
  } cases[] = {
      {"#\\a #\\b", "#\\", "/e/", CompareMode::kBinary, "/e/a /e/b"},
      // Continues after the inserted text: no endless growth.
      {"aa", "a", "aa", CompareMode::kBinary, "aaaa"},
      {"x.LNK.lnk", ".lnk", "", CompareMode::kText, "x"},
      {"x.LNK", ".lnk", "", CompareMode::kBinary, "x.LNK"},
      {"a^pb", "^p", "-", CompareMode::kBinary, "a^pb"},  // "^p" only as a whole argument
      {"a\r\nb", "^p", "|", CompareMode::kBinary, "a|b"},
      {"a|b", "|", "^p", CompareMode::kBinary, "a\r\nb"},
      {"abc", "", "x", CompareMode::kBinary, "abc"},
      {"记事本记事", "记事", "笔", CompareMode::kBinary, "笔本笔"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceText(c.text, c.find, c.replacement, c.mode), c.expected) << c.text;
  }
}

TEST(LastPosOfTest, CountsCharactersFromOne) {
  EXPECT_EQ(LastPosOf(" ", "md #\\a 5"), 7u);
  EXPECT_EQ(LastPosOf(" ", "nospace"), 0u);
  // Each Chinese character takes three bytes in UTF-8, so a byte count would give 7 here instead
  // of 3.
  EXPECT_EQ(LastPosOf("b", "中文b"), 3u);
  // An empty needle counts as absent, although rfind itself would report a match at the end of the
  // text.
  EXPECT_EQ(LastPosOf("", "abc"), 0u);
}

TEST(SplitAtFirstBlankTest, SplitsOnceAndTrims) {
  // The second of the two blanks goes to the rest and is trimmed off there; the later blank before
  // "c" stays, as only the first one splits.
  EXPECT_EQ(SplitAtFirstBlank("a.txt  b.txt c"),
            std::make_pair(std::string("a.txt"), std::string("b.txt c")));
  EXPECT_EQ(SplitAtFirstBlank("nospace"), std::make_pair(std::string(), std::string()));
  // A leading blank gives two empty strings, not an empty first part with "leading" as the rest.
  EXPECT_EQ(SplitAtFirstBlank(" leading"), std::make_pair(std::string(), std::string()));
}

TEST(SplitAtBlanksTest, OneBasedPiecesBetweenSingleBlanks) {
  EXPECT_EQ(SplitAtBlanks("a 2K"), (std::vector<std::string>{"", "a", "2K"}));
  // Two blanks in a row enclose an empty piece, so the pieces after them keep their numbering by
  // blanks.
  EXPECT_EQ(SplitAtBlanks("a  b"), (std::vector<std::string>{"", "a", "", "b"}));
  // The first empty string is the unused entry 0, the second the one piece of an empty text.
  EXPECT_EQ(SplitAtBlanks(""), (std::vector<std::string>{"", ""}));
}

TEST(SplitFieldsLimitedTest, AtMostThirtyTwoPieces) {
  std::string text = "a";
  // One "a" plus 31 separated ones makes exactly 32 pieces, the largest count accepted; the check
  // with one more must fail.
  for (int i = 0; i < 31; ++i) text += "\\a";
  ASSERT_TRUE(SplitFieldsLimited(text, "\\"));
  EXPECT_EQ(SplitFieldsLimited(text, "\\")->size(), 32u);
  EXPECT_FALSE(SplitFieldsLimited(text + "\\a", "\\"));
  // Empty text still yields one empty piece, not an empty list.
  EXPECT_EQ(SplitFieldsLimited("", ",")->size(), 1u);
}

TEST(PathPartsTest, BothSeparatorsCount) {
  struct Case {
    const char* path;
    const char* file;
    const char* folder;
  } cases[] = {
      {"C:\\a\\b.txt", "b.txt", "C:\\a"},
      {"/e/sub\\b.txt", "b.txt", "/e/sub"},
      {"/e/sub/", "", "/e/sub"},
      {"name", "name", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileNamePart(c.path), c.file) << c.path;
    EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
  }
}

TEST(ContainingFolderTest, FolderPartOrCurrentFolder) {
  platform::testing::FakePlatform platform;
  platform.SetCurrentFolder("/work/here");
  // Cutting before the separator leaves the bare drive, without the backslash of the root.
  EXPECT_EQ(ContainingFolder(platform, "C:\\a.txt"), "C:");
  EXPECT_EQ(ContainingFolder(platform, "C:/x/a.txt"), "C:/x");
  EXPECT_EQ(ContainingFolder(platform, "a.txt"), "/work/here");
}

TEST(DateTextTest, ReadsTheCommonDateForms) {
  // The refused forms cover a day the month lacks, a month above 12, a missing part, plain words
  // and trailing characters. The accepted ones show that leading zeros and outer blanks do not
  // matter and that seconds left out read as 0.
  struct Case {
    const char* text;
    bool ok;
    platform::DateTime expected;
  } cases[] = {
      {"2010-5-10", true, {2010, 5, 10}},
      {"2010/05/10", true, {2010, 5, 10}},
      {"2010.5.9", true, {2010, 5, 9}},
      {"2010年5月10日", true, {2010, 5, 10}},
      {" 2010-5-10 13:05 ", true, {2010, 5, 10, 13, 5, 0}},
      {"2010-2-30", false, {}},
      {"2010-13-1", false, {}},
      {"10-5", false, {}},
      {"yesterday", false, {}},
      {"2010-5-10x", false, {}},
  };
  for (const auto& c : cases) {
    auto parsed = ParseDateText(c.text);
    // ASSERT ends the test on a mismatch, so the dereference below is reached only with a parsed
    // date.
    ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(*parsed, c.expected) << c.text;
    }
  }
}

TEST(DateTextTest, AddsDaysAcrossMonthsAndRefusesOutOfRange) {
  EXPECT_EQ(AddDays({2010, 5, 10}, -1), (platform::DateTime{2010, 5, 9}));
  // 2010 is not a leap year, so February 28 is followed by March 1; in 2012 the same step gives
  // February 29.
  EXPECT_EQ(AddDays({2010, 2, 28}, 1), (platform::DateTime{2010, 3, 1}));
  EXPECT_EQ(AddDays({2012, 2, 28}, 1), (platform::DateTime{2012, 2, 29}));
  EXPECT_EQ(AddDays({2010, 12, 31}, 1), (platform::DateTime{2011, 1, 1}));
  EXPECT_FALSE(AddDays({9999, 12, 31}, 1));
  // A huge offset must give no date instead of a wrapped one.
  EXPECT_FALSE(AddDays({2010, 5, 10}, 2'000'000'000));
  // Adding zero days still checks the start date: month 13 is refused, not handed back.
  EXPECT_FALSE(AddDays({2010, 13, 10}, 0));
}

}  // namespace
}  // namespace pingfen::winops
