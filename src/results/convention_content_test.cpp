/*
 * Runs loading and saving against a database built by ResultsFixture, and the position, navigation
 * and line-end helpers on plain values. The fixture class puts question 7 into the paper and the
 * bank; tests then alter its fields or cipher settings, call Load or SaveStandardAnswer, and check
 * the returned content, the raw stored text, the log or the examinee folder. Question 99 is never
 * added and serves as the missing one.
 */
#include "results/convention_content.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/field_cipher_io.h"
#include "gradingdb/field_cipher.h"
#include "gradingdb/scramble.h"
#include "results/testing/results_fixture.h"

namespace pingfen::results {
namespace {

using results::testing::ResultsFixture;

class ConventionContentTest : public ::testing::Test {
 protected:
  ConventionContentTest() {
    paper_.AddType(26, "填空题");
    // The CR LF in the convention matters to the tests below: it is shown as '\n', and must still
    // be there after a save that changes nothing.
    paper_.AddQuestion({.number = 7,
                        .type = 26,
                        .convention = "[NN]Abc@d\r\nsecond line",
                        .answer = "abc@e",
                        .media = "intro",
                        .record_no = 123});
    paper_.AddTitle(7, 26, "{\\rtf1 填写 %user% 中的空}");
  }

  // Writes past the code under test: nothing is scrambled, enciphered or given CR LF, so the
  // caller passes the value in its stored form. The field name becomes part of the SQL; the value
  // is bound.
  void SetPaperField(const char* field, const db::Value& value) {
    paper_.grading_db().Execute(
        std::string("update tbl_AnalysisPaper set ") + field + " = ? where I_QuestionNo = 7",
        {value});
  }
  // The raw column, with no deciphering and no line-end change, so a wrong save cannot be hidden
  // by a load that undoes it.
  std::string StoredConvention() {
    auto row = paper_.grading_db().Query(
        "select M_TopicAns from tbl_AnalysisPaper where I_QuestionNo = 7", {});
    return row->Get("M_TopicAns").ToText();
  }
  std::string Examinee(const char* name) { return paper_.session().context.examinee_folder + name; }
  ConventionContent Load(std::int32_t n = 7) {
    return LoadConventionContent(paper_.session().Grading(), &paper_.bank(), n);
  }

