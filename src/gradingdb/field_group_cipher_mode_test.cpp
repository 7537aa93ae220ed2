/*
 * Checks how the cipher mode of a field group is looked up in tbl_encrypt, and when a looked-up
 * value is reused. Outside a transaction each call sees the current table; inside one the first
 * answer stands until another transaction is asked about. Failures have to show in the run log
 * while the caller simply gets 0.
 */
#include "gradingdb/field_group_cipher_mode.h"

#include <gtest/gtest.h>

#include "dbengine/testing/test_db.h"
#include "gradingdb/shell_tables.h"
#include "platform/testing/fake_platform.h"
#include "runtime/run_context.h"
#include "runtime/run_log.h"
#include "runtime/settings.h"
#include "textnum/textnum.h"

namespace pingfen::gradingdb {
namespace {

class FieldGroupCipherModeTest : public ::testing::Test {
 protected:
  // The run log is written to the examinee folder, which is why RunLogText looks for it directly
  // under the root. The three rows give a plain group, a marked group in different letter case and
  // a Null mode.
  void SetUp() override {
    context_.examinee_folder = platform_.Root() + "/";
    db_ = db::Database::Create(folder_.Sub("analysis.mdb"));
    CreateGradingTables(*db_);
    db_->Execute(
        "insert into tbl_encrypt values ('s_score', 0), ('M_Answer', 1), ('m_analysis', NULL)");
  }
  std::string RunLogText() {
    auto bytes = platform_.ReadFile(platform_.Root() + "/KRScore.log");
    if (!bytes) return "";
    return textnum::AnsiToUtf8(*bytes, "GB18030").value_or("");
  }

  platform::testing::ScopedTempFolder folder_;
  platform::testing::FakePlatform platform_;
  runtime::Settings settings_;
  runtime::RunContext context_;
  // Built from the three members above it, so it has to stay declared after them.
  runtime::RunLog log_{platform_, context_, settings_};
  std::unique_ptr<db::Database> db_;
};

TEST_F(FieldGroupCipherModeTest, ReadsTheGroupRow) {
  EXPECT_EQ(FieldGroupCipherMode(*db_, log_, group::kScore), 0);
  EXPECT_EQ(FieldGroupCipherMode(*db_, log_, "m_answer"), 1);        // letter case as Jet: ignored
  EXPECT_EQ(FieldGroupCipherMode(*db_, log_, group::kTopicAns), 0);  // no row
  EXPECT_EQ(RunLogText(), "");
}

TEST_F(FieldGroupCipherModeTest, SeesChangesBetweenCalls) {
  EXPECT_EQ(FieldGroupCipherMode(*db_, log_, group::kScore), 0);
  db_->Execute("update tbl_encrypt set i_encryptno=1 where c_fieldname='s_score'");
  EXPECT_EQ(FieldGroupCipherMode(*db_, log_, group::kScore), 1);
}

// A question type is graded inside one transaction, under which tbl_encrypt
// cannot change: each group is read once per transaction.
TEST_F(FieldGroupCipherModeTest, ReadOncePerTransactionAndAgainInTheNext) {
  {
    db::Transaction transaction(*db_);
    EXPECT_EQ(FieldGroupCipherMode(*db_, log_, group::kScore), 0);
    db_->Execute("update tbl_encrypt set i_encryptno=1 where c_fieldname='s_score'");
    // The table already holds 1, but the value remembered for this transaction is still returned.
    EXPECT_EQ(FieldGroupCipherMode(*db_, log_, group::kScore), 0);
    transaction.Commit();
  }
  // A new transaction has a new serial, so the remembered 0 is dropped and the table is read
  // again.
  db::Transaction next(*db_);
  EXPECT_EQ(FieldGroupCipherMode(*db_, log_, group::kScore), 1);

  // Another database's transaction reads its own table, and never hands its
  // values to the first one.
  auto other = db::Database::Create(folder_.Sub("pbase.mdb"));
  CreateQuestionBankTables(*other);
  other->Execute("insert into tbl_encrypt values ('s_score', 5)");
  // Both transactions are open at once. Values are kept for one serial at a time, so going back to
  // the first database reads its table afresh and gives 1, not 5.
  db::Transaction other_transaction(*other);
  EXPECT_EQ(FieldGroupCipherMode(*other, log_, group::kScore), 5);
  EXPECT_EQ(FieldGroupCipherMode(*db_, log_, group::kScore), 1);
}

// The whole text is compared as one name; no row has it, so the result is 0 without a logged
// error.
TEST_F(FieldGroupCipherModeTest, GroupNameIsNeverSql) {
  EXPECT_EQ(FieldGroupCipherMode(*db_, log_, "x' or '1'='1"), 0);
  EXPECT_EQ(RunLogText(), "");
}

TEST_F(FieldGroupCipherModeTest, ErrorsAreLoggedAndCountAsPlain) {
  // The row exists, so this is a failed conversion of Null and is logged, unlike a group without a
  // row.
  EXPECT_EQ(FieldGroupCipherMode(*db_, log_, group::kAnalysis), 0);  // Null i_encryptno
  db_->Execute("drop table tbl_encrypt");
  EXPECT_EQ(FieldGroupCipherMode(*db_, log_, group::kScore), 0);
  std::string log = RunLogText();
  // Both errors lie in the same log, so each is searched for anywhere in the text.
  EXPECT_NE(log.find("94,\"错误来自GetJiaMiMode  无效使用 Null\""), std::string::npos) << log;
  EXPECT_NE(log.find("3078,\"错误来自GetJiaMiMode  找不到输入表或查询 'tbl_encrypt'。\""),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace pingfen::gradingdb
