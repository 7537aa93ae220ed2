/*
 * Runs the engine against real SQLite files in temporary folders and checks the rows it gives, the
 * error numbers it throws and what it leaves on disk. Many tests start from one small exam
 * database that is built anew for every test, so they may change it freely. Expected failures go
 * through ErrorNumberOf and are compared by number, as callers would tell them apart. Where locks
 * or journal modes matter, a raw sqlite3 handle looks at the file the way another program does,
 * and the engine's own view is not taken on trust.
 */
#include "dbengine/database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "dbengine/connection.h"
#include "dbengine/password.h"
#include "dbengine/testing/test_db.h"
#include "textnum/error.h"
#include "textnum/testing/error_number.h"

namespace pingfen::db {
namespace {

using testing::MakeDatabase;

// The rows differ in the ways the tests need. Questions 1 and 3 have a Null S_GetScore and
// question 2 has empty text. Question 2 alone holds binary data, and type 27 has no question,
// which gives the left join an unmatched row. Changing a row here can break expectations in
// several tests.
class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = folder_.Sub("analysis.mdb");
    db_ = MakeDatabase(
        path_,
        {
            "create table tbl_AnalysisPaper (I_QuestionNo INTEGER, I_TypeID INTEGER, S_Score TEXT, "
            "S_GetScore TEXT, M_TopicAns TEXT, O_Aimcont BLOB)",
            "insert into tbl_AnalysisPaper values (1, 1, '2', NULL, 'A', NULL)",
            "insert into tbl_AnalysisPaper values (2, 1, '2', '', 'B', x'0102')",
            "insert into tbl_AnalysisPaper values (3, 26, '4', NULL, 'x', NULL)",
            "create table tbl_Account (I_QuestionNo INTEGER, I_Distin INTEGER, S_GetScore TEXT)",
            "insert into tbl_Account values (1, 1, NULL)",
            "insert into tbl_Account values (3, 2, NULL)",
            "create table tbl_QuestionType (I_TypeID INTEGER, C_TestStyle TEXT)",
            "insert into tbl_QuestionType values (1, '选择题')",
            "insert into tbl_QuestionType values (26, '填空题')",
            "insert into tbl_QuestionType values (27, '是非题')",
        });
  }

  std::string ScalarText(const std::string& sql) {
    auto rs = db_->OpenRecordset(sql);
    return rs->Eof() ? "<none>" : rs->Get(rs->FieldNames().at(0)).ToText();
  }

  // Members are destroyed in reverse order, so db_ closes its file before folder_ goes away. Keep
  // db_ below folder_.
  platform::testing::ScopedTempFolder folder_;
  std::string path_;
  std::unique_ptr<Database> db_;
};

TEST(DatabaseOpenTest, MissingFileFailsWithoutCreatingIt) {
  platform::testing::ScopedTempFolder folder;
  std::string path = folder.Sub("none.mdb");
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { Database::Open(path); }),
            textnum::err::kFileNotFoundDb);
  // An SQLite open with the create flag could leave a new file behind even though the call failed,
  // so the number alone is not enough.
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(DatabaseOpenTest, FileThatIsNoDatabaseIsRefused) {
  platform::testing::ScopedTempFolder folder;
  std::string path = folder.Sub("text.mdb");
  // The stream is a temporary, so the text is on disk before the next statement. SQLite does not
  // look at the content while opening; the refusal comes when Open reads the schema.
  std::ofstream(path) << "Standard Jet DB? no, just text that is long enough to be a header......";
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { Database::Open(path); }),
            textnum::err::kUnrecognizedFormat);
  // A folder exists but is not a regular file, so it is refused before SQLite is asked to open it.
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { Database::Open(folder.path()); }),
            textnum::err::kUnrecognizedFormat);
}

TEST(DatabaseOpenTest, CreateRefusesAnExistingFile) {
  platform::testing::ScopedTempFolder folder;
  std::string path = folder.Sub("a.mdb");
  // The returned database is dropped at once and its destructor closes it. The second Create
  // therefore meets a plain existing file, not an open one.
  Database::Create(path);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { Database::Create(path); }),
            textnum::err::kDatabaseExists);
}

