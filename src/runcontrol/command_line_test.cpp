/*
 * Pins down the command line from the single parsers up to whole lines applied to a run context.
 * Most tests run a table of inputs and print the failing input. Error cases compare the number of
 * the thrown error: 6 for overflow, 9 for too many fields, 13 for text that is no number. The
 * whole-line tests split first and then apply the leading and the optional fields, the order the
 * functions are built for.
 */
#include "runcontrol/command_line.h"

#include <gtest/gtest.h>

#include "textnum/error.h"
#include "textnum/testing/error_number.h"

namespace pingfen::runcontrol {
namespace {

using Fields = std::vector<std::string>;

// Blanks inside the line vanish around each piece, while empty pieces stay and keep later fields
// at their position: ",," gives three.
TEST(SplitFields, PiecesAreTrimmedAndCounted) {
  struct Case {
    const char* text;
    const char* separator;
    Fields expected;
  } cases[] = {
      {"", ",", {""}},
      {"a", ",", {"a"}},
      {" 0 , C:\\ks ,C:\\pf,123, 0", ",", {"0", "C:\\ks", "C:\\pf", "123", "0"}},
      {",,", ",", {"", "", ""}},
      {"3|7|12", "|", {"3", "7", "12"}},
      {"a,", ",", {"a", ""}},
      {"考生,路径", ",", {"考生", "路径"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitFields(c.text, c.separator), c.expected) << c.text;
}

TEST(SplitFields, ThirtyThirdFieldIsSubscriptOutOfRange) {
  // n separators make n+1 pieces, so 31 commas reach the limit of 32 exactly and 32 commas are the
  // first line beyond it.
  EXPECT_EQ(SplitFields(std::string(31, ','), ",").size(), 32u);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([] { SplitFields(std::string(32, ','), ","); }), 9);
}

// A trailing separator counts as the last one, so "C:\exam\bin\" loses only that. "/opt" has its
// separator at position 0 and gives an empty text, not the current folder, which is kept for paths
// without any separator.
TEST(ParentFolder, CutsAtTheLastSeparator) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:\\exam\\bin", "C:\\exam"},
      {"C:\\exam\\bin\\", "C:\\exam\\bin"},
      {"C:\\", "C:"},
      {"/opt/pingfen/bin", "\\opt\\pingfen"},
      {"/opt", ""},
      {"C:/a\\b/c", "C:\\a\\b"},
      {"nofolder", "<current>"},
      {"", "<current>"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParentFolder(c.path, "<current>"), c.expected) << c.path;
}

// A number is true whenever it is not zero, so -1 and 2.5 count as true.
TEST(ParseFlagField, WordsAndNumbers) {
  struct Case {
    const char* text;
    bool value;
  } cases[] = {{"True", true}, {"TRUE", true}, {"false", false}, {"0", false},
               {"1", true},    {"-1", true},   {"2.5", true},    {" 0 ", false}};
  for (const auto& c : cases) EXPECT_EQ(ParseFlagField(c.text), c.value) << c.text;
  // Neither "yes" nor the short form "T" is a flag word. Those, the empty text and "1x" fall
  // through to the number conversion, which wants the whole text to be numeric.
  for (const char* bad : {"abc", "yes", "", "1x", "T"})
    EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { ParseFlagField(bad); }), 13) << bad;
}

TEST(ParseInt16Field, SixteenBitsOrError) {
  EXPECT_EQ(ParseInt16Field("12"), 12);
  EXPECT_EQ(ParseInt16Field("-32768"), -32768);
  // Halves round to the even neighbour, so 2.5 becomes 2 and not 3.
  EXPECT_EQ(ParseInt16Field("2.5"), 2);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([] { ParseInt16Field("32768"); }), 6);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([] { ParseInt16Field("x"); }), 13);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([] { ParseInt16Field(""); }), 13);
}

