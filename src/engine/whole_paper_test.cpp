// A whole paper of every objective and typing type through the grading pass
// and the statistics, plain and with the score and answer fields enciphered.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/field_cipher_io.h"
#include "engine/grading_pass.h"
#include "engine/statistics.h"
#include "engine/testing/grading_fixture.h"
#include "gradingdb/paper_writer.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

// Typing rows pass nullopt as the answer, because their input comes from the result files.
gradingdb::PaperQuestion Row(int number, int type, int level, const char* full_score,
                             const char* convention, std::optional<std::string> answer) {
  return {.number = number,
          .type = type,
          .full_score = full_score,
          .convention = convention,
          .answer = std::move(answer),
          .level = level};
}

// Questions 1 to 7 are level 1 and the rest level 2, so both level totals have something to add
// up. The question numbers must stay unique, since Outcome keys its scores by them.
const gradingdb::PaperQuestion kPaper[] = {
    Row(1, 1, 1, "2", "5", "1"),  // AC against A
    Row(2, 1, 1, "2", "7", "7"),
    Row(3, 1, 1, "3", "3", "03"),
    Row(4, 1, 1, "2", "7", "15"),
    Row(5, 11, 1, "2.5", "15", "15"),
    Row(6, 27, 1, "2", "-1", "-1"),
    Row(7, 27, 1, "2", "0", std::nullopt),
    Row(8, 26, 2, "4", "[NN]Abc@d#E", "abc@e"),
    Row(9, 26, 2, "3", "a\\@b@c", "a\\@b@c"),
    Row(10, 26, 2, "2", "[YY]A b@c", "Ab@C"),
    Row(11, 28, 2, "3", "A@B@C", "A@C@B"),
    Row(12, 2, 2, "10", "100,200,10,1", std::nullopt),
    Row(13, 3, 2, "10", "100,200,10,1,0.6", std::nullopt),
    Row(14, 12, 2, "10", "100,200,10,1", std::nullopt),
};

struct TypeName {
  int type;
  const char* name;
};

// Has an entry for each type used in kPaper; the constructor adds them before the questions.
constexpr TypeName kTypes[] = {{1, "单项选择题"}, {11, "多项选择题"}, {27, "是非题"},
                               {26, "填空题"},    {28, "有序题"},     {2, "英文打字"},
                               {3, "中文打字"},   {12, "打字"}};

// The paper's scores as the examinee earned them, deciphered.
struct Outcome {
  // Keyed by question number, so the order in which the rows are read back doesn't matter.
  std::map<int, std::string> scores;
  float level1 = 0, level2 = 0;
  // Compares the scores and both level totals exactly, so a difference in the totals alone also
  // fails a test.
  bool operator==(const Outcome&) const = default;
};

// The grading pass needs an operation grader, but this paper has no such questions, so a call to
// it is a failure.
class NoOperations : public OperationGrader {
 public:
  void GradeOperationType(const GradingContext&, std::int16_t type, const std::string&,
                          const std::string&) override {
    ADD_FAILURE() << "no operation type on this paper, got " << type;
  }
};

class SilentProgress : public ProgressObserver {
 public:
  void ShowProgress(const std::string&) override {}
};

// One paper on its own grading database. Grade can be called repeatedly and works on the rows as
// the previous call left them.
class WholePaper {
 public:
  explicit WholePaper(bool enciphered)
      : paper_({.scores_enciphered = enciphered,
                .answers_enciphered = enciphered,
                .more_choice_rule = 2}) {  // proportional scoring of several correct options
    for (const TypeName& t : kTypes) paper_.AddType(t.type, t.name);
    for (const gradingdb::PaperQuestion& q : kPaper) paper_.AddQuestion(q);
    const std::string& examinee = paper_.run().context.examinee_folder;
    // With the conventions in kPaper these counts give 10, 7 and 9. The 175 for type 2 misses 25
    // characters (9.7, rounded), 121 of 200 passes the 0.6 ratio (6.05, so 6 + 1), and type 12
    // loses its last point after scaling (8.8, rounded).
    EXPECT_TRUE(paper_.platform().WriteFile(examinee + "engl000.log", "175,12\r\n"));
    EXPECT_TRUE(paper_.platform().WriteFile(examinee + "chin000.log", "121\r\n"));
    EXPECT_TRUE(paper_.platform().WriteFile(examinee + "type000.log", "175\r\n"));
  }

  // Runs the pass, copies the scores to the score sheet, takes the level totals and then reads
  // each stored score back.
  Outcome Grade() {
    NoOperations operations;
    SilentProgress progress;
    GradingPass(paper_.grading(), operations, progress, "");
    EXPECT_TRUE(CopyScoresToScoreSheet(paper_.grading(), paper_.run().context.admission_no));
    Outcome outcome;
    MissingLevels missing;
    outcome.level1 = LevelTotal(paper_.grading(), 1, missing);
    outcome.level2 = LevelTotal(paper_.grading(), 2, missing);
    auto rows = paper_.grading_db().OpenRecordset("select * from tbl_AnalysisPaper");
    for (; !rows->Eof(); rows->MoveNext()) {
      const int number = rows->Get("I_QuestionNo").ToInt32();
      const db::Value& stored = rows->Get("S_GetScore");
      EXPECT_FALSE(stored.IsNull()) << "question " << number << " not graded";
      // The failure is already recorded, and a Null has no text to check or decipher.
      if (stored.IsNull()) continue;
      if (IsGroupEnciphered(paper_.grading(), group::kScore)) {
        EXPECT_FALSE(textnum::IsNumeric(stored.ToText())) << number;
      }
      // Deciphers when the score group is enciphered, so outcomes of plain and enciphered papers
      // can be compared directly.
      outcome.scores[number] = ReadScoreField(paper_.grading(), *rows, "S_GetScore");
    }
    return outcome;
  }

  std::string Log() const { return paper_.Log(); }

 private:
  testing::GradingFixture paper_;
};

// The second call starts with the first call's scores already in the rows, so equality shows that
// they don't feed into the new result.
TEST(WholePaper, GradingTwiceGivesTheSameScores) {
  WholePaper paper(false);
  const Outcome first = paper.Grade();
  const Outcome second = paper.Grade();
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.scores.size(), std::size(kPaper));
  EXPECT_EQ(paper.Log(), "");
  // A few anchors: proportional choice, true/false, typing by both rules.
  EXPECT_EQ(first.scores.at(1), "1");
  EXPECT_EQ(first.scores.at(6), "2");
  // The convention is "0" and there is no answer: a missing answer must not count as a matching 0.
  EXPECT_EQ(first.scores.at(7), "0");
  EXPECT_EQ(first.scores.at(12), "10");
  EXPECT_EQ(first.scores.at(13), "7");
  EXPECT_EQ(first.scores.at(14), "9");
}

TEST(WholePaper, EncipheredFieldsGiveTheSameScoresAsPlain) {
  WholePaper plain(false);
  WholePaper enciphered(true);
  const Outcome expected = plain.Grade();
  // Graded twice, because the second call finds enciphered scores already stored in the rows.
  EXPECT_EQ(enciphered.Grade(), expected);
  EXPECT_EQ(enciphered.Grade(), expected);
  EXPECT_EQ(enciphered.Log(), "");
}

}  // namespace
}  // namespace pingfen::engine
