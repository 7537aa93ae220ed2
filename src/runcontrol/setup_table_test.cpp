#include "runcontrol/setup_table.h"

#include <gtest/gtest.h>

#include "runcontrol/testing/main_fixture.h"

namespace pingfen::runcontrol {
namespace {

class SetupTableTest : public testing::MainFixture {
 protected:
  // Written with forward slashes, so the path test also covers turning the backslashes of
  // "\\sysdata\\info.mdb" into native ones.
  std::string InfoPath() const { return exam_ + "/sysdata/info.mdb"; }
  void MakeSetup(std::initializer_list<const char*> rows) {
    auto database = db::Database::Create(InfoPath());
    database->Execute("create table tbl_setup (C_FLDNAME text, C_FLDVALUE text)");
    for (const char* row : rows) database->Execute(row);
    database->Close();
  }
};

TEST_F(SetupTableTest, PathIsBesideTheProgramFolder) {
  EXPECT_EQ(SetupDatabasePath(platform_, settings_), InfoPath());
}

TEST_F(SetupTableTest, ShowPingTimeAndBaseScore) {
  struct Case {
    std::initializer_list<const char*> rows;
    float base;
    int seconds;
  } cases[] = {
      {{"insert into tbl_setup values ('ShowPingTime', '45')"}, 0, 45},
      {{"insert into tbl_setup values ('showpingtime', '1.6')"}, 0, 2},
      {{"insert into tbl_setup values ('BASESCORE', '10.5')"}, 10.5f, 0},
      {{"insert into tbl_setup values ('basescore', 'ten')"}, 0, 0},
      {{"insert into tbl_setup values ('basescore', '5')",
        "insert into tbl_setup values ('basescore', null)",
        "insert into tbl_setup values ('other', '7')"},
       5,
       0},
      {{"insert into tbl_setup values ('basescore', '5')",
        "insert into tbl_setup values ('basescore', '8')"},
       8,
       0},
  };
  for (const auto& c : cases) {
    // Ignoring errors on purpose: a fresh start; absent after the first case.
    (void)platform_.RemoveFile(InfoPath());
    MakeSetup(c.rows);
    session_.context.base_score = 99;
    session_.context.show_score_seconds = 0;
    ReadSetupTable(platform_, settings_, session_.context);
    EXPECT_EQ(session_.context.base_score, c.base) << *c.rows.begin();
    EXPECT_EQ(session_.context.show_score_seconds, c.seconds) << *c.rows.begin();
  }
}

TEST_F(SetupTableTest, MissingDatabaseKeepsDefaults) {
  session_.context.base_score = 3;
  ReadSetupTable(platform_, settings_, session_.context);
  EXPECT_EQ(session_.context.base_score, 0);
  ReadSetupBaseScore(platform_, settings_, session_.context);
  EXPECT_EQ(session_.context.base_score, 0);
}

TEST_F(SetupTableTest, ManualRunTakesTheFirstBaseScoreRow) {
  MakeSetup({"insert into tbl_setup values ('showpingtime', '30')",
             "insert into tbl_setup values ('BaseScore', '4')",
             "insert into tbl_setup values ('basescore', '9')"});
  ReadSetupBaseScore(platform_, settings_, session_.context);
  EXPECT_EQ(session_.context.base_score, 4);
  EXPECT_EQ(session_.context.show_score_seconds, 0);
}

TEST_F(SetupTableTest, OverflowingDisplayTimeIsAnError) {
  MakeSetup({"insert into tbl_setup values ('showpingtime', '40000')"});
  EXPECT_THROW(ReadSetupTable(platform_, settings_, session_.context), textnum::Error);
}

}  // namespace
}  // namespace pingfen::runcontrol