TEST(DatabasePasswordTest, WrongPasswordFailsAndRightOneOpens) {
  platform::testing::ScopedTempFolder folder;
  std::string path = folder.Sub("pbase.mdb");
  MakeDatabase(path, {"create table tbl_Title (I_QuestionNo INTEGER)"})->Close();

  // A file without a password opens whatever password is given.
  EXPECT_NO_THROW(Database::Open(path, {.connect = ";pwd=anything"}));

  SetDatabasePassword(path, "", "qdelt823147");
  // Caught by hand because the description is checked along with the number.
  try {
    Database::Open(path, {.connect = ";pwd=wrong"});
    FAIL() << "wrong password accepted";
  } catch (const textnum::Error& e) {
    EXPECT_EQ(e.number(), textnum::err::kNotAValidPassword);
    EXPECT_EQ(e.description(), "不是有效的密码。");
  }
  // Leaving the password out is refused like a wrong one: the default connect text is empty.
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { Database::Open(path); }),
            textnum::err::kNotAValidPassword);
  auto db = Database::Open(path, {.connect = ";pwd=qdelt823147"});
  // The metadata table stays out of sight.
  EXPECT_EQ(db->TableNames(), std::vector<std::string>{"tbl_Title"});
  EXPECT_FALSE(db->HasTable("pingfen_meta"));
  db->Close();

  // The stored check is a salted hash, never the password.
  std::ifstream in(path, std::ios::binary);
  // Read after Close, so the bytes searched are the finished file, with the password row in it.
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes.find("qdelt823147"), std::string::npos);

  // Removing a password needs the old one too, since SetDatabasePassword first opens the file with
  // it.
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { SetDatabasePassword(path, "wrong", ""); }),
            textnum::err::kNotAValidPassword);
  // An empty new password deletes the stored row. Open then finds no hash and asks for nothing.
  SetDatabasePassword(path, "qdelt823147", "");
  EXPECT_NO_THROW(Database::Open(path));
}

// The opening reads end their read transaction: a file held open by this
// process stays free for another process to write (the exam shell, a grader)
// and the handle sees what was written.
TEST(DatabaseOpenTest, AnOpenHandleLeavesTheFileFreeForAnotherWriter) {
  // The password case matters because Open derives the hash after its read transaction has ended;
  // the read-only case opens the handle with other flags.
  struct Case {
    const char* name;
    bool read_only;
    const char* password;
  };
  for (const Case& c : {Case{"read-write", false, ""}, Case{"read-only", true, ""},
                        Case{"with a password", false, "qdelt823147"}}) {
    SCOPED_TRACE(c.name);
    platform::testing::ScopedTempFolder folder;
    const std::string path = folder.Sub("analysis.mdb");
    MakeDatabase(path, {"create table t (n INTEGER)", "insert into t values (1)"})->Close();
    if (*c.password) SetDatabasePassword(path, "", c.password);
    // For the cases without a password this gives ";pwd=" and nothing after it, which a file
    // without a password accepts.
    auto db = Database::Open(
        path, {.read_only = c.read_only, .connect = std::string(";pwd=") + c.password});

    // SQLite applies its locks between connections of one process too, so a second handle can play
    // the other program. "begin immediate" asks for the write lock right away and fails if the
    // engine still holds a conflicting one.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // No busy wait: a lock left held fails at once.
    EXPECT_EQ(sqlite3_exec(other, "begin immediate; insert into t values (2); commit", nullptr,
                           nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other);
    sqlite3_close_v2(other);

    // One row from the setup plus one from the other handle. A count of 1 would mean that the
    // engine's handle was still reading an old state of the file.
    EXPECT_EQ(db->OpenRecordset("select count(*) as n from t")->Get("n").ToInt32(), 2);
    // The writable handles must also be able to write after the other program has done so.
    if (!c.read_only) {
      Transaction transaction(*db);
      db->Execute("insert into t values (3)");
      transaction.Commit();
    }
    db->Close();
  }
}

TEST_F(DatabaseTest, ReadOnlyOpenRefusesWrites) {
  db_->Close();
  // This file uses a rollback journal, so it is opened with SQLite's read-only flag. Files with a
  // write-ahead log take another path, which JournalModeTest covers.
  auto db = Database::Open(path_, {.read_only = true});
  EXPECT_EQ(db->OpenRecordset("tbl_AnalysisPaper")->RecordCount(), 3);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { db->Execute("delete * from tbl_Account"); }),
            textnum::err::kReadOnly);
}

