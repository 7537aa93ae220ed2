/*
 * Checks the convention helpers on short literal texts: stripping, the four splits, unescaping,
 * and the readers of parts and sections. The tests need no database and share no state; the grader
 * table is a local vector. Split results are mostly compared as whole lists, so the order, the
 * number and the empty pieces are fixed together.
 */
#include "engine/convention.h"

#include <gtest/gtest.h>

#include "textnum/error.h"

namespace pingfen::engine {
namespace {

using Pieces = std::vector<std::string>;

TEST(StripConventionTest, RemovesLineEndsBlanksAndEndMarkers) {
  // "a#Eb" keeps its marker because markers count only at the two ends, and "abc#E" keeps it
  // because markers were not asked for.
  struct Case {
    std::string text;
    bool with_markers;
    std::string expected;
  } cases[] = {
      {"\r\n  abc \r\n \r\n", false, "abc"},
      {"\n\r abc", false, "abc"},
      {"abc#E", false, "abc#E"},
      {"abc #e", true, "abc"},
      {"#E abc #E#E", true, "abc"},
      {"#Eabc", true, "abc"},
      {"a#Eb", true, "a#Eb"},
      {"", true, ""},
      {"#E", true, ""},
      {"  中文\r\n", true, "中文"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StripConvention(c.text, c.with_markers), c.expected) << c.text;
}

TEST(SplitPlainTest, EverySeparatorEndsATrimmedPiece) {
  EXPECT_EQ(SplitPlain("a # b#c ", "#"), (Pieces{"a", "b", "c"}));
  EXPECT_EQ(SplitPlain("#a#", "#"), (Pieces{"", "a", ""}));
  EXPECT_EQ(SplitPlain("abc", "#"), (Pieces{"abc"}));
  EXPECT_EQ(SplitPlain("", "#"), (Pieces{""}));
  // A convention that opens with "[*" yields an empty first piece, so its parts start at element
  // 1, in the form that the Part functions take.
  EXPECT_EQ(SplitPlain("[*doc$10*]XY[*xls$5*]Z", "[*"), (Pieces{"", "doc$10*]XY", "xls$5*]Z"}));
  EXPECT_EQ(SplitPlain(" x ", ""), (Pieces{"x"}));
}

TEST(SplitLinesTest, OnlyLinesEndingInCrLfCount) {
  EXPECT_EQ(SplitLines(" one \r\ntwo\r\nrest"), (Pieces{"one", "two"}));
  EXPECT_EQ(SplitLines("no line end"), Pieces{});
  // Empty lines count as lines as long as they end in CR LF.
  EXPECT_EQ(SplitLines("\r\n\r\n"), (Pieces{"", ""}));
}

TEST(SplitLinesTest, ThirtyThirdLineIsAnError) {
  std::string text;
  // Exactly kMaxLines lines, the largest input that does not throw.
  for (int i = 0; i < 32; ++i) text += "line\r\n";
  EXPECT_EQ(SplitLines(text).size(), 32u);
  text += "one too many\r\n";
  try {
    SplitLines(text);
    // Reached only when SplitLines returns normally; without it a missing exception would let the
    // test pass.
    FAIL() << "33 lines accepted";
  } catch (const textnum::Error& error) {
    EXPECT_EQ(error.number(), textnum::err::kSubscriptOutOfRange);
  }
}

TEST(SplitEscapedTest, SeparatorCountsOnlyAfterAnEvenEscapeRun) {
  // The calls rely on the default separator "@" and the default escape.
  struct Case {
    std::string text;
    Pieces expected;
  } cases[] = {
      {R"(a@b\@c@)", {"a", R"(b\@c)", ""}}, {"@a", {"", "a"}},    {"", {}}, {"abc", {"abc"}},
      {R"(a\\@b)", {R"(a\\)", "b"}},  // an escaped "\" then a separator
      {R"(a\\\@b)", {R"(a\\\@b)"}},   // an escaped "\" then an escaped "@"
      {R"(a\\@)", {R"(a\\)", ""}},          {"@@", {"", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitEscaped(c.text), c.expected) << c.text;
}

TEST(SplitUnescapedTest, UnescapesEachPieceAndDropsTrailingEmptyPiece) {
  // The escaped "#" does not split, and the final "#" leaves an empty piece that is dropped.
  EXPECT_EQ(SplitUnescaped(R"(a#b\#c#)", '#'), (Pieces{"a", "b#c"}));
  EXPECT_EQ(SplitUnescaped("#a", '#'), (Pieces{"", "a"}));
  // Two escapes make an even run, so "#" splits; halving the run afterwards leaves a single one in
  // the first piece.
  EXPECT_EQ(SplitUnescaped(R"(x\\#y)", '#'), (Pieces{R"(x\)", "y"}));
  EXPECT_EQ(SplitUnescaped("", '#'), Pieces{});
}

TEST(UnescapeTest, HalvesEscapeRunsThenStrips) {
  EXPECT_EQ(Unescape(R"(x\\\\y)"), R"(x\\y)");
  EXPECT_EQ(Unescape(R"(a\@b)"), "a@b");
  EXPECT_EQ(Unescape(R"(a\\b)"), R"(a\b)");
  // The CR LF has to go first, since it hides the marker; the blank before the marker goes last.
  EXPECT_EQ(Unescape(" ab #E\r\n"), "ab");
}

TEST(PartConventionTest, FlagTotalAndText) {
  // The mixed case in the table shows that the entries' flags are upper-cased too, not only the
  // part's flag.
  std::vector<runtime::GraderEntry> graders = {{"XLS", "pingxls.exe"}, {"Doc", "pingdoc.exe"}};
  std::string part = "doc$10*]XY";
  EXPECT_EQ(PartWeight(part), 10);
  EXPECT_EQ(PartGraderProgram(part, graders), "pingdoc.exe");
  EXPECT_EQ(PartConvention(part), "Y");  // the first character after "*]" is skipped
  EXPECT_EQ(PartConvention("doc$10*] 文件\r\n#E"), "文件\r\n#E");  // markers stay
  EXPECT_EQ(PartConvention("doc$10*]中文字"), "文字");
}

TEST(PartConventionTest, TotalsRoundHalvesToEven) {
  // 7.5 and 6.5 are both ties, and both go to the even neighbour, one up and one down.
  EXPECT_EQ(PartWeight("a$7.5*]x"), 8);
  EXPECT_EQ(PartWeight("a$6.5*]x"), 6);
  EXPECT_EQ(PartWeight("a$ 3 *]x"), 3);
  EXPECT_EQ(PartWeight("a$*]x"), 0);
  EXPECT_EQ(PartWeight("a*]x"), 0);  // no "$"
  // 70000 lies above 32767, the largest 16-bit weight.
  EXPECT_THROW(PartWeight("a$70000*]x"), textnum::Error);
}

TEST(PartConventionTest, UnknownOrMissingFlagGivesNoProgram) {
  std::vector<runtime::GraderEntry> graders = {{"doc", "pingdoc.exe"}};
  EXPECT_EQ(PartGraderProgram("ppt$5*]x", graders), "");
  // "doc" is in the table, but without "$" the part has no flag to look up.
  EXPECT_EQ(PartGraderProgram("doc5*]x", graders), "");
  EXPECT_EQ(PartGraderProgram(" DOC $5*]x", graders), "pingdoc.exe");
  EXPECT_EQ(PartConvention("doc$5 without end"), "");
}

TEST(SubjectiveSectionTest, WeightAndText) {
  EXPECT_EQ(SectionWeight(""), 0);
  EXPECT_EQ(SectionWeight("ans$5*/ open the file"), 5);
  // 2.5 is a tie as well and goes down to the even 2.
  EXPECT_EQ(SectionWeight("Subjective$2.5*/describe"), 2);
  EXPECT_EQ(SectionText("ans$5*/ open the file\r\n"), "open the file");
  EXPECT_EQ(SectionText("ANS$5*/Xrest"), "rest");
  EXPECT_EQ(SectionText("ans$5"), "");
}

}  // namespace
}  // namespace pingfen::engine
