#include "dbengine/write_batch.h"

#include <gtest/gtest.h>

#include "dbengine/testing/test_db.h"

namespace pingfen::db {
namespace {

using testing::MakeDatabase;

long Rows(const std::string& path) {
  return static_cast<long>(
      Database::Open(path)->QueryScalar("select count(*) from t", {})->ToInt64());
}

// Steps keep their own transactions inside the batch; only the batch's
// commit puts their rows on disk, and a batch left open is rolled back.
TEST(WriteBatchTest, CommitsBothFilesOrRollsBackBoth) {
  platform::testing::ScopedTempFolder folder;
  const std::string first = folder.Sub("a.mdb"), second = folder.Sub("b.mdb");
  auto a = MakeDatabase(first, {"create table t (n INTEGER)"});
  auto b = MakeDatabase(second, {"create table t (n INTEGER)"});
  {
    WriteBatch batch({a.get(), nullptr, b.get()});  // a file not open takes no part
    batch.Open();
    for (Database* db : {a.get(), b.get()}) {
      Transaction step(*db);
      db->Execute("insert into t values (1)");
      step.Commit();
    }
    EXPECT_EQ(Rows(first), 0);
    batch.Commit();
    EXPECT_FALSE(batch.IsOpen());
    EXPECT_EQ(a->TransactionSerial(), 0u);
    EXPECT_EQ(Rows(first), 1);
    EXPECT_EQ(Rows(second), 1);

    batch.Open();  // opens again after a commit
    a->Execute("insert into t values (2)");
    b->Execute("insert into t values (2)");
  }
  EXPECT_EQ(Rows(first), 1);
  EXPECT_EQ(Rows(second), 1);
  EXPECT_EQ(b->TransactionSerial(), 0u);
}

}  // namespace
}  // namespace pingfen::db