TEST_F(DatabaseTest, WalksRowsWithEofBofAndCounts) {
  // An empty result is at both ends at once. It has no current row, so reading a field and moving
  // on fail with the same number.
  auto empty = db_->OpenRecordset("select * from tbl_AnalysisPaper where I_TypeID=99");
  EXPECT_EQ(empty->RecordCount(), 0);
  EXPECT_TRUE(empty->Eof());
  EXPECT_TRUE(empty->Bof());
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { empty->Get("S_Score"); }),
            textnum::err::kNoCurrentRecord);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { empty->MoveNext(); }),
            textnum::err::kNoCurrentRecord);

  auto rs = db_->OpenRecordset("select * from tbl_AnalysisPaper order by I_QuestionNo asc");
  // Before MoveLast the interface promises no more than "not 0 when there are rows", so the exact
  // count is checked after MoveLast.
  EXPECT_GT(rs->RecordCount(), 0);
  std::vector<std::int16_t> numbers;
  for (; !rs->Eof(); rs->MoveNext()) numbers.push_back(rs->Get("i_questionno").ToInt16());
  EXPECT_EQ(numbers, (std::vector<std::int16_t>{1, 2, 3}));
  // The loop has left the position past the last row, where nothing can be read. MoveLast below
  // brings the record set back to a row.
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { rs->Get("I_QuestionNo"); }),
            textnum::err::kNoCurrentRecord);
  rs->MoveLast();
  EXPECT_EQ(rs->RecordCount(), 3);
  EXPECT_EQ(rs->Get("I_QUESTIONNO").ToInt32(), 3);
  rs->MoveFirst();
  EXPECT_FALSE(rs->Bof());
  // Asked while on a row, so that the failure is about the unknown name and not about a missing
  // current row.
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { rs->Get("NoSuchField"); }),
            textnum::err::kItemNotFound);
  EXPECT_TRUE(rs->HasField("s_getscore"));
  EXPECT_FALSE(rs->HasField("s_missing"));
}

TEST_F(DatabaseTest, NullIsDistinctFromEmptyText) {
  // Without an ORDER BY the test counts on SQLite scanning the table in insertion order: question
  // 1 first, then question 2.
  auto rs = db_->OpenRecordset("tbl_AnalysisPaper");  // a bare table name: all rows
  EXPECT_TRUE(rs->Get("S_GetScore").IsNull());
  // ToText hides the difference between Null and empty text. Code that must tell them apart has to
  // ask IsNull first, and ToReal throws on Null.
  EXPECT_EQ(rs->Get("S_GetScore").ToText(), "");
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { rs->Get("S_GetScore").ToReal(); }),
            textnum::err::kInvalidUseOfNull);
  rs->MoveNext();
  EXPECT_TRUE(rs->Get("S_GetScore").IsText());
  EXPECT_EQ(rs->Get("O_Aimcont").ToBlob(), (Value::Blob{1, 2}));
}

TEST_F(DatabaseTest, EditUpdateWritesTheRowAtOnce) {
  // Type 1 selects questions 1 and 2, so MoveNext lands on question 2, the row edited below.
  auto rs = db_->OpenRecordset("select * from tbl_analysispaper where i_typeid=1",
                               RecordsetType::kDynaset);
  rs->MoveNext();
  rs->Edit();
  rs->Set("s_getscore", 2.5);  // a number into a text field: its decimal text
  rs->Set("M_TOPICANS", Value());
  rs->Update();
  // The record set shows the stored form after Update, so the number 2.5 reads back as text.
  EXPECT_EQ(rs->Get("S_GetScore"), Value("2.5"));

  // Another connection sees the write before this record set closes.
  auto other = Database::Open(path_);
  auto check = other->OpenRecordset("select * from tbl_AnalysisPaper where I_QuestionNo=2");
  EXPECT_EQ(check->Get("S_GetScore"), Value("2.5"));
  EXPECT_TRUE(check->Get("M_TopicAns").IsNull());
  // The neighbouring row in the same record set must stay untouched; its Null reads as "".
  EXPECT_EQ(ScalarText("select S_GetScore from tbl_AnalysisPaper where I_QuestionNo=1"), "");

  rs->Edit();
  rs->Set("S_GetScore", 3);
  // The new type takes the row out of the record set's own WHERE condition. The edit still works
  // because the rows were read when the record set opened.
  rs->Set("I_TypeID", "11");  // numeric text into an integer field
  rs->Update();
  auto again = db_->OpenRecordset("select * from tbl_AnalysisPaper where I_QuestionNo=2");
  EXPECT_EQ(again->Get("S_GetScore"), Value("3"));
  // Value equality compares the kind as well as the content, so this also proves that "11" was
  // stored as an integer and not as text.
  EXPECT_EQ(again->Get("I_TypeID"), Value(11));
}

