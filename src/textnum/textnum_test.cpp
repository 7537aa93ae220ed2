/*
 * Pins down the number and text rules that the module promises, mostly as tables of an input and
 * its exact result. Number cases follow a value from parsing through rounding to its decimal text,
 * and back again where the text is reread. Text cases cover letter case, search, markup and
 * character counting on UTF-8, with stray bytes among them. The code page cases also repeat
 * conversions in changing order, because converters are kept between calls and an earlier text
 * must not show in a later result.
 */
#include "textnum/textnum.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cmath>
#include <limits>
#include <utility>

namespace pingfen::textnum {
namespace {

TEST(LeadingNumber, ReadsTheNumericPrefix) {
  // An exponent counts only with digits after it, so "1E" and "1e+x" give 1. In "2d2" the D is
  // turned into e before strtod reads it, giving 200. Full-width digits are not ASCII digits, so
  // they give 0.
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"12abc", 12}, {"abc", 0}, {" 3.5 ", 3.5}, {"", 0},    {"-2.25x", -2.25}, {"+7", 7},
      {".5", 0.5},   {"5.", 5},  {"1e3", 1000},  {"1E", 1},  {"2d2", 200},      {"1e+x", 1},
      {"\t 9 1", 9}, {"-", 0},   {"1.6", 1.6},   {"3|7", 3}, {"0012", 12},      {"１２", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.expected) << c.text;
}

TEST(IsNumeric, WholeTextMustBeANumber) {
  // Numeric means that the prefix found by the parser reaches the end of the trimmed text. For
  // "1e" the prefix is 1 character of 2, so the answer is false, although LeadingNumber would read
  // 1 from it.
  struct Case {
    const char* text;
    bool numeric;
  } cases[] = {
      {"0", true},    {" 12 ", true}, {"-1.5", true}, {"+.5", true},  {"1e5", true},
      {"5.", true},   {"", false},    {"  ", false},  {"abc", false}, {"12abc", false},
      {"1 2", false}, {".", false},   {"-", false},   {"1e", false},  {"二级", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNumeric(c.text), c.numeric) << c.text;
}

TEST(ToNumber, ThrowsTypeMismatchOnText) {
  EXPECT_DOUBLE_EQ(ToNumber(" 45 "), 45);
  try {
    ToNumber("abc");
    // FAIL leaves the test, so a call that throws nothing cannot pass by skipping the catch block.
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 13);
    EXPECT_EQ(e.description(), "类型不匹配");
  }
}

TEST(Rounding, HalvesGoToEven) {
  // Negative halves go through floor: -2.5 has floor -3 and fraction 0.5, and as -3 is odd the
  // result is -2. For -3.5 the floor -4 is already even and stays.
  struct Case {
    double value, expected;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {1.6, 2},
               {1.4, 1}, {0.5, 0}, {-0.4, 0},  {7, 7},     {2.5000001, 3}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
}

TEST(IntegerRanges, SixteenBitOverflowIsError6) {
  EXPECT_EQ(ToInt16(32767), 32767);
  EXPECT_EQ(ToInt16(-32768), -32768);
  // Rounding comes before the range check: 32767.4 becomes 32767 and fits, while 32767.5 below is
  // a tie that goes to the even 32768 and overflows.
  EXPECT_EQ(ToInt16(32767.4), 32767);
  EXPECT_EQ(ToInt16(1.6), 2);
  // NaN passes through the rounding unchanged and fails both range comparisons. The check is
  // written as a negated "in range" so that this too ends in the overflow error.
  for (double bad : {32767.5, 32768.0, -32769.0, 1e300, std::nan("")}) {
    try {
      ToInt16(bad);
      FAIL() << bad;
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), 6);
    }
  }
  EXPECT_EQ(ToInt32(2147483647.0), 2147483647);
  EXPECT_THROW(ToInt32(2147483648.0), Error);
}

TEST(SingleText, SevenSignificantDigitsWithoutTrailingZeros) {
  // Zero returns early, so -0.0f loses its sign. 0.0001f has exponent -4 and stays in fixed
  // notation; 1e-5f has -5 and takes the exponent form. The sums show seven digits hiding the
  // error of single arithmetic.
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {2.0f, "2"},
      {1.5f, "1.5"},
      {0.1f, "0.1"},
      {-0.5f, "-0.5"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {100.0f, "100"},
      {1.0f / 3, "0.3333333"},
      {0.1f + 0.2f, "0.3"},
      {12.35f, "12.35"},
      {123456.7f, "123456.7"},
      {0.0001f, "0.0001"},
      {1e-5f, "1E-05"},
      {33.3f + 33.3f + 33.4f, "100"},
      {2.5e6f, "2500000"},
  };
  for (const auto& c : cases) EXPECT_EQ(SingleText(c.value), c.text) << c.value;
}

