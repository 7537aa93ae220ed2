// The dates an operation grader is given: the judging date (d_currentdate of
// the question, today when Null) and the hand-in date (today). Both go out as
// "yyyy-mm-dd".
#pragma once

#include <string>

#include "dbengine/database.h"
#include "platform/platform.h"

namespace pingfen::engine {

// "yyyy-mm-dd" of the date part.
std::string DateText(const platform::DateTime& date);

// The judging date of a question: Null gives `today`; a text in the form
// "yyyy-mm-dd" or "yyyy/m/d" (a time of day after it is ignored) or a date
// serial number (days since 1899-12-30) gives that date. Anything else, or a
// day that does not exist, throws Error 13 (type mismatch).
std::string JudgingDateText(const db::Value& stored, const platform::DateTime& today);

}  // namespace pingfen::engine