TEST_F(DatabaseTest, EditingFailuresCarryTheirNumbers) {
  auto snapshot = db_->OpenRecordset("tbl_AnalysisPaper");
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { snapshot->Edit(); }), textnum::err::kReadOnly);

  // Asking for a dynaset is not enough. Select makes the result editable when the translation also
  // supplies a query with row ids, and a join gets none.
  auto join = db_->OpenRecordset(
      "Select TA.*,TC.I_Distin From Tbl_AnalysisPaper TA,Tbl_Account TC "
      "where TA.I_QuestionNo=TC.I_QuestionNo",
      RecordsetType::kDynaset);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { join->Edit(); }), textnum::err::kReadOnly);

  auto rs = db_->OpenRecordset("select * from tbl_AnalysisPaper", RecordsetType::kDynaset);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { rs->Update(); }),
            textnum::err::kUpdateWithoutEdit);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { rs->Set("S_GetScore", "1"); }),
            textnum::err::kUpdateWithoutEdit);
  rs->Edit();
  // Set itself reports bad values and unknown names, before Update has written anything.
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { rs->Set("I_TypeID", "abc"); }),
            textnum::err::kConversion);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { rs->Set("Nope", "1"); }),
            textnum::err::kItemNotFound);
  // MoveLast and then MoveNext step past the end, where there is no row to edit.
  rs->MoveLast();
  rs->MoveNext();
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { rs->Edit(); }), textnum::err::kNoCurrentRecord);
}

TEST_F(DatabaseTest, AliasedSingleTableSelectIsEditable) {
  // Set is given the alias "got", but the value has to reach the real column S_GetScore, although
  // the table has an alias as well.
  auto rs = db_->OpenRecordset(
      "select TA.S_GetScore as Got from tbl_AnalysisPaper TA where TA.I_QuestionNo=3",
      RecordsetType::kDynaset);
  rs->Edit();
  rs->Set("got", "4");
  rs->Update();
  EXPECT_EQ(ScalarText("select S_GetScore from tbl_AnalysisPaper where I_QuestionNo=3"), "4");
}

// The name becomes part of the test's name, so it must be unique in the list and use letters and
// digits without spaces or punctuation.
struct SqlCase {
  const char* name;
  const char* statement;  // run with Execute first ("" for none)
  const char* query;      // its first column, rows joined by ","
  const char* expected;
};

// Each case gets a freshly filled database from the base fixture, so a delete in one case cannot
// change the result of another.
class JetSqlTest : public DatabaseTest, public ::testing::WithParamInterface<SqlCase> {
 protected:
  // Null is joined as empty text, so scores of 2, 2 and Null give "2,2,".
  std::string Column(const std::string& sql) {
    auto rs = db_->OpenRecordset(sql);
    std::string out;
    for (; !rs->Eof(); rs->MoveNext()) {
      if (!out.empty()) out += ",";
      out += rs->Get(rs->FieldNames().at(0)).ToText();
    }
    return out;
  }
};

TEST_P(JetSqlTest, GivesTheJetResult) {
  const SqlCase& c = GetParam();
  // An empty text means that the case has no preparing statement and goes straight to its query.
  if (*c.statement) db_->Execute(c.statement);
  EXPECT_EQ(Column(c.query), c.expected);
}

// MakeTableKeepsOrder reads the copy without an ORDER BY, so "3,2,1" shows that the rows were
// stored in the order of the select. In IsNullFalse question 2 is the one row with binary data.
// LeftJoin finds type 27, which no question uses. UpdateSet covers types 1 and 27, so question 3,
// of type 26, keeps its Null.
INSTANTIATE_TEST_SUITE_P(
    Forms, JetSqlTest,
    ::testing::Values(
        SqlCase{"MakeTableKeepsOrder",
                "select * into ls_analysispaper from tbl_analysispaper order by i_questionno desc",
                "select I_QuestionNo from ls_AnalysisPaper", "3,2,1"},
        SqlCase{"DeleteStar", "delete * from tbl_Account where I_QuestionNo=1",
                "select I_QuestionNo from tbl_Account", "3"},
        SqlCase{"IsNullFalse", "",
                "select I_QuestionNo from tbl_AnalysisPaper where isnull(o_aimcont)=false "
                "order by I_QuestionNo",
                "2"},
        SqlCase{"IsNullTrue", "",
                "select I_QuestionNo from tbl_AnalysisPaper where IsNull(S_GetScore)=True "
                "order by I_QuestionNo",
                "1,3"},
        SqlCase{"CountAs", "", "select count(*) as n from tbl_AnalysisPaper where I_TypeID=1", "2"},
        SqlCase{"JoinInWhere", "",
                "SELECT TA.I_QuestionNo, TQ.C_TestStyle From Tbl_AnalysisPaper TA,"
                "Tbl_QuestionType TQ Where TA.I_TypeID=TQ.I_TypeID And TA.I_QuestionNo=3",
                "3"},
        SqlCase{"LeftJoin", "",
                "select TQ.C_TestStyle from tbl_QuestionType TQ left join tbl_AnalysisPaper TA "
                "on TA.I_TypeID=TQ.I_TypeID where TA.I_QuestionNo is null",
                "是非题"},
        SqlCase{"InSelectGroupBy", "",
                "Select * From Tbl_QuestionType Where I_TypeID In "
                "(SELECT I_TypeID From Tbl_AnalysisPaper Group by I_TypeID) order by I_TypeID asc",
                "1,26"},
        SqlCase{"UpdateSet",
                "update tbl_analysispaper set S_GetScore=S_Score  where (i_typeid=1 or "
                "i_typeid=27)",
                "select S_GetScore from tbl_AnalysisPaper order by I_QuestionNo", "2,2,"},
        SqlCase{"BracketNames", "delete * from [tbl_Account] where [I_QuestionNo]=3",
                "select I_QuestionNo from tbl_Account", "1"},
        SqlCase{"Concatenation", "",
                "select C_TestStyle & '!' from tbl_QuestionType where I_TypeID=1", "选择题!"}),
    [](const auto& info) { return info.param.name; });