  ResultsFixture paper_;
};

TEST(ConventionPositionTest, RunningNumberOverQuestionCount) {
  EXPECT_EQ(ConventionPosition(1, 12), "1/12");
  EXPECT_EQ(ConventionPosition(12, 12), "12/12");
  EXPECT_EQ(ConventionPosition(0, 3), "/3");  // Format "#" shows no zero
}

// With one row, buttons 0 and 1 both stay on row 0, which is the first and the last at once.
TEST(ConventionTargetRowTest, ButtonsStayOnTheFirstAndLastRow) {
  const struct {
    int button, current, count, target;
  } cases[] = {
      {0, 0, 12, 0}, {0, 5, 12, 4},  {1, 5, 12, 6}, {1, 11, 12, 11},
      {2, 7, 12, 0}, {3, 2, 12, 11}, {0, 0, 1, 0},  {1, 0, 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConventionTargetRow(c.button, c.current, c.count), c.target)
        << c.button << " from " << c.current << " of " << c.count;
  }
}

TEST(ConventionLineEndsTest, StoredCrLfShownAsNewlinesAndBack) {
  // All three line ends in one text: the pair gives one '\n', not two, and the lone CR gives its
  // own.
  EXPECT_EQ(ShownLineEnds("a\r\nb\rc\nd"), "a\nb\nc\nd");
  EXPECT_EQ(StoredLineEnds("a\nb"), "a\r\nb");
  EXPECT_EQ(StoredLineEnds("a\r\nb"), "a\r\nb");  // never CR CR LF
}

TEST_F(ConventionContentTest, LoadsEverythingStoredAboutTheQuestion) {
  SetPaperField("m_analysis", std::string("先看题面\r\n再作答"));
  const ConventionContent content = Load();
  EXPECT_TRUE(content.complete);
  EXPECT_EQ(content.record_no, "123");
  EXPECT_EQ(content.title, "{\\rtf1 填写 %user% 中的空}");
  EXPECT_TRUE(content.paper_row);
  // The convention as stored: not normalised for comparison.
  EXPECT_EQ(content.standard_answer, "[NN]Abc@d\nsecond line");
  EXPECT_EQ(content.explanation, "先看题面\n再作答");
  EXPECT_EQ(content.media_name, "intro");
}

TEST_F(ConventionContentTest, QuestionWithoutRowsLoadsNothing) {
  const ConventionContent content = Load(99);
  // Missing rows are not an error, so `complete` does not tell whether the question was found;
  // paper_row does.
  EXPECT_TRUE(content.complete);
  EXPECT_FALSE(content.record_no);
  EXPECT_FALSE(content.title);
  EXPECT_FALSE(content.paper_row);
  EXPECT_EQ(content.media_name, "");
}

TEST_F(ConventionContentTest, ScrambledAndEncipheredGroupsAreShownPlain) {
  // The m_answer switch turns on the cipher, the other two the scramble of their own field.
  paper_.SetEnciphered("m_answer", 1);
  paper_.SetEnciphered("m_topicans", 1);
  paper_.SetEnciphered("m_analysis", 1);
  const std::string convention = "考生文件夹\\A.DOC";
  // Built in the order a save uses, scramble inside and cipher outside. The explanation below is
  // scrambled only.
  SetPaperField("M_TopicAns",
                engine::EncipherField(paper_.grading().cipher,
                                      gradingdb::Scramble(convention, paper_.settings()),
                                      engine::CipherMode::kAnswer));
  SetPaperField("m_analysis", gradingdb::Scramble("讲解", paper_.settings()));
  const ConventionContent content = Load();
  EXPECT_EQ(content.standard_answer, convention);
  EXPECT_EQ(content.explanation, "讲解");
}

TEST_F(ConventionContentTest, WritesTheStoredPackageByteForByte) {
  // The zero byte, the CR LF pair and the bytes above 0x7f would show a cut or translated copy.
  const db::Value::Blob package = {'P', 'K', 3, 4, 0, 0xff, '\r', '\n', 0x80};
  SetPaperField("O_Aimcont", package);
  EXPECT_TRUE(paper_.platform().WriteFile(Examinee("krmedi.zip"), "old"));
  // The old krxydoc.zip is longer than the 9 bytes of the new package, so a tail left from it
  // would fail the comparison.
  EXPECT_TRUE(paper_.platform().WriteFile(Examinee("krxydoc.zip"), "an older, longer package"));
  Load();
  EXPECT_FALSE(paper_.platform().FileExists(Examinee("krmedi.zip")));
  EXPECT_EQ(paper_.platform().ReadFile(Examinee("krxydoc.zip")),
            std::string(package.begin(), package.end()));

  SetPaperField("O_Aimcont", db::Value());  // no package: no archive left behind
  Load();
  EXPECT_FALSE(paper_.platform().FileExists(Examinee("krxydoc.zip")));
}

TEST_F(ConventionContentTest, ErrorEndsTheLoadingWithWhatWasLoaded) {
  paper_.SetEnciphered("m_answer", 1);  // the stored convention is plain: it cannot decipher
  const ConventionContent content = Load();
  EXPECT_FALSE(content.complete);
  EXPECT_EQ(content.record_no, "123");
  EXPECT_TRUE(content.title);
  EXPECT_EQ(content.standard_answer, "");
  // The fixture stores "intro", so the empty name shows that nothing after the failing answer was
  // read.
  EXPECT_EQ(content.media_name, "");
  EXPECT_NE(paper_.Log().find("错误来自frmlilun"), std::string::npos);
}

TEST_F(ConventionContentTest, ClosedGradingDatabaseIsLoggedNotFollowed) {
  paper_.session().grading_db.reset();  // after a hand-in
  // Load and save each throw kObjectRequired inside themselves and must turn it into a result; its
  // number, 424, is looked for in the log.
  EXPECT_FALSE(Load().complete);
  EXPECT_EQ(SaveStandardAnswer(paper_.session().Grading(), 7, "x"), SaveResult::kFailed);
  EXPECT_NE(paper_.Log().find("424,\"错误来自frmlilun"), std::string::npos);
}

TEST_F(ConventionContentTest, SaveStoresTheEditedConventionWithCrLf) {
  EXPECT_EQ(SaveStandardAnswer(paper_.session().Grading(), 7, "[YN]新答案\n第二行"),
            SaveResult::kSaved);
  // No group is switched on in this test, so the column can be compared as plain text.
  EXPECT_EQ(StoredConvention(), "[YN]新答案\r\n第二行");
  EXPECT_EQ(Load().standard_answer, "[YN]新答案\n第二行");
}

TEST_F(ConventionContentTest, EmptySaveOrMissingRowChangesNothing) {
  EXPECT_EQ(SaveStandardAnswer(paper_.session().Grading(), 7, ""), SaveResult::kEmpty);
  EXPECT_EQ(SaveStandardAnswer(paper_.session().Grading(), 99, "x"), SaveResult::kNoPaperRow);
  EXPECT_EQ(StoredConvention(), "[NN]Abc@d\r\nsecond line");
}

TEST_F(ConventionContentTest, UneditedSaveOfAnEncipheredConventionStoresTheSameText) {
  paper_.SetEnciphered("m_answer", 1);
  paper_.SetEnciphered("m_topicans", 1);
  const std::string convention = "[*doc$10*] C:\\My Documents\\a.doc";
  SetPaperField("M_TopicAns",
                engine::EncipherField(paper_.grading().cipher,
                                      gradingdb::Scramble(convention, paper_.settings()),
                                      engine::CipherMode::kAnswer));
  const ConventionContent shown = Load();
  ASSERT_EQ(shown.standard_answer, convention);
  EXPECT_EQ(SaveStandardAnswer(paper_.session().Grading(), 7, shown.standard_answer),
            SaveResult::kSaved);
  const std::string stored = StoredConvention();
  EXPECT_TRUE(gradingdb::LooksEnciphered(stored));
  // Undone by hand, cipher first and then scramble, so that this check does not rest on
  // LoadConventionContent.
  EXPECT_EQ(gradingdb::Scramble(
                engine::DecipherField(paper_.grading().cipher, stored, engine::CipherMode::kAnswer),
                paper_.settings()),
            convention);
  EXPECT_EQ(Load().standard_answer, convention);
}

}  // namespace
}  // namespace pingfen::results