TEST(DoubleText, FifteenSignificantDigits) {
  EXPECT_EQ(DoubleText(0.1 + 0.2), "0.3");
  EXPECT_EQ(DoubleText(2), "2");
  EXPECT_EQ(DoubleText(-12.5), "-12.5");
  EXPECT_EQ(DoubleText(1.0 / 3), "0.333333333333333");
  // Exponent 15 is the first that switches to exponent form; FormatPattern writes the same value
  // with all its digits.
  EXPECT_EQ(DoubleText(1e15), "1E+15");
}

TEST(FormatPattern, HashHashZeroPointHashHash) {
  // 9.995 keeps the digits 999, and the 5 after them rounds up; the carry runs out of the front,
  // giving 1000 with two integer digits, so "10.". 0.005 keeps no digits at all, and its first
  // digit decides between 0 and 0.01. -0.001 rounds to zero and drops its sign.
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {30, "30."},      {25.5, "25.5"},      {12.345, "12.35"},  {0.5, "0.5"},
      {0, "0."},        {0.004, "0."},       {0.005, "0.01"},    {9.995, "10."},
      {99.999, "100."}, {-12.345, "-12.35"}, {-0.001, "0."},     {1234567, "1234567."},
      {0.05, "0.05"},   {2.675, "2.68"},     {12.345f, "12.35"}, {0.1f, "0.1"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatPattern(c.value), c.text) << c.value;
  EXPECT_DOUBLE_EQ(RoundTwoDecimals(30), 30);
  EXPECT_DOUBLE_EQ(RoundTwoDecimals(12.345), 12.35);
}

// Beyond 15 significant digits the places below them are written as zeros;
// every finite single has a text, the largest included.
TEST(FormatPattern, LargeValuesKeepEveryIntegerDigit) {
  // 1e13 has 14 integer digits and needs 16 with the hundredths, one more than the 15 available,
  // so the rest is filled with zeros. The smallest denormal takes the opposite path, where the
  // count of digits to keep is negative.
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {1e13, "10000000000000."},
      {123456789012.345, "123456789012.35"},
      {1e15, "1000000000000000."},
      {-1e18, "-1000000000000000000."},
      {1e30, "1000000000000000000000000000000."},
      {std::numeric_limits<float>::max(), "340282346638529000000000000000000000000."},
      {-std::numeric_limits<float>::max(), "-340282346638529000000000000000000000000."},
      {std::numeric_limits<float>::denorm_min(), "0."},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatPattern(c.value), c.text) << c.value;
  EXPECT_DOUBLE_EQ(RoundTwoDecimals(1e30), 1e30);
}

// Whole numbers skip the text; they must read back exactly as through it.
TEST(FormatPattern, WholeNumbersRoundToThemselves) {
  // 999999999999999 is the largest value here that takes the shortcut. 4503599627370496 has 16
  // digits and reads back as 4503599627370500, so raising the shortcut's limit of 1e15 would
  // change results.
  for (double value : {1.0, -1.0, 7.0, 30.0, -250.0, 1234567.0, 999999999999999.0,
                       -999999999999999.0, 1e15, 1e16, 4503599627370496.0, 0.0, -0.0}) {
    const double through_text = LeadingNumber(FormatPattern(value));
    EXPECT_EQ(RoundTwoDecimals(value), through_text) << value;
    // EXPECT_EQ holds 0.0 and -0.0 equal, so the sign is compared on its own. Zeros are kept out
    // of the shortcut because the text "0." reads back without a sign.
    EXPECT_EQ(std::signbit(RoundTwoDecimals(value)), std::signbit(through_text)) << value;
  }
}

TEST(TextHelpers, TrimAndLetterCase) {
  EXPECT_EQ(Trim(" \t a b \t"), "a b");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(ToUpperAscii("create考生"), "CREATE考生");
  EXPECT_EQ(ToLowerAscii("WORD"), "word");
  EXPECT_TRUE(EqualsNoCase("Create", "CREATE"));
  // The lengths differ and the longer text is all ASCII, which settles the answer without
  // comparing character by character.
  EXPECT_FALSE(EqualsNoCase("Create", "CREATED"));
  EXPECT_EQ(FindNoCase("abcWORD", "word"), 3u);
  EXPECT_EQ(FindNoCase("abc", "x"), std::string::npos);
}