TEST_F(DatabaseTest, MakeTableKeepsDeclaredTypesAndRefusesAnExistingTable) {
  db_->Execute("select * into ls_analysispaper from tbl_analysispaper order by i_questionno");
  // MakeTable builds the new table from the declared types of the select's columns. Without them
  // INTEGER, TEXT and BLOB would be lost in the copy. The lookup ignores letter case.
  std::vector<FieldDef> fields = db_->Fields("LS_ANALYSISPAPER");
  ASSERT_EQ(fields.size(), 6u);
  EXPECT_EQ(fields[0].type, FieldType::kLong);
  EXPECT_EQ(fields[2].type, FieldType::kText);
  EXPECT_EQ(fields[5].type, FieldType::kBinary);
  EXPECT_EQ(textnum::testing::ErrorNumberOf(
                [&] { db_->Execute("select * into LS_AnalysisPaper from tbl_analysispaper"); }),
            textnum::err::kTableExists);
  // A text field of the copy still stores numbers as text.
  auto rs = db_->OpenRecordset("select * from ls_analysispaper", RecordsetType::kDynaset);
  // The copy was filled in order of I_QuestionNo, so the first row is question 1, the one checked
  // below.
  rs->Edit();
  rs->Set("S_Score", 7);
  rs->Update();
  EXPECT_EQ(ScalarText("select typeof(S_Score) from ls_analysispaper where I_QuestionNo=1"),
            "text");
}

TEST_F(DatabaseTest, EngineErrorsCarryNumbers) {
  EXPECT_EQ(
      textnum::testing::ErrorNumberOf([&] { db_->OpenRecordset("select * from tbl_Missing"); }),
      textnum::err::kTableNotFound);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { db_->Execute("delete * from tbl_Missing"); }),
            textnum::err::kTableNotFound);
  // The misspelt "form" is intended: it makes the statement a syntax error.
  EXPECT_EQ(
      textnum::testing::ErrorNumberOf([&] { db_->OpenRecordset("select * form tbl_Account"); }),
      textnum::err::kSyntaxError);
  EXPECT_EQ(textnum::testing::ErrorNumberOf(
                [&] { db_->OpenRecordset("select * from tbl_Account where x='a"); }),
            textnum::err::kSyntaxError);
  EXPECT_EQ(textnum::testing::ErrorNumberOf(
                [&] { db_->Execute("delete from tbl_Account; drop table tbl_Account"); }),
            textnum::err::kTextAfterStatement);
  // The table still exists, so the "drop table" after the semicolon was not run.
  EXPECT_TRUE(db_->HasTable("tbl_account"));
}

TEST_F(DatabaseTest, ParametersStayData) {
  // Pasted between quotes, this text would turn the condition into one that is true for all rows.
  // Bound as a value it is compared as plain text.
  const std::string hostile = "x' or '1'='1";
  EXPECT_EQ(db_->Execute("update tbl_AnalysisPaper set M_TopicAns=? where I_QuestionNo=?",
                         {Value(hostile), Value(3)}),
            1);
  auto rs = db_->Query("select * from tbl_AnalysisPaper where M_TopicAns=?", {Value(hostile)});
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Get("I_QuestionNo").ToInt16(), 3);
  rs->MoveNext();
  EXPECT_TRUE(rs->Eof());
  // SQLite on its own would treat an unbound parameter as Null and return no rows. The engine
  // reports the missing value as an error.
  EXPECT_EQ(textnum::testing::ErrorNumberOf(
                [&] { db_->Query("select * from tbl_Account where I_QuestionNo=?", {}); }),
            textnum::err::kTooFewParameters);
}

