/*
 * Runs the shuffle helpers by themselves, then WorkingCopies against database files created afresh
 * for each test in a temporary folder. The fixture fills a question bank and a grading database; a
 * test lets Prepare or NumberGroup write the ls_ copies and reads them back by SQL or through the
 * lookup methods. Identity numbering makes exact values predictable, while the tests with a seeded
 * generator check properties that hold for whatever order was drawn. Several tests alter the
 * databases first, to stand for an interrupted run, odd stored values or a file that cannot be
 * written.
 */
#include "gradingdb/working_copies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "dbengine/testing/test_db.h"
#include "gradingdb/shell_tables.h"

namespace pingfen::gradingdb {
namespace {

// The engine sits behind a shared_ptr because std::function copies its target: copies of the
// source then go on along one sequence instead of each replaying it from the start. Equal seeds
// give equal sequences, so a failure can be repeated.
UniformSource Seeded(unsigned seed) {
  auto engine = std::make_shared<std::mt19937>(seed);
  return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

TEST(ShuffleHelpersTest, StrOrderSortsByCharacterCode) {
  EXPECT_EQ(str_order("DBCA"), "ABCD");
  EXPECT_EQ(str_order(""), "");
  EXPECT_EQ(str_order("ba乙甲"), "ab乙甲");  // 乙 U+4E59 < 甲 U+7532
}

TEST(ShuffleHelpersTest, RemoveCharAtCountsCharactersFromOne) {
  std::string text = "A甲C";
  RemoveCharAt(text, 2);
  EXPECT_EQ(text, "AC");
  RemoveCharAt(text, 3);  // out of range: unchanged
  EXPECT_EQ(text, "AC");
  RemoveCharAt(text, 1);
  EXPECT_EQ(text, "C");
}

TEST(ShuffleHelpersTest, ShuffleLettersAndRndintArrPermute) {
  // Twenty seeds stand for many different orders; sorting the result back shows that nothing was
  // lost or doubled, whichever order came out.
  for (unsigned seed = 0; seed < 20; ++seed) {
    std::string shuffled = ShuffleLetters("ABCDE", Seeded(seed));
    EXPECT_EQ(str_order(shuffled), "ABCDE");
    std::vector<std::int32_t> list = {5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(RndintArr(list, Seeded(seed)));
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<std::int32_t>{5, 6, 7, 8, 9, 10}));
  }
  // Draws at the very top of [0, 1) stay inside the list.
  std::vector<std::int32_t> list = {1, 2, 3};
  ASSERT_TRUE(RndintArr(list, [] { return 0.9999999999999999; }));
  // BA is the result when the top draw picks the last letter still left: B first, then A.
  EXPECT_EQ(ShuffleLetters("AB", [] { return 0.9999999999999999; }), "BA");
  // A list of one has no rest to swap with and an empty one has no elements; both must count as
  // success, since false would stop a numbering run.
  std::vector<std::int32_t> one = {4};
  ASSERT_TRUE(RndintArr(one, [] { return 0.5; }));
  EXPECT_EQ(one, std::vector<std::int32_t>{4});
  std::vector<std::int32_t> none;
  EXPECT_TRUE(RndintArr(none, [] { return 0.5; }));
}

// Questions 11 to 14 are type 1 at level 1, question 21 is type 1 at level 2 and question 31 is
// type 26 at level 1. Identity numbering ignores the level and so sees two groups, 11 to 14 with
// 21, and 31; shuffling sees three.
class WorkingCopiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bank_ = db::Database::Create(folder_.Sub("pbase.mdb"));
    CreateQuestionBankTables(*bank_);
    for (const char* row : {"(11, 'q11', 1, 1)", "(12, 'q12', 1, 1)", "(13, 'q13', 1, 1)",
                            "(14, 'q14', 1, 1)", "(21, 'q21', 1, 2)", "(31, 'q31', 26, 1)"}) {
      bank_->Execute(std::string("insert into tbl_Title values ") + row);
    }
    // The letters go in as D B A C, so that stored order and ascending order differ and a test can
    // tell which one it got. Question 31 gets no options, which covers a group without letters.
    for (int q : {11, 12, 13, 14, 21}) {
      for (const char* letter : {"D", "B", "A", "C"}) {
        bank_->Execute("insert into tbl_ChoiceVice values (?, ?, 'option')",
                       {db::Value(q), db::Value(letter)});
      }
    }
    paper_ = db::Database::Create(folder_.Sub("analysis.mdb"));
    CreateGradingTables(*paper_);
    for (int q : {11, 12, 13, 14, 21, 31}) {
      paper_->Execute(
          "insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_Score) values (?, ?, '2')",
          {db::Value(q), db::Value(q == 31 ? 26 : 1)});
    }
  }

