/*
 * Checks the look-up by question number against a temporary database holding choice, fill-in,
 * internet, Word and programming questions. Each case pairs a level with a question, so one set of
 * rows serves all levels.
 */
#include "engine/operation_type_name.h"

#include <gtest/gtest.h>

#include "dbengine/testing/test_db.h"
#include "gradingdb/shell_tables.h"

namespace pingfen::engine {
namespace {

class TypeDisplayNameTest : public ::testing::Test {
 protected:
  TypeDisplayNameTest() : db_(db::Database::Create(folder_.Sub("analysis.mdb"))) {
    gradingdb::CreateGradingTables(*db_);
    db_->Execute(
        "insert into tbl_QuestionType (I_TypeID, C_TestStyle) values (1, '单选'), (26, '填空'), "
        "(7, '网页'), (30, 'Word操作'), (44, '程序')");
    // Questions 4 to 6 and 7 to 9 run through parts 1 to 3. Question 10 (part 9) and question 11
    // (Null part) must fall back to the style name.
    db_->Execute(
        "insert into tbl_Account (I_QuestionNo, I_TypeID, I_Distin, I_Difficult) values "
        "(1, 1, 1, 1), (2, 26, 1, 1), (3, 7, 1, 1), (4, 30, 1, 1), (5, 30, 2, 1), (6, 30, 3, 1), "
        "(7, 44, 1, 1), (8, 44, 2, 1), (9, 44, 3, 1), (10, 30, 9, 1), (11, 30, NULL, 1)");
  }

  // Declared before db_, which is created inside this folder and has to be destroyed first.
  platform::testing::ScopedTempFolder folder_;
  std::unique_ptr<db::Database> db_;
};

TEST_F(TypeDisplayNameTest, NameByLevelTypeAndPart) {
  const struct {
    int level;
    int question;
    const char* expected;
  } cases[] = {
      {0, 4, ""},          {1, 1, "选择题"},   {2, 2, "填空题"},   {1, 3, "上网题"},
      {1, 4, "Word操作"},  {2, 4, "基本操作"}, {2, 5, "简单应用"}, {2, 6, "综合应用"},
      {2, 7, "程序填空"},  {2, 8, "程序修改"}, {2, 9, "程序设计"}, {2, 10, "Word操作"},
      {2, 11, "Word操作"}, {3, 4, "程序设计"}, {4, 4, "程序设计"}, {5, 4, "Word操作"},
      {1, 99, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TypeDisplayName(c.level, c.question, *db_), c.expected)
        << "level " << c.level << " question " << c.question;
  }
}

TEST_F(TypeDisplayNameTest, MissingTableGivesEmptyName) {
  db_->Execute("drop table tbl_Account");
  // The look-up catches the failed query, so an empty name comes back, not an exception.
  EXPECT_EQ(TypeDisplayName(1, 4, *db_), "");
}

}  // namespace
}  // namespace pingfen::engine