TEST_F(DatabaseTest, ExternalDatabaseClause) {
  // The apostrophe in the file name tests the quoting of the path in the external-database clause.
  std::string source = folder_.Sub("it's ufdata.mdb");
  MakeDatabase(source, {"create table code (id INTEGER, name TEXT)",
                        "insert into code values (1, 'a')", "insert into code values (2, 'b')"})
      ->Close();
  // Splits the path at its first apostrophe and writes it twice, as SQL text requires: it's
  // becomes it''s inside the outer quotes.
  std::string quoted =
      "'" + source.substr(0, source.find('\'')) + "''" + source.substr(source.find('\'') + 1) + "'";
  // Source and target share the name "code". The clause must point the source at the external file
  // while the new table is made in the open database.
  db_->Execute("select * into [code] from [code] in " + quoted);
  EXPECT_EQ(db_->OpenRecordset("code")->RecordCount(), 2);
  // Declared types come along from an external file too.
  EXPECT_EQ(db_->Fields("code")[0].type, FieldType::kLong);
  db_->Execute("delete * from [code]");
  db_->Execute("insert into [code] select * from [code] in " + quoted);
  auto rs = db_->OpenRecordset("select name from code in " + quoted + " order by id");
  rs->MoveLast();
  EXPECT_EQ(rs->RecordCount(), 2);
  EXPECT_EQ(rs->Get("name").ToText(), "b");
  // The local table still has the 2 rows of the insert; reading the external file added nothing to
  // it.
  EXPECT_EQ(db_->OpenRecordset("code")->RecordCount(), 2);

  // Every statement detaches what it attached.
  auto schemas = db_->OpenRecordset("select count(*) from pragma_database_list");
  // The count has no alias, so its column name is taken from the record set.
  EXPECT_EQ(schemas->Get(schemas->FieldNames()[0]).ToInt16(), 1);  // main alone

  std::string missing = folder_.Sub("missing.mdb");
  EXPECT_EQ(textnum::testing::ErrorNumberOf(
                [&] { db_->OpenRecordset("select * from code in '" + missing + "'"); }),
            textnum::err::kFileNotFoundDb);
  // SQLite's ATTACH can create a missing file, so the absence is checked as well as the number.
  EXPECT_FALSE(std::filesystem::exists(missing));

  // The clause gives no password, so a protected external file is refused just as Open would
  // refuse it.
  SetDatabasePassword(source, "", "secret");
  EXPECT_EQ(textnum::testing::ErrorNumberOf(
                [&] { db_->OpenRecordset("select * from code in " + quoted); }),
            textnum::err::kNotAValidPassword);
}

TEST_F(DatabaseTest, TableDefinitionsAndHasField) {
  // The order is that of creation. Sorted by name, tbl_Account would come first.
  EXPECT_EQ(db_->TableNames(),
            (std::vector<std::string>{"tbl_AnalysisPaper", "tbl_Account", "tbl_QuestionType"}));
  EXPECT_TRUE(HasField(*db_, "TBL_ANALYSISPAPER", "s_getscore"));
  EXPECT_FALSE(HasField(*db_, "tbl_AnalysisPaper", "S_SubjectiveGetScore"));
  // HasField answers false for a missing table, while Fields throws for it.
  EXPECT_FALSE(HasField(*db_, "tbl_Missing", "S_Score"));
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { db_->Fields("tbl_Missing"); }),
            textnum::err::kItemNotFound);

  // The size of 200 has no effect, because a size is written into the declared type for kText
  // alone. SQLite adds the column at the end, so back() finds it.
  db_->AppendField("tbl_AnalysisPaper", {"S_SubjectiveGetScore", FieldType::kLong, 200});
  db_->RefreshTableDefs();
  EXPECT_TRUE(HasField(*db_, "tbl_AnalysisPaper", "s_subjectivegetscore"));
  EXPECT_EQ(db_->Fields("tbl_AnalysisPaper").back().type, FieldType::kLong);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] {
              db_->AppendField("tbl_AnalysisPaper", {"s_SUBJECTIVEgetscore", FieldType::kLong});
            }),
            textnum::err::kFieldExists);
  // A text field of size 0 is declared as plain TEXT, without a length.
  db_->AppendField("tbl_Account", {"c_newanswer", FieldType::kText, 0});
  EXPECT_EQ(db_->Fields("tbl_Account").back().type, FieldType::kText);
}