// The list must tell "no filter" from "filter with a zero": "0", "0.0" and " 0 " give no entry,
// but "" and "abc" give one entry 0. In "1.6|2.5|3x" the pieces round to 2 and 2, and the third is
// read up to its letter.
TEST(ParseQuestionFilter, ZeroMeansTheWholePaper) {
  using Filter = std::vector<std::int16_t>;
  struct Case {
    const char* text;
    Filter expected;
  } cases[] = {
      {"0", {}},       {"0.0", {}}, {" 0 ", {}},  {"3|7|12", {3, 7, 12}},
      {"5", {5}},      {"", {0}},   {"abc", {0}}, {"1.6|2.5|3x", {2, 2, 3}},
      {"0|4", {0, 4}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseQuestionFilter(c.text), c.expected) << c.text;
  // 40000 is numeric and not zero, so it becomes a single piece that does not fit 16 bits.
  EXPECT_EQ(textnum::testing::ErrorNumberOf([] { ParseQuestionFilter("40000"); }), 6);
}

// The line stops after field 5, so each field from 6 on must come from its default, overwriting
// what the context held before.
TEST(CommandLineFields, FiveFieldsTakeEveryDefault) {
  runtime::RunContext context;
  context.show_level_scores = false;  // proves the defaults are written
  context.review_mode = false;
  context.question_filter = {9};
  Fields fields = SplitFields("0,C:\\ks,C:\\pf,20240001,1", ",");
  ApplyLeadingFields(fields, context);
  ApplyOptionalFields(fields, "2024-05-06", context);
  EXPECT_FALSE(context.show_results);
  // The examinee folder comes back with a "/" added, the grading folder as it was given.
  EXPECT_EQ(context.examinee_folder, "C:\\ks/");
  EXPECT_EQ(context.grading_folder, "C:\\pf");
  EXPECT_EQ(context.admission_no, "20240001");
  EXPECT_FALSE(context.reserved6);
  EXPECT_TRUE(context.show_level_scores);
  EXPECT_TRUE(context.question_filter.empty());
  EXPECT_TRUE(context.review_mode);
  EXPECT_EQ(context.subject_no, 0);
  EXPECT_EQ(context.exam_kind, 0);
  EXPECT_EQ(context.campaign_id, "");
  EXPECT_FALSE(context.demo_variant);
  EXPECT_FALSE(context.local_demo_only);
  EXPECT_TRUE(context.allow_regrade);
  EXPECT_FALSE(context.subjective_mode);
  EXPECT_TRUE(context.subjective_only);
  EXPECT_EQ(context.reserved18, "2024-05-06");
}

// Each flag here is the opposite of its default, so a field that was skipped or read from a
// neighbouring position would most likely show.
TEST(CommandLineFields, EighteenFieldsAllRead) {
  runtime::RunContext context;
  Fields fields =
      SplitFields("1,ks,pf,9,create,true,0,3|7|12,False,12,1,camp-1,1,1,0,1,0,reserved", ",");
  ApplyLeadingFields(fields, context);
  ApplyOptionalFields(fields, "today", context);
  EXPECT_TRUE(context.show_results);
  EXPECT_TRUE(IsGenerationRequest(context.generation_request));
  EXPECT_TRUE(context.reserved6);
  EXPECT_FALSE(context.show_level_scores);
  EXPECT_EQ(context.question_filter, (std::vector<std::int16_t>{3, 7, 12}));
  EXPECT_FALSE(context.review_mode);
  EXPECT_EQ(context.subject_no, 12);
  EXPECT_EQ(context.exam_kind, 1);
  EXPECT_EQ(context.campaign_id, "camp-1");
  EXPECT_TRUE(context.demo_variant);
  EXPECT_TRUE(context.local_demo_only);
  EXPECT_FALSE(context.allow_regrade);
  EXPECT_TRUE(context.subjective_mode);
  EXPECT_FALSE(context.subjective_only);
  EXPECT_EQ(context.reserved18, "reserved");
}

// The comparison is with the exact text "1": neither "true" nor "01" counts, although both are
// true for the flag fields further on.
TEST(CommandLineFields, FieldOneOnlyOneShowsResults) {
  for (const char* text : {"yes", "0", "true", "", "01"}) {
    runtime::RunContext context;
    ApplyLeadingFields(SplitFields(std::string(text) + ",ks,pf,1,0", ","), context);
    EXPECT_FALSE(context.show_results) << text;
  }
}

// The whole word has to match, so "created" is refused. "1" is an ordinary value of field 5, not a
// request.
TEST(CommandLineFields, GenerationRequestIgnoresLetterCase) {
  EXPECT_TRUE(IsGenerationRequest("CREATE"));
  EXPECT_TRUE(IsGenerationRequest("Create"));
  EXPECT_FALSE(IsGenerationRequest("1"));
  EXPECT_FALSE(IsGenerationRequest("created"));
}

// Each line is valid up to its last or last but one field, so the expected number belongs to the
// field named beside it.
TEST(CommandLineFields, BadOptionalFieldsAreErrors) {
  struct Case {
    const char* line;
    int error;
  } cases[] = {
      {"0,ks,pf,1,0,0,1,0,abc", 13},     // field 9
      {"0,ks,pf,1,0,0,1,0,1,99999", 6},  // field 10
      {"0,ks,pf,1,0,,1", 13},            // empty flag field 6
      {"0,ks,pf,1,0,0,1,70000", 6},      // field 8 piece
  };
  for (const auto& c : cases) {
    runtime::RunContext context;
    Fields fields = SplitFields(c.line, ",");
    // The leading fields are left out on purpose: the optional ones do not depend on them.
    EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { ApplyOptionalFields(fields, "", context); }),
              c.error)
        << c.line;
  }
}

}  // namespace
}  // namespace pingfen::runcontrol
