/*
 * Checks the conversion of RTF to plain text with a table of sources and expected texts, and the
 * replacement of %user% in a question text.
 */
#include "media/rtf_plain_text.h"

#include <gtest/gtest.h>

namespace pingfen {
namespace {

// The truncated case ends in the lone byte b4, the first half of a two-byte character: it is
// dropped, and the space before it is then trimmed from the end.
TEST(RtfPlainText, ReadsTheTextOfTheExamsRichText) {
  struct Case {
    const char* rtf;
    const char* text;
  } cases[] = {
      {"plain 文本 %user%", "plain 文本 %user%"},
      {"{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
       "{\\colortbl ;\\red255\\green0\\blue0;}\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs18 "
       "\\'b4\\'f2\\'bf\\'aa Word\\par \\cf1 second\\tab line\\par\n}",
       "打开 Word\nsecond\tline"},
      {"{\\rtf1{\\*\\generator Riched20;}\\uc1 a\\u25991?b\\u-28589?c}", "a文b道c"},
      {"{\\rtf1 braces \\{x\\} and \\\\ back}", "braces {x} and \\ back"},
      {"{\\rtf1 {\\pict\\wmetafile8 0a0b0c}after}", "after"},
      {"{\\rtf1 truncated \\'b4", "truncated"},
  };
  for (const Case& c : cases) EXPECT_EQ(RtfPlainText(c.rtf), c.text) << c.rtf;
}

TEST(ReplaceFirstUser, OnlyTheFirstOccurrence) {
  EXPECT_EQ(ReplaceFirstUser("打开%user%下的%user%", "/home/ks/"), "打开/home/ks/下的%user%");
  EXPECT_EQ(ReplaceFirstUser("nothing", "/x"), "nothing");
}

}  // namespace
}  // namespace pingfen
