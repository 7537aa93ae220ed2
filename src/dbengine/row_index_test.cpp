/*
 * Holds the row index to the behaviour of the SQL condition it stands in for, and checks the
 * record set positioning it depends on. Each test builds a small database in a temporary folder.
 * The main test runs a real query and an index lookup for the same number and compares the tags of
 * the rows found, so the expected results come from SQLite itself and not from a list kept here.
 */
#include "dbengine/row_index.h"

#include <gtest/gtest.h>

#include <vector>

#include "dbengine/testing/test_db.h"
#include "textnum/error.h"
#include "textnum/testing/error_number.h"

namespace pingfen::db {
namespace {

using testing::MakeDatabase;

// Whatever a column holds, the index must find exactly the rows that
// "where column=n" finds, in the same order: the graders and the grid use it
// in place of that query.
TEST(RowsByNumberTest, FindsWhatTheEqualityQueryFinds) {
  platform::testing::ScopedTempFolder folder;
  auto db =
      MakeDatabase(folder.Sub("t.mdb"),
                   {
                       "create table t (n_int INTEGER, n_text TEXT, tag TEXT)",
                       "insert into t values (3, '3', 'a')",
                       "insert into t values (3.0, '03', 'b')",
                       "insert into t values (3.5, ' 3', 'c')",
                       "insert into t values (NULL, NULL, 'd')",
                       "insert into t values ('x', '3.0', 'e')",
                       "insert into t values (-7, '-7', 'f')",
                       "insert into t values (3, '3', 'g')",
                       "insert into t values (x'03', 'x', 'h')",
                       "insert into t values (9223372036854775807, '9223372036854775807', 'i')",
                       "insert into t values ('', '-', 'j')",
                       "insert into t values (4, 4, 'k')",
                   });
  // The same rows give different answers by column: for 3, n_int finds a, b and g, since an
  // INTEGER column stores 3.0 as 3, while n_text finds just a and g, because '03', ' 3' and '3.0'
  // are different texts.
  for (const char* column : {"n_int", "n_text"}) {
    auto rows = db->OpenRecordset("select * from t", RecordsetType::kDynaset);
    const RowsByNumber index(*rows, column);
    EXPECT_EQ(rows->AbsolutePosition(), 0) << "the set is left on its first row";
    // 0 is in no row: it would show up if the empty text, '-' or 'x' were taken for zero. The last
    // number is the largest 64-bit integer, which a detour through double would alter.
    for (std::int64_t n : {std::int64_t{3}, std::int64_t{-7}, std::int64_t{0}, std::int64_t{4},
                           std::int64_t{9223372036854775807}}) {
      std::vector<std::string> queried;
      for (auto q = db->Query(std::string("select tag from t where ") + column + "=?", {n});
           !q->Eof(); q->MoveNext()) {
        queried.push_back(q->Get("tag").ToText());
      }
      std::vector<std::string> found;
      // Goes through the positions the way a caller would, so a position that is off by one yields
      // a wrong tag.
      for (long position : index.Find(n)) {
        rows->SetAbsolutePosition(position);
        found.push_back(rows->Get("tag").ToText());
      }
      // Comparing the lists as they are, unsorted, checks the order as well as the rows.
      EXPECT_EQ(found, queried) << column << " = " << n;
      EXPECT_EQ(index.First(n).has_value(), !queried.empty()) << column << " = " << n;
    }
  }
}

TEST(RowsByNumberTest, UnknownFieldAndEmptySet) {
  platform::testing::ScopedTempFolder folder;
  auto db = MakeDatabase(folder.Sub("t.mdb"), {"create table t (n INTEGER)"});
  auto rows = db->OpenRecordset("select * from t");
  // The field is checked before the row count, so an unknown name is reported even though this
  // table is empty.
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { RowsByNumber(*rows, "missing"); }),
            textnum::err::kItemNotFound);
  // A known field over no rows must build an empty index without raising the error for a missing
  // current record.
  EXPECT_TRUE(RowsByNumber(*rows, "n").Find(1).empty());
}

TEST(RecordsetPositionTest, MovesToAPlaceAndEditsThatRow) {
  platform::testing::ScopedTempFolder folder;
  auto db = MakeDatabase(folder.Sub("t.mdb"), {
                                                  "create table t (n INTEGER, s TEXT)",
                                                  "insert into t values (1, 'a')",
                                                  "insert into t values (2, 'b')",
                                                  "insert into t values (3, 'c')",
                                              });
  auto rows = db->OpenRecordset("select * from t", RecordsetType::kDynaset);
  // Positions count from 0, so 2 is the third row, where n is 3.
  rows->SetAbsolutePosition(2);
  EXPECT_EQ(rows->Get("n").ToInt32(), 3);
  rows->Edit();
  rows->Set("s", Value("z"));
  rows->SetAbsolutePosition(1);  // moving drops the pending edit
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { rows->Update(); }),
            textnum::err::kUpdateWithoutEdit);
  // The edit now belongs to the second row. The two queries below read the table itself: that row
  // must hold the new text, and the third must not have received the dropped "z".
  rows->Edit();
  rows->Set("s", Value("y"));
  rows->Update();
  EXPECT_EQ(db->QueryScalar("select s from t where n=2", {})->ToText(), "y");
  EXPECT_EQ(db->QueryScalar("select s from t where n=3", {})->ToText(), "c");

  // The places just outside the valid range 0 to 2 are refused; SetAbsolutePosition cannot be used
  // to reach Eof.
  for (long outside : {-1L, 3L}) {
    EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { rows->SetAbsolutePosition(outside); }),
              textnum::err::kNoCurrentRecord);
  }
  rows->MoveLast();
  // Leaves the last row for the place behind it, where there is no current row and the position
  // reads as -1 instead of 3.
  rows->MoveNext();
  EXPECT_EQ(rows->AbsolutePosition(), -1);
}

}  // namespace
}  // namespace pingfen::db