// The system's letter case: every letter, by its simple upper-case mapping.
TEST(LetterCase, EveryLetterHasItsUpperCase) {
  // "ı" shrinks from two bytes to one, so the rest of the text moves and the position must follow
  // the new length. The literal with stray bytes is split because a hex escape would otherwise
  // take the "b" after it as another digit.
  const struct {
    const char* text;
    const char* upper;
  } cases[] = {
      {"doc", "DOC"},
      {"ｄｏｃ", "ＤＯＣ"},                // full width, as Chinese input methods type
      {"é à ç ñ ø", "É À Ç Ñ Ø"},          // Latin-1
      {"ǆ ı ſ", "Ǆ I S"},                  // one code point each, lengths may change
      {"αβγ жизнь", "ΑΒΓ ЖИЗНЬ"},          // Greek, Cyrillic
      {"ß", "ß"},                          // no single upper-case letter: kept
      {"考生 123 ＃＠", "考生 123 ＃＠"},  // no letters
      {"a\xFF"
       "b\xC3",
       "A\xFF"
       "B\xC3"},  // bytes that are not UTF-8 stay as they are
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ToUpper(c.text), c.upper) << c.text;
}

// The scripts upper-casing passes by without asking ICU (so that a text in
// Chinese never loads it) have no upper case of their own in ICU's data.
TEST(LetterCase, ScriptsLeftWithoutCaseHaveNoneInIcu) {
  // These bounds must stay equal to those in WithoutCase; a range widened there and not here would
  // go unchecked.
  const std::pair<UChar32, UChar32> ranges[] = {{0x3000, 0x9FFF}, {0xAC00, 0xD7A3}};
  for (const auto& [first, last] : ranges) {
    for (UChar32 c = first; c <= last; ++c) ASSERT_EQ(u_toupper(c), c) << std::hex << c;
  }
  // Full-width letters lie outside both ranges, so they are still looked up when they stand
  // between characters that are passed by.
  EXPECT_EQ(ToUpper("考生ｄｏｃ가"), "考生ＤＯＣ가");
}

TEST(LetterCase, ComparisonsIgnoreTheCaseOfEveryLetter) {
  EXPECT_TRUE(EqualsNoCase("ｄｏｃ", "ＤＯＣ"));
  EXPECT_TRUE(EqualsNoCase("Résumé", "RÉSUMÉ"));
  EXPECT_TRUE(EqualsNoCase("ı", "I"));          // texts of different lengths
  EXPECT_FALSE(EqualsNoCase("ｄｏｃ", "DOC"));  // full width is not ASCII
  EXPECT_FALSE(EqualsNoCase("é", "e"));
  // Every character of the shorter text matches; only the check that both texts were used up makes
  // this false.
  EXPECT_FALSE(EqualsNoCase("Résumé", "RÉSUMÉS"));
  // Invalid bytes compare as negative values, here -255 and -254, so they differ from each other
  // and from real code points.
  EXPECT_FALSE(EqualsNoCase("\xFF", "\xFE"));

  // Positions are byte offsets, not character counts: the match after two Chinese characters is at
  // 6.
  EXPECT_EQ(FindNoCase("考生ｄｏｃ文件", "ＤＯＣ"), std::string("考生").size());
  // Offset 2 falls on the second byte of "é"; continuation bytes are skipped, so the search goes
  // on to the match at 4.
  EXPECT_EQ(FindNoCase("aé-É", "É", 2), std::string("aé-").size());  // from the second one on
  std::size_t length = 0;
  EXPECT_EQ(FindNoCase("xıy", "IY", 0, &length), 1u);
  EXPECT_EQ(length, std::string("ıy").size());  // the length of the match in the text
  EXPECT_EQ(FindNoCase("abc", "", 1, &length), 1u);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(FindNoCase("é", "É", 1), std::string::npos);  // never inside a character
  // A start beyond the end finds nothing, whereas an empty needle within the text matches at the
  // start position with length 0.
  EXPECT_EQ(FindNoCase("ab", "b", 3), std::string::npos);
}

