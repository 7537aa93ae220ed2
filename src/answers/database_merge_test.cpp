#include "answers/database_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answers/testing/answers_fixture.h"

namespace pingfen::answers {
namespace {

using testing::AnswersTest;

TEST(DelimitedNameTest, DoublesTheDelimiter) {
  EXPECT_EQ(DelimitedName("code"), "\"code\"");
  EXPECT_EQ(DelimitedName("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(QuotedLiteral("/x/o'neil/u.mdb"), "'/x/o''neil/u.mdb'");
}

class DatabaseMergeTest : public AnswersTest {
 protected:
  std::unique_ptr<db::Database> Create(const std::string& path) {
    EXPECT_TRUE(platform_.CreateFolders(path.substr(0, path.find_last_of('/'))));
    return db::Database::Create(path);
  }

  std::vector<std::string> Column(const std::string& path, const std::string& table,
                                  const std::string& password = "") {
    // The connect text stays empty unless a password is given, so a plain call also shows that the
    // file opens without one.
    db::OpenOptions options;
    if (!password.empty()) options.connect = ";pwd=" + password;
    auto db = db::Database::Open(path, options);
    auto rows = db->OpenRecordset("select * from " + DelimitedName(table));
    std::vector<std::string> values;
    for (; !rows->Eof(); rows->MoveNext()) values.push_back(rows->Get("v").ToText());
    return values;
  }
};

TEST_F(DatabaseMergeTest, MissingTargetReceivesTheWholeFile) {
  const std::string source = examinee_ + "qmtTemp/ufdata.mdb";
  Create(source)->Execute("create table t (v TEXT)");
  const std::string target = examinee_ + "deep/er/ufdata.mdb";
  EXPECT_EQ(MergeDatabase(session_.Grading(), sink_, source, target), 0);
  // A missing target is copied as a file, so the whole contents must agree, not just the rows. The
  // folders deep/er have to be created on the way.
  EXPECT_EQ(Read(target), Read(source));
}

// Hostile table names: quotes, brackets and statement text in the name
// stay a name, and the source lies in a folder whose name has a quote.
TEST_F(DatabaseMergeTest, ReplacesRowsAndAddsTablesWhateverTheirNames) {
  // Only "code" has a counterpart in the target, there spelled CODE, and takes the row
  // replacement; the other four are created by CopyTable.
  const std::vector<std::string> names = {"code", "a\"b", "x]; drop table code; --", "o'neil",
                                          "账套"};
  const std::string source = examinee_ + "qmtTemp/o'brien/ufdata.mdb";
  const std::string target = examinee_ + "ufdata.mdb";
  {
    auto db = Create(source);
    for (const std::string& name : names) {
      // The extra column exists only in the source and "mine" only in the target's CODE, which
      // leaves v as the one shared column.
      db->Execute("create table " + DelimitedName(name) + " (v TEXT, extra INTEGER)");
      db->Execute("insert into " + DelimitedName(name) + " values ('new', 1)");
    }
  }
  {
    auto db = Create(target);
    db->Execute("create table CODE (v TEXT, mine TEXT)");  // names compared without case
    db->Execute("insert into CODE values ('old1', 'x')");
    db->Execute("insert into CODE values ('old2', 'y')");
    db->Execute("create table keep (v TEXT)");
    db->Execute("insert into keep values ('kept')");
  }
  EXPECT_EQ(MergeDatabase(session_.Grading(), sink_, source, target), 0);
  for (const std::string& name : names) {
    // For "code" a single "new" means that old1 and old2 were both deleted before the source's one
    // row was inserted.
    EXPECT_EQ(Column(target, name), std::vector<std::string>{"new"})
        << name << " " << Read(program_ + "/quendalog.dat");
  }
  EXPECT_EQ(Column(target, "keep"), std::vector<std::string>{"kept"});
  EXPECT_EQ(Read(root_ + "/system/program/quendalog.dat"), "<missing>");
}

TEST_F(DatabaseMergeTest, FailureEndsTheMergeOnTheProgressLine) {
  const std::string source = examinee_ + "qmtTemp/ufdata.mdb";
  const std::string target = examinee_ + "ufdata.mdb";
  Create(source)->Execute("create table t (v TEXT)");
  // The target exists, so the copy branch is passed over. JetPassword swallows the open error, and
  // the open in OpenForMerge then raises it for the log.
  Write(target, "not a database");
  EXPECT_EQ(MergeDatabase(session_.Grading(), sink_, source, target), 0);
  EXPECT_NE(Read(program_ + "/quendalog.dat").find(" createufdata"), std::string::npos);
}

TEST_F(DatabaseMergeTest, ProtectedFilesOpenWithTheClientPassword) {
  const std::string source = examinee_ + "qmtTemp/ufdata.mdb";
  const std::string target = examinee_ + "ufdata.mdb";
  const std::string password = settings_.Get(runtime::key::kClientDbPassword);
  {
    auto db = Create(source);
    db->Execute("create table t (v TEXT)");
    db->Execute("insert into t values ('new')");
  }
  {
    auto db = Create(target);
    db->Execute("create table t (v TEXT)");
    db->Execute("insert into t values ('old')");
  }
  db::SetDatabasePassword(target, "", password);
  EXPECT_EQ(JetPassword(session_.settings, source), "");
  EXPECT_EQ(JetPassword(session_.settings, target), password);
  MergeDatabase(session_.Grading(), sink_, source, target);
  EXPECT_EQ(Column(target, "t", password), std::vector<std::string>{"new"});
}

TEST_F(DatabaseMergeTest, HasTableFindsTablesWithoutRegardToCase) {
  auto db = Create(examinee_ + "x.mdb");
  db->Execute("create table Vouch (v TEXT)");
  EXPECT_TRUE(HasTable(*db, "VOUCH"));
  EXPECT_FALSE(HasTable(*db, "missing"));
  EXPECT_FALSE(HasTable(*db, "x\"; drop table Vouch; --"));
  // Asked again after the name holding statement text: Vouch would be gone if that text had run.
  EXPECT_TRUE(HasTable(*db, "vouch"));
}

TEST_F(DatabaseMergeTest, MergeExamineeDatabaseWalksTheScratchTree) {
  const std::string scratch = examinee_ + "qmtTemp/";
  for (const std::string& folder : {std::string(), std::string("a/"), std::string("a/b/")}) {
    // The files are named in upper case while the search asks for lower case, and the targets keep
    // the upper-case spelling.
    auto db = Create(scratch + folder + "UFDATA.mdb");
    db->Execute("create table t (v TEXT)");
    // Each row records its own folder, so a database merged into the wrong place shows up in the
    // comparison. The top folder's text is just "from ".
    db->Execute("insert into t values (?)", {db::Value("from " + folder)});
  }
  Write(scratch + "a/other.mdb", "not merged");
  MergeExamineeDatabase(session_.Grading(), sink_, scratch, "ufdata.mdb");
  EXPECT_EQ(Column(examinee_ + "UFDATA.mdb", "t"), std::vector<std::string>{"from "});
  EXPECT_EQ(Column(examinee_ + "a/b/UFDATA.mdb", "t"), std::vector<std::string>{"from a/b/"});
  EXPECT_FALSE(platform_.FileExists(examinee_ + "a/other.mdb"));
}

}  // namespace
}  // namespace pingfen::answers
