#include "engine/operation_dates.h"

#include <gtest/gtest.h>

#include "textnum/error.h"

namespace pingfen::engine {
namespace {

// Differs from every other date in the table, so a result of 2024-05-06 can only come from the
// Null row.
const platform::DateTime kToday{2024, 5, 6, 9, 30, 0};

struct DateCase {
  db::Value stored;
  const char* expected;  // nullptr: type mismatch
};

TEST(JudgingDateTextTest, ReadsTheStoredForms) {
  // Serial 45000 appears as integer, real and text, and all three must give the same day.
  const DateCase cases[] = {
      {db::Value(), "2024-05-06"},
      {db::Value("2023-11-02"), "2023-11-02"},
      {db::Value("2023-11-02 14:00:00"), "2023-11-02"},
      {db::Value(" 2023/1/9 "), "2023-01-09"},
      {db::Value("2024-02-29"), "2024-02-29"},
      {db::Value(std::int64_t{45000}), "2023-03-15"},
      {db::Value(45000.75), "2023-03-15"},
      {db::Value("45000"), "2023-03-15"},
      {db::Value("2023-02-29"), nullptr},
      {db::Value("2023-13-01"), nullptr},
      {db::Value("2023/11-02"), nullptr},
      {db::Value("tomorrow"), nullptr},
      {db::Value(""), nullptr},
  };
  for (const DateCase& c : cases) {
    const std::string shown = c.stored.ToText();
    if (c.expected) {
      EXPECT_EQ(JudgingDateText(c.stored, kToday), c.expected) << shown;
    } else {
      // Caught by hand so that the error number can be compared too; a call that returns normally
      // is reported as a failure.
      try {
        JudgingDateText(c.stored, kToday);
        ADD_FAILURE() << shown << " was accepted";
      } catch (const textnum::Error& e) {
        EXPECT_EQ(e.number(), textnum::err::kTypeMismatch) << shown;
      }
    }
  }
}

TEST(DateTextTest, PadsMonthAndDay) { EXPECT_EQ(DateText({2024, 1, 2}), "2024-01-02"); }

}  // namespace
}  // namespace pingfen::engine
