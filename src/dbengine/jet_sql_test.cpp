/*
 * Checks the Jet-to-SQLite translation as plain text; no database is opened. One table pairs a Jet
 * statement with the exact SQLite text expected, and separate tests look at what the translation
 * returns beside that text: the make-table target, the external files and the row-id select. The
 * comparisons are exact, so a change in the spacing, quoting or letter case of the output fails
 * here even when SQLite would accept it.
 */
#include "dbengine/jet_sql.h"

#include <gtest/gtest.h>

#include "textnum/error.h"

namespace pingfen::db {
namespace {

struct TranslationCase {
  const char* jet;
  const char* sqlite;
};

class JetTranslationTest : public ::testing::TestWithParam<TranslationCase> {};

// Only the sql member is compared; the other members are covered by the tests further down.
TEST_P(JetTranslationTest, Translates) {
  EXPECT_EQ(TranslateJetSql(GetParam().jet).sql, GetParam().sqlite);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, JetTranslationTest,
    ::testing::Values(
        TranslationCase{"tbl_Account", "select * from \"tbl_Account\""},
        TranslationCase{"delete * from tbl_x where a=1", "delete from tbl_x where a=1"},
        TranslationCase{"delete tbl_x.* from tbl_x", "delete from tbl_x"},
        TranslationCase{"select * from t where isnull(o_aimcont)=false",
                        "select * from t where (-((o_aimcont) IS NULL))=0"},
        TranslationCase{"select * from t where isnull(f(a, (b)))=True",
                        "select * from t where (-((f(a, (b))) IS NULL))=-1"},
        TranslationCase{"select [my]]name] from [t 1]", "select \"my]name\" from \"t 1\""},
        TranslationCase{"select * from t where d=#5/1/2024#",
                        "select * from t where d='2024-05-01' COLLATE NOCASE"},
        TranslationCase{"select a & 'x' from t", "select a || 'x' from t"},
        TranslationCase{"select * from t where c<>?", "select * from t where c<>? COLLATE NOCASE"},
        TranslationCase{"select * from t where name='it''s'",
                        "select * from t where name='it''s' COLLATE NOCASE"},
        TranslationCase{"select * from t where x in (1,2) and y in (select y from u)",
                        "select * from t where x in (1,2) and y in (select y from u)"}));

TEST(JetTranslationTest, MakeTableAndExternalFiles) {
  // The target leaves the text altogether: "into ls_title" turns into make_table, and sql keeps
  // just the select that fills it.
  JetTranslation t = TranslateJetSql("select * into ls_title from tbl_title order by i_questionno");
  EXPECT_EQ(t.make_table, "\"ls_title\"");
  EXPECT_EQ(t.sql, "select * from tbl_title order by i_questionno");

  // The doubled quote in the path comes back single, and the schema prefix lands on the table
  // read, not on the one inserted into.
  t = TranslateJetSql("insert into [code] select * from [code] in 'C:\\a''b\\ufdata.mdb'");
  ASSERT_EQ(t.external_paths, std::vector<std::string>{"C:\\a'b\\ufdata.mdb"});
  EXPECT_EQ(t.sql, "insert into \"code\" select * from pingfen_ext1.\"code\"");
  EXPECT_TRUE(t.rowid_sql.empty());

  // Source and target share a name here: only the source moves to the external schema, the target
  // stays local.
  t = TranslateJetSql("select * into [x] from [x] in 'p.mdb'");
  EXPECT_EQ(t.make_table, "\"x\"");
  EXPECT_EQ(t.sql, "select * from pingfen_ext1.\"x\"");
}

TEST(JetTranslationTest, OnlySingleTableSelectsAreEditable) {
  struct {
    const char* sql;
    bool editable;
  } cases[] = {
      {"select * from tbl_analysispaper where i_typeid=1", true},
      {"select S_Score from tbl_AnalysisPaper TA order by I_QuestionNo", true},
      {"select * from t as a where a.x=1", true},
      {"Select TA.*,TC.I_Distin From Tbl_AnalysisPaper TA,Tbl_Account TC", false},
      {"select * from a left join b on a.x=b.x", false},
      {"select count(*) as n from t", false},
      {"select distinct I_TypeID from t", false},
      {"select I_TypeID from t group by I_TypeID", false},
      {"delete * from t", false},
      {"select * from t where x in (select x from u group by x)", true},
      {"select (count(*)) from t", false},
  };
  // The SQL is printed on failure because all cases share this one check.
  for (const auto& c : cases) {
    JetTranslation t = TranslateJetSql(c.sql);
    EXPECT_EQ(!t.rowid_sql.empty(), c.editable) << c.sql;
  }
  // The row id is qualified by the alias the statement uses, while update_table names the real
  // table, since an UPDATE knows nothing of the alias.
  JetTranslation t = TranslateJetSql("select * from tbl_x t where t.a=1");
  EXPECT_EQ(t.rowid_sql, "select \"t\".rowid AS pingfen_rowid_, * from tbl_x t where t.a=1");
  EXPECT_EQ(t.update_table, "\"tbl_x\"");
}

// Covers an open text, an open bracketed name and an open date.
TEST(JetTranslationTest, UnterminatedLiteralIsASyntaxError) {
  for (const char* sql : {"select * from t where a='x", "select [a from t", "select #1/1/2024"}) {
    try {
      TranslateJetSql(sql);
      // Reached only when nothing was thrown, which must count as a failure.
      ADD_FAILURE() << sql;
    } catch (const textnum::Error& e) {
      EXPECT_EQ(e.number(), 3075) << sql;
    }
  }
}

}  // namespace
}  // namespace pingfen::db