  // Column pairs of a query, keyed by the first column.
  std::multimap<std::int32_t, std::string> Pairs(db::Database& db, const std::string& sql) {
    // A multimap keeps rows with the same number apart, and its key order makes two results
    // comparable even when the tables return their rows in different orders.
    std::multimap<std::int32_t, std::string> out;
    for (auto rs = db.OpenRecordset(sql); !rs->Eof(); rs->MoveNext()) {
      out.emplace(rs->Get(rs->FieldNames()[0]).ToInt32(), rs->Get(rs->FieldNames()[1]).ToText());
    }
    return out;
  }

  // Members are destroyed in reverse order, so both databases go before the folder that holds
  // their files; keep the folder declared first.
  platform::testing::ScopedTempFolder folder_;
  std::unique_ptr<db::Database> bank_;
  std::unique_ptr<db::Database> paper_;
};

TEST_F(WorkingCopiesTest, FreshDatabasesGetIdentityCopies) {
  WorkingCopies copies(*bank_, *paper_, /*identity_numbering=*/true);
  EXPECT_FALSE(copies.CopiesReady(1, 1));
  copies.Prepare();

  EXPECT_TRUE(bank_->HasTable("ls_title"));
  EXPECT_TRUE(bank_->HasTable("ls_choicevice"));
  EXPECT_TRUE(paper_->HasTable("ls_analysispaper"));
  for (auto [sql, db] : {std::pair{"select i_questionno, i_newno from ls_title", bank_.get()},
                         {"select i_questionno, i_newno from ls_analysispaper", paper_.get()}}) {
    auto rows = Pairs(*db, sql);
    EXPECT_EQ(rows.size(), 6u);
    for (auto& [number, new_number] : rows) EXPECT_EQ(std::to_string(number), new_number) << sql;
  }
  auto rs = bank_->OpenRecordset("select * from ls_choicevice");
  EXPECT_EQ(rs->FieldNames().back(), "c_newanswer");
  for (; !rs->Eof(); rs->MoveNext()) {
    EXPECT_EQ(rs->Get("c_newanswer").ToText(), rs->Get("c_choiceanswer").ToText());
  }
  EXPECT_TRUE(copies.CopiesReady(1, 1));
  // No question has level 2 with type 26. The group still counts as ready because identity
  // numbering leaves the level out of the condition and finds question 31.
  EXPECT_TRUE(copies.CopiesReady(2, 26));
}

