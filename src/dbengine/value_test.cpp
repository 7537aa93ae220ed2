/*
 * Checks reads of Value as text, integers and reals, including the error numbers raised when a
 * read is refused. Each failing read runs in a lambda, so ErrorNumberOf can catch it and return
 * its number for comparison.
 */
#include <gtest/gtest.h>

#include "dbengine/database.h"
#include "textnum/error.h"
#include "textnum/testing/error_number.h"

namespace pingfen::db {
namespace {

TEST(ValueTest, TextForms) {
  EXPECT_EQ(Value().ToText(), "");
  EXPECT_EQ(Value(12).ToText(), "12");
  EXPECT_EQ(Value(2.5).ToText(), "2.5");
  EXPECT_EQ(Value("选择题").ToText(), "选择题");
  // Null and empty text both read as "", yet they must stay unequal.
  EXPECT_NE(Value(), Value(""));
  EXPECT_EQ(Value(2.1f).ToText(), "2.1");  // a single as the system prints it
  EXPECT_EQ(Value(true), Value(-1));       // Jet's True
  EXPECT_EQ(Value(std::int16_t{7}).ToInt32(), 7);
  EXPECT_EQ(Value(std::string_view("ab")), Value("ab"));
}

TEST(ValueTest, SixteenBitReads) {
  EXPECT_EQ(Value("12").ToInt16(), 12);
  EXPECT_EQ(Value(2.5).ToInt16(), 2);  // halves to even
  EXPECT_EQ(Value(3.5).ToInt16(), 4);
  EXPECT_EQ(Value(-32768).ToInt16(), -32768);
  // A stored integer is range-checked directly, while the text "40000" becomes a number first;
  // both must end in the same overflow.
  EXPECT_EQ(textnum::testing::ErrorNumberOf([] { Value(32768).ToInt16(); }),
            textnum::err::kOverflow);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([] { Value("40000").ToInt16(); }),
            textnum::err::kOverflow);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([] { Value("12abc").ToInt16(); }),
            textnum::err::kTypeMismatch);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([] { Value().ToInt16(); }),
            textnum::err::kInvalidUseOfNull);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([] { Value(Value::Blob{1}).ToReal(); }),
            textnum::err::kTypeMismatch);
  // 1e30 is far beyond 2^63, about 9.2e18.
  EXPECT_EQ(textnum::testing::ErrorNumberOf([] { Value(1e30).ToInt64(); }),
            textnum::err::kOverflow);
  EXPECT_EQ(Value(" 7.25 ").ToReal(), 7.25);
}

}  // namespace
}  // namespace pingfen::db