TEST(TextHelpers, EscapeMarkupWritesEveryMarkupCharacterAsAnEntity) {
  // The text is read once and entities go to a separate output, so an ampersand just written is
  // not escaped again.
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"", ""},
      {"成绩 100", "成绩 100"},
      {"<h1>a & b</h1>", "&lt;h1&gt;a &amp; b&lt;/h1&gt;"},
      {"\"quoted\" 'single'", "&quot;quoted&quot; &apos;single&apos;"},
      {"&amp;", "&amp;amp;"},  // an entity in the text stays text
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeMarkup(c.text), c.escaped) << c.text;
}

TEST(Utf8Characters, MidLeftRightCountCharacters) {
  // Five characters in 13 bytes, so counting bytes instead of characters would show. Start 9 below
  // lies within the bytes but past the characters and must give an empty text.
  const std::string text = "考生A路径";
  EXPECT_EQ(Utf8Length(text), 5u);
  EXPECT_EQ(Mid(text, 2, 2), "生A");
  EXPECT_EQ(Mid(text, 4), "路径");
  EXPECT_EQ(Mid(text, 9), "");
  EXPECT_EQ(Left(text, 3), "考生A");
  EXPECT_EQ(Left(text, 99), text);
  EXPECT_EQ(Right(text, 2), "路径");
  EXPECT_EQ(Right(text, 0), "");
  EXPECT_THROW(Mid(text, 0, 1), Error);
  // A stray byte counts as one character and is never split further.
  EXPECT_EQ(Utf8Length("a\xffz"), 3u);
  EXPECT_EQ(Mid("a\xffz", 3), "z");
}

TEST(Utf8Characters, AppendUtf8WritesEachSequenceLength) {
  // The values sit on both sides of each change of length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF
  // and 0x10000. The surrogate range is tried at both its ends.
  const struct {
    char32_t code_point;
    const char* bytes;
  } cases[] = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x8003, "考"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      // Not characters: the replacement character stands in.
      {0xD800, "\xEF\xBF\xBD"},
      {0xDFFF, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    // The text already there must survive, as the function appends.
    std::string out = "x";
    AppendUtf8(out, c.code_point);
    EXPECT_EQ(out, std::string("x") + c.bytes) << std::hex << static_cast<unsigned>(c.code_point);
  }
  // Code point 0 is tested apart from the table, whose C strings would end at that byte.
  std::string nul;
  AppendUtf8(nul, 0);
  EXPECT_EQ(nul, std::string(1, '\0'));
}