// The identity numbering is written by whole-table statements when the
// stored numbers and letters allow it and row by row otherwise; either way
// the copies must hold what the row-by-row numbering writes.
TEST_F(WorkingCopiesTest, IdentityNumberingWritesWhatTheRowWalkWrites) {
  // Each case changes one source table, runs Prepare and compares a single joined text. Where a
  // row may stay without a value, ifnull shows it as '-', so its position remains visible.
  struct Case {
    const char* what;
    const char* bank_change;   // on the question bank, before the copies exist
    const char* paper_change;  // on the grading database
    bool in_bank;              // the result query runs on the question bank
    const char* result;        // one text: group_concat of the rows asked for
    const char* expected;
  };
  // The two-letter cases turn on a text search in the sorted letters. With BD, B, A, C these are
  // ABBCD, which does not contain BD, so the option stays Null. With CD, B, A, C they are ABCCD,
  // which contains CD, and the option gets the letter at that place, C. The other results follow
  // the stored order D B A C.
  const Case cases[] = {
      {"plain letters", "", "", true,
       "select group_concat(c_newanswer, '') from ls_choicevice where i_questionno=11", "DBAC"},
      {"a two-letter option not in the sorted letters",
       "update tbl_ChoiceVice set C_ChoiceAnswer='BD' where I_QuestionNo=11 and "
       "C_ChoiceAnswer='D'",
       "", true,
       "select group_concat(ifnull(c_newanswer, '-'), '') from ls_choicevice where "
       "i_questionno=11",
       "-BAC"},
      {"a two-letter option found in the sorted letters: its first letter",
       "update tbl_ChoiceVice set C_ChoiceAnswer='CD' where I_QuestionNo=11 and "
       "C_ChoiceAnswer='D'",
       "", true,
       "select group_concat(ifnull(c_newanswer, '-'), '') from ls_choicevice where "
       "i_questionno=11",
       "CBAC"},
      {"empty and Null letters stay Null",
       "update tbl_ChoiceVice set C_ChoiceAnswer=case C_ChoiceAnswer when 'D' then null "
       "when 'B' then '' else C_ChoiceAnswer end where I_QuestionNo=12",
       "", true,
       "select group_concat(ifnull(c_newanswer, '-'), '') from ls_choicevice where "
       "i_questionno=12",
       "--AC"},
      {"an option whose question number is stored as text",
       "update tbl_ChoiceVice set I_QuestionNo='13' where I_QuestionNo=13", "", true,
       "select group_concat(c_newanswer, '') from ls_choicevice where i_questionno='13'", "DBAC"},
      {"a paper row whose question number is stored as text", "",
       "update tbl_AnalysisPaper set I_QuestionNo='12' where I_QuestionNo=12", false,
       "select group_concat(i_newno) from ls_analysispaper where i_questionno='12'", "12"},
      {"only the first paper row of a number", "",
       "insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_Score) values (14, 1, '2')", false,
       "select group_concat(ifnull(i_newno, '-')) from ls_analysispaper where i_questionno=14",
       "14,-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both databases must be released before their files are removed, since an open file may
    // refuse deletion. SetUp then runs again by hand, because the framework calls it once per test
    // and not once per case.
    bank_.reset();
    paper_.reset();
    std::filesystem::remove(folder_.Sub("pbase.mdb"));
    std::filesystem::remove(folder_.Sub("analysis.mdb"));
    SetUp();
    if (*c.bank_change) bank_->Execute(c.bank_change);
    if (*c.paper_change) paper_->Execute(c.paper_change);
    WorkingCopies(*bank_, *paper_, true).Prepare();
    db::Database& db = c.in_bank ? *bank_ : *paper_;
    EXPECT_EQ(db.QueryScalar(c.result, {})->ToText(), c.expected);
    // No case touches the titles, so each title must still end up with its own number, whichever
    // way the options or paper rows had to be written.
    EXPECT_EQ(bank_
                  ->QueryScalar("select count(*) from ls_title where i_newno is null "
                                "or i_newno<>i_questionno",
                                {})
                  ->ToInt64(),
              0);
  }
}

TEST_F(WorkingCopiesTest, SecondRunChangesNothing) {
  WorkingCopies(*bank_, *paper_, true).Prepare();
  // Mark a numbered row: a renumbering would overwrite it.
  bank_->Execute("update ls_title set i_newno=99 where i_questionno=11");
  WorkingCopies second(*bank_, *paper_, true);
  second.Prepare();
  // Asking for the table would read in a group numbered by statements, so an empty one shows that
  // the second run numbered no group at all.
  EXPECT_TRUE(second.ShuffleTable().empty());
  EXPECT_EQ(Pairs(*bank_, "select i_questionno, i_newno from ls_title where i_questionno=11")
                .begin()
                ->second,
            "99");
}

TEST_F(WorkingCopiesTest, ShuffledNumbersAndLettersArePermutations) {
  WorkingCopies copies(*bank_, *paper_, /*identity_numbering=*/false, Seeded(7));
  copies.Prepare();

  // Shuffling stays inside one type and level, so only the rows of that group can be expected to
  // hold 11 to 14 between them.
  auto title = Pairs(*bank_,
                     "select i_questionno, i_newno from ls_title where i_distin=1 and "
                     "i_typeid=1");
  std::vector<std::string> new_numbers;
  for (auto& [number, new_number] : title) new_numbers.push_back(new_number);
  // The numbers are sorted as text, which matches their numeric order only because all of them
  // have two digits.
  std::sort(new_numbers.begin(), new_numbers.end());
  EXPECT_EQ(new_numbers, (std::vector<std::string>{"11", "12", "13", "14"}));
  // The group of one question keeps its own number.
  EXPECT_EQ(Pairs(*bank_, "select i_questionno, i_newno from ls_title where i_questionno=21")
                .begin()
                ->second,
            "21");
  // The paper copy carries the same new numbers.
  EXPECT_EQ(Pairs(*paper_, "select i_questionno, i_newno from ls_analysispaper"),
            Pairs(*bank_, "select i_questionno, i_newno from ls_title"));

  // Question 31 is left out because it has no options. For the others the new letters, joined in
  // row order, must sort back to ABCD: each letter is given out exactly once within its question.
  for (int q : {11, 12, 13, 14, 21}) {
    std::string letters;
    for (auto rs = bank_->Query("select * from ls_choicevice where i_questionno=?", {db::Value(q)});
         !rs->Eof(); rs->MoveNext()) {
      letters += rs->Get("c_newanswer").ToText();
    }
    EXPECT_EQ(str_order(letters), "ABCD") << q;
  }
}

TEST_F(WorkingCopiesTest, LookupsOfTheLastGroup) {
  WorkingCopies copies(*bank_, *paper_, true);
  copies.NumberGroup(1, 1);
  // Five records, not four: under identity numbering the group is type 1 at both levels, so
  // question 21 belongs to it.
  ASSERT_EQ(copies.ShuffleTable().size(), 5u);
  EXPECT_EQ(copies.ShuffleTable()[0].answers, "ABCD");
  EXPECT_EQ(copies.GetNoValue(12, true), db::Value(12));
  EXPECT_EQ(copies.GetNoValue(12, false), db::Value(12));
  EXPECT_TRUE(copies.GetNoValue(99, true).IsNull());
  EXPECT_EQ(copies.GetAnswerValue(12, "C", true), db::Value("C"));
  // Unknown letters, the empty letter and unknown questions all give Null instead of an error, so
  // callers have to test for it.
  EXPECT_TRUE(copies.GetAnswerValue(12, "E", true).IsNull());
  EXPECT_TRUE(copies.GetAnswerValue(12, "", true).IsNull());
  EXPECT_TRUE(copies.GetAnswerValue(99, "A", true).IsNull());
}

TEST_F(WorkingCopiesTest, ShuffledLookupsGoBothWays) {
  WorkingCopies copies(*bank_, *paper_, false, Seeded(3));
  copies.NumberGroup(1, 1);
  for (const ShuffleRecord& record : copies.ShuffleTable()) {
    // The inner call goes from question to new number and the outer one back again; landing on the
    // same question shows that the two directions are inverse.
    EXPECT_EQ(copies.GetNoValue(copies.GetNoValue(record.question_no, true).ToInt32(), false),
              db::Value(record.question_no));
    for (const char* letter : {"A", "B", "C", "D"}) {
      // The same round trip for letters. Both calls take the stored question number, not the new
      // one, even when the letter passed in is a new one.
      db::Value shuffled = copies.GetAnswerValue(record.question_no, letter, true);
      EXPECT_EQ(copies.GetAnswerValue(record.question_no, shuffled.ToText(), false),
                db::Value(letter));
    }
  }
}

TEST_F(WorkingCopiesTest, CopiesWithoutTheirExtraFieldAreCompleted) {
  // A run that ended between copying and appending the fields.
  bank_->Execute("select * into ls_title from tbl_title");
  bank_->Execute("select * into ls_choicevice from tbl_choicevice");
  paper_->Execute("select * into ls_analysispaper from tbl_analysispaper");
  WorkingCopies copies(*bank_, *paper_, true);
  // The tables exist, but without i_newno and c_newanswer they do not count as ready. Prepare can
  // complete them because a failed attempt to create an existing copy is ignored and the fields
  // are still appended.
  EXPECT_FALSE(copies.CopiesReady(1, 1));
  copies.Prepare();
  EXPECT_TRUE(copies.CopiesReady(1, 1));
  EXPECT_TRUE(db::HasField(*paper_, "ls_analysispaper", "i_newno"));
}

TEST_F(WorkingCopiesTest, CopyThatCannotBeWrittenStopsTheRunWithItsReason) {
  // Not "table ls_analysispaper not found" when numbering the group later.
  paper_->Close();
  paper_ = db::Database::Open(folder_.Sub("analysis.mdb"), {.read_only = true});
  WorkingCopies copies(*bank_, *paper_, true);
  try {
    copies.Prepare();
    FAIL() << "numbering went on";
  } catch (const textnum::Error& error) {
    EXPECT_EQ(error.number(), textnum::err::kReadOnly) << error.description();
  }
  // The question bank is writable here, so the absence of ls_title shows that a refusal by the
  // grading database also keeps copies out of the bank.
  EXPECT_FALSE(bank_->HasTable("ls_title"));  // both files keep what they had
  EXPECT_FALSE(paper_->HasTable("ls_analysispaper"));
}

TEST_F(WorkingCopiesTest, FailingPermutationStopsTheRunWithAnError) {
  bank_->Execute("delete * from tbl_ChoiceVice");  // no letters: the first draw is RndintArr's
  // Numbering must not be the identity, or nothing would be drawn. The runtime_error thrown by the
  // source must not reach the caller as it is; it has to arrive as the numbered error checked
  // below.
  WorkingCopies copies(*bank_, *paper_, false, []() -> double { throw std::runtime_error("rng"); });
  try {
    copies.NumberGroup(1, 1);
    FAIL() << "numbering went on";
  } catch (const textnum::Error& error) {
    EXPECT_EQ(error.number(), textnum::err::kInternalError);
  }
}

}  // namespace
}  // namespace pingfen::gradingdb
