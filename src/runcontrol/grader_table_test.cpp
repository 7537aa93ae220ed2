/*
 * Checks the loading of the grader table from databases built in the program folder, and the flag
 * lookup on the loaded list. The list is kept in session_.grader_table and assigned anew by each
 * load, so entries from before must disappear.
 */
#include "runcontrol/grader_table.h"

#include <gtest/gtest.h>

#include "runcontrol/testing/main_fixture.h"

namespace pingfen::runcontrol {
namespace {

class GraderTableTest : public testing::MainFixture {};

TEST_F(GraderTableTest, LoadsRowsInOrderAndMatchesFlagsWithoutCase) {
  // The rows hold the special cases: a flag repeated in other letter case, a Null program and a
  // Null flag.
  MakeDatabase(program_ + "/torvex.mdb",
               {"create table tbl_pinginfo (c_pingflag text, c_pingexe text)",
                "insert into tbl_pinginfo values ('WORD', 'wordping.exe')",
                "insert into tbl_pinginfo values ('excel', null)",
                "insert into tbl_pinginfo values ('word', 'second.exe')",
                "insert into tbl_pinginfo values (null, 'noflag.exe')"});
  session_.grader_table.push_back({"stale", "stale.exe"});
  session_.grader_table = LoadGraderTable(platform_, settings_);
  // ASSERT stops the test here on a wrong size, since the indexes below would run past the end.
  ASSERT_EQ(session_.grader_table.size(), 4u);
  EXPECT_EQ(session_.grader_table[1].flag, "excel");
  EXPECT_EQ(session_.grader_table[1].program, "");
  EXPECT_EQ(session_.grader_table[3].flag, "");
  // The fourth statement's row has exactly this spelling, yet the earlier WORD row must win.
  EXPECT_EQ(FindGrader(session_.grader_table, "word"), "wordping.exe");
  EXPECT_EQ(FindGrader(session_.grader_table, "Word"), "wordping.exe");
  EXPECT_EQ(FindGrader(session_.grader_table, "stale"), "");
  EXPECT_EQ(FindGrader(session_.grader_table, "ppt"), "");
}

// Goes through three states of the file: absent, a database without tbl_pinginfo, and bytes that
// are no database. The first returns before anything is opened; the other two fail before a row is
// read, and no error may reach the test.
TEST_F(GraderTableTest, MissingOrBrokenDatabaseGivesAnEmptyList) {
  session_.grader_table.push_back({"stale", "stale.exe"});
  session_.grader_table = LoadGraderTable(platform_, settings_);
  EXPECT_TRUE(session_.grader_table.empty());
  MakeDatabase(program_ + "/torvex.mdb", {"create table other (x text)"});
  session_.grader_table = LoadGraderTable(platform_, settings_);
  EXPECT_TRUE(session_.grader_table.empty());
  ASSERT_TRUE(platform_.WriteFile(program_ + "/torvex.mdb", "not a database"));
  session_.grader_table = LoadGraderTable(platform_, settings_);
  EXPECT_TRUE(session_.grader_table.empty());
}

}  // namespace
}  // namespace pingfen::runcontrol