TEST(Utf8Characters, InStrGivesCharacterPositions) {
  // An empty needle is found at the start position, but in an empty text the answer is 0. Starting
  // at 2 in "路径路径" passes the first match and reports the second at 3.
  struct Case {
    const char* text;
    const char* needle;
    std::size_t start, expected;
  } cases[] = {
      {"考生A路径", "路", 1, 4},
      {"考生A路径", "A", 1, 3},
      {"abcabc", "c", 4, 6},
      {"abc", "x", 1, 0},
      {"abc", "", 2, 2},
      {"abc", "a", 4, 0},
      {"", "", 1, 0},
      {"路径路径", "路径", 2, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InStr(c.text, c.needle, c.start), c.expected) << c.text << " / " << c.needle;
}

TEST(CodePage, RoundTripsChineseInGb18030) {
  const std::string text = "错误来自评分程序main()中";
  auto ansi = Utf8ToAnsi(text, "GB18030");
  // ASSERT rather than EXPECT, because the next lines dereference the optional.
  ASSERT_TRUE(ansi);
  EXPECT_EQ(ansi->substr(0, 2), "\xB4\xED");  // 错
  EXPECT_EQ(AnsiToUtf8(*ansi, "GB18030"), text);
}

TEST(CodePage, UnrepresentableTextGivesNulloptOrQuestionMarks) {
  // Three different reasons lead to nullopt here: a character the code page lacks, input that is
  // not UTF-8, and an unknown code page.
  EXPECT_EQ(Utf8ToAnsi("考生", "ISO-8859-1"), std::nullopt);
  EXPECT_EQ(Utf8ToAnsi("a\xff", "GB18030"), std::nullopt);
  EXPECT_EQ(Utf8ToAnsi("x", "NO-SUCH-CODEPAGE"), std::nullopt);
  EXPECT_EQ(AnsiToUtf8("\x81", "GB18030"), std::nullopt);  // truncated lead byte
  EXPECT_EQ(Utf8ToAnsiLossy("a考b", "ISO-8859-1"), "a?b");
  EXPECT_EQ(Utf8ToAnsiLossy("a\xffz", "GB18030"), "a?z");
  EXPECT_EQ(Utf8ToAnsiLossy("考", "NO-SUCH-CODEPAGE"), "考");
  EXPECT_EQ(Utf8ToAnsiLossy("", "GB18030"), "");
}

TEST(CodePage, LossyReadReplacesUnreadableBytesAndGoesOn) {
  EXPECT_EQ(AnsiToUtf8Lossy("\xB4\xED", "GB18030"), "错");
  EXPECT_EQ(AnsiToUtf8Lossy("a\xB4", "GB18030"), "a\uFFFD");  // truncated at the end
  // Only the bad byte is replaced; reading resumes at the next one, so the pair after it still
  // gives its character.
  EXPECT_EQ(AnsiToUtf8Lossy("\xFF\xB4\xEDz", "GB18030"), "\uFFFD错z");
  EXPECT_EQ(AnsiToUtf8Lossy(std::string("a\x80\xFF") + "b", "UTF-8"), "a\uFFFD\uFFFDb");
  EXPECT_EQ(AnsiToUtf8Lossy("", "GB18030"), "");
  EXPECT_EQ(AnsiToUtf8Lossy("x", "NO-SUCH-CODEPAGE"), std::nullopt);
  std::string garbage(100000, '\xFF');
  // Each bad byte grows to the three bytes of U+FFFD, so 100000 bytes become 300000 and the output
  // must outgrow its input.
  EXPECT_EQ(AnsiToUtf8Lossy(garbage, "UTF-8")->size(), 300000u);
}

// ASCII text goes through unconverted only into code pages that keep ASCII;
// the converters kept between calls carry nothing from one text to the next.
TEST(CodePage, AsciiTextIsConvertedOnlyWhereTheCodePageChangesIt) {
  // UTF-16LE widens each letter to two bytes and UTF-7 writes "+" as "+-", so pure ASCII input
  // cannot simply be copied for them. The texts with zero bytes are built with a length, or they
  // would end early.
  const struct {
    const char* code_page;
    std::string text, expected;
  } cases[] = {
      {"GB18030", "1117,\"42\"\r\n", "1117,\"42\"\r\n"},
      {"ISO-8859-1", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"UTF-16LE", "ab", std::string("a\0b\0", 4)},
      {"UTF-7", "a+b", "a+-b"},
  };
  // The second round meets converters already used in the first, including after the lossy
  // conversion below had to replace a character.
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      EXPECT_EQ(Utf8ToAnsi(c.text, c.code_page), c.expected) << c.code_page;
      EXPECT_EQ(Utf8ToAnsiLossy(c.text, c.code_page), c.expected) << c.code_page;
    }
    EXPECT_EQ(Utf8ToAnsiLossy("a考b", "ISO-8859-1"), "a?b");
    EXPECT_EQ(Utf8ToAnsi("错", "GB18030"), "\xB4\xED");
  }
}

// Many code page names in turn (a setting changed again and again, names
// that open nothing): the kept converters are bounded and each conversion
// still uses its own code page.
TEST(CodePage, ManyCodePagesInTurnEachConvertAsTheirOwn) {
  for (int round = 0; round < 3; ++round) {
    // GBK and GB18030 give the same bytes for this character, while UTF-16LE gives a visibly
    // different form, so a converter taken for the wrong name would show. The failing names in
    // between must not disturb the working ones.
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(Utf8ToAnsi("x", "NO-SUCH-CODEPAGE-" + std::to_string(i)), std::nullopt);
      EXPECT_EQ(Utf8ToAnsi("错", i % 2 ? "GB18030" : "GBK"), "\xB4\xED");
      EXPECT_EQ(Utf8ToAnsi("ab", "UTF-16LE"), std::string("a\0b\0", 4));
      EXPECT_EQ(AnsiToUtf8("\xB4\xED", "GB18030"), "错");
    }
  }
}

TEST(CodePage, LongTextGrowsTheBuffer) {
  std::string text;
  // The text comes to 20000 bytes in each encoding, and the comparison after the round trip would
  // reveal a character lost or split where the buffer grows.
  for (int i = 0; i < 5000; ++i) text += "𠀀";  // four bytes in both encodings
  auto ansi = Utf8ToAnsi(text, "GB18030");
  ASSERT_TRUE(ansi);
  EXPECT_EQ(AnsiToUtf8(*ansi, "GB18030"), text);
}

}  // namespace
}  // namespace pingfen::textnum