TEST_F(DatabaseTest, TransactionsRollBackUnlessCommitted) {
  {
    // There is no Commit, so the destructor at the end of the block undoes the delete.
    Transaction t(*db_);
    db_->Execute("delete * from tbl_Account");
  }
  EXPECT_EQ(db_->OpenRecordset("tbl_Account")->RecordCount(), 2);
  {
    // Nested transactions are savepoints numbered by depth: outer is 1 and inner is 2. Rolling
    // back the inner one undoes the delete and leaves the earlier update for the outer one to
    // commit.
    Transaction outer(*db_);
    db_->Execute("update tbl_Account set S_GetScore='1'");
    {
      Transaction inner(*db_);
      db_->Execute("delete * from tbl_Account");
    }
    outer.Commit();
  }
  EXPECT_EQ(ScalarText("select S_GetScore from tbl_Account"), "1");
  EXPECT_EQ(db_->OpenRecordset("tbl_Account")->RecordCount(), 2);
  // Both transactions have ended and the depth is back at 0, so there is nothing to commit.
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { db_->CommitTransaction(); }),
            textnum::err::kNoTransaction);
}

TEST_F(DatabaseTest, ClosedDatabaseFailsClearly) {
  auto rs = db_->OpenRecordset("tbl_Account", RecordsetType::kDynaset);
  db_->Close();
  EXPECT_FALSE(db_->IsOpen());
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { db_->OpenRecordset("tbl_Account"); }),
            textnum::err::kObjectClosed);
  // The record set shares the connection with the database. Its rows were read at opening, but
  // editing needs the connection to be open.
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { rs->Edit(); }), textnum::err::kObjectClosed);
}

// The PBKDF2 iteration count travels with the stored hash.
TEST(DatabasePasswordTest, IterationCountIsStoredAndEveryStoredCountOpens) {
  platform::testing::ScopedTempFolder folder;
  std::string path = folder.Sub("pbase.mdb");
  MakeDatabase(path, {"create table t (n INTEGER)"})->Close();
  // Opens the file with the password first, so a call also proves that the password is accepted.
  auto stored = [&](const std::string& password) {
    auto db = Database::Open(path, {.connect = ";pwd=" + password});
    // The metadata table is hidden from TableNames and HasTable, but a statement that names it can
    // still read it.
    std::string text =
        db->QueryScalar("select value from pingfen_meta where name='password'", {})->ToText();
    db->Close();
    // The stored text has the form method$count$salt$hash. Cutting at the second $ keeps the
    // method and the count, because the fresh salt makes the rest differ from run to run.
    return text.substr(0, text.find('$', text.find('$') + 1));
  };

  SetDatabasePassword(path, "", "a");
  EXPECT_EQ(stored("a"), "pbkdf2-sha256$" + std::to_string(kDefaultPasswordIterations));
  // A file written with the earlier count keeps opening.
  SetDatabasePassword(path, "a", "b", 20000);
  EXPECT_EQ(stored("b"), "pbkdf2-sha256$20000");
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { Database::Open(path, {.connect = ";pwd=a"}); }),
            textnum::err::kNotAValidPassword);

  // A count out of range is refused before the file changes.
  for (int count : {0, -1, kMaxPasswordIterations + 1}) {
    // These are the values just below the range, a negative one and the one just above the
    // maximum. The hash is made before the file is opened, so a bad count fails first.
    EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { SetDatabasePassword(path, "b", "c", count); }),
              textnum::err::kInvalidProcedureCall)
        << count;
  }
  // The old password still opens the file and the old count is unchanged, so the refused calls
  // wrote nothing.
  EXPECT_EQ(stored("b"), "pbkdf2-sha256$20000");
}

// Stored hashes made elsewhere (published PBKDF2-HMAC-SHA256 vectors, salt
// "salt" = 73616c74) keep matching: files hashed by earlier builds open.
TEST(DatabasePasswordTest, PublishedVectorsMatchAndNearMissesDoNot) {
  struct Case {
    const char* password;
    const char* stored;
  };
  const Case cases[] = {
      {"password",
       "pbkdf2-sha256$1$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
      {"password",
       "pbkdf2-sha256$4096$73616c74$"
       "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(PasswordMatches(c.password, c.stored)) << c.stored;
    EXPECT_FALSE(PasswordMatches("passwore", c.stored)) << c.stored;
    // The prefix "pbkdf2-sha256$" is 14 characters long, so position 14 is the first digit of the
    // count: 1 becomes 2 and 4096 becomes 2096. With the same salt and hash, another count must
    // not match.
    EXPECT_FALSE(PasswordMatches(c.password, std::string(c.stored).replace(14, 1, "2")))
        << "another count";
  }
  // A password of its own and a fresh salt: itself, not a neighbour.
  const std::string stored = HashPassword("考试密码", 3);
  EXPECT_TRUE(PasswordMatches("考试密码", stored));
  EXPECT_FALSE(PasswordMatches("考试密", stored));
}

// Files are shared with the exam shell: whatever journal mode a file comes
// with, it keeps, and no journal file is left beside it after a close.
class JournalModeTest : public ::testing::Test {
 protected:
  // The journal mode as another SQLite client sees it.
  std::string JournalMode() {
    // A new handle learns the mode from the file itself. Write-ahead logging is recorded in the
    // file's header; a file without that mark reads back as "delete".
    sqlite3* handle = nullptr;
    sqlite3_open_v2(path_.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(handle, "PRAGMA journal_mode", -1, &stmt, nullptr);
    // The text belongs to the statement and is lost when that is finalized, so it is copied into a
    // string first.
    std::string mode = sqlite3_step(stmt) == SQLITE_ROW
                           ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                           : "<none>";
    sqlite3_finalize(stmt);
    sqlite3_close_v2(handle);
    return mode;
  }
  // "wal" is the mode that stays with the file after this handle closes. The others last no longer
  // than the connection that asked for them. Call it while no other connection has the file open.
  void SetJournalMode(const std::string& mode) {
    sqlite3* handle = nullptr;
    sqlite3_open_v2(path_.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(handle, ("PRAGMA journal_mode=" + mode).c_str(), nullptr, nullptr, nullptr);
    sqlite3_close_v2(handle);
  }
  // Sorted because a directory is listed in no fixed order.
  std::vector<std::string> FilesInFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Expects table t to hold exactly one row: a writable run adds a second and counts 2, a
  // read-only run counts 1. It closes the database before returning, so that callers can look for
  // files left behind.
  void WriteAndRead(bool read_only) {
    auto db = Database::Open(path_, {.read_only = read_only});
    if (!read_only) {
      Transaction transaction(*db);
      db->Execute("insert into t values (2)");
      transaction.Commit();
    }
    EXPECT_EQ(db->OpenRecordset("select count(*) as n from t")->Get("n").ToInt32(),
              read_only ? 1 : 2);
    db->Close();
  }

  // path_ is initialised from folder_ and must stay below it.
  platform::testing::ScopedTempFolder folder_;
  std::string path_ = folder_.Sub("torvex.mdb");
};

TEST_F(JournalModeTest, NewFilesUseARollbackJournalAndWritesKeepIt) {
  MakeDatabase(path_, {"create table t (n INTEGER)", "insert into t values (1)"})->Close();
  EXPECT_EQ(JournalMode(), "delete");
  WriteAndRead(false);
  EXPECT_EQ(JournalMode(), "delete");
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"torvex.mdb"});
}

TEST_F(JournalModeTest, AWriteAheadLogFileStaysSoAndLeavesNothingBesideIt) {
  for (bool read_only : {true, false}) {
    SCOPED_TRACE(read_only ? "read-only" : "read-write");
    // Clears the file of the previous round, because Create refuses an existing one. In the first
    // round there is nothing to remove, which is no error.
    std::filesystem::remove(path_);
    MakeDatabase(path_, {"create table t (n INTEGER)", "insert into t values (1)"})->Close();
    SetJournalMode("wal");
    // The read-only round goes through a writable connection with query_only set. A plain
    // read-only connection that closes last would leave the log and its index in the folder.
    WriteAndRead(read_only);
    // The folder must be checked before JournalMode runs: that opens the file for writing, and its
    // close could remove leftovers that this line is meant to find.
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"torvex.mdb"});
    EXPECT_EQ(JournalMode(), "wal");
  }
}

TEST_F(JournalModeTest, ReadOnlyOpenOfAWriteAheadLogFileStillRefusesWrites) {
  MakeDatabase(path_, {"create table t (n INTEGER)"})->Close();
  SetJournalMode("wal");
  auto db = Database::Open(path_, {.read_only = true});
  // The handle behind this database is writable at the SQLite level when the file and folder are,
  // so the refusal comes from query_only. It must carry the same error number as a plain read-only
  // open.
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { db->Execute("insert into t values (1)"); }),
            textnum::err::kReadOnly);
  db->Close();
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"torvex.mdb"});
}

}  // namespace
}  // namespace pingfen::db
