// Error numbers and texts of the database engine that the shared table in
// textnum/error.h does not carry, and the helper that raises them.
#pragma once

#include <string>
#include <string_view>

#include "textnum/error.h"

namespace pingfen::db {

namespace dberr {
inline constexpr int kInvalidUseOfNull = 94;
inline constexpr int kTableExists = 3010;
inline constexpr int kUpdateWithoutEdit = 3020;
inline constexpr int kNoCurrentRecord = 3021;
inline constexpr int kDuplicateValue = 3022;
inline constexpr int kFileNotFound = 3024;
inline constexpr int kDiskFull = 3026;
inline constexpr int kReadOnly = 3027;
inline constexpr int kNotAValidPassword = 3031;
inline constexpr int kNoTransaction = 3034;
inline constexpr int kCannotOpen = 3049;
inline constexpr int kTooFewParameters = 3061;
inline constexpr int kSyntax = 3075;
inline constexpr int kTableNotFound = 3078;
inline constexpr int kTextAfterStatement = 3142;
inline constexpr int kEngine = 3146;
inline constexpr int kRecordDeleted = 3167;
inline constexpr int kFieldExists = 3191;
inline constexpr int kDatabaseExists = 3204;
inline constexpr int kLocked = 3218;
inline constexpr int kInvalidOperation = 3219;
inline constexpr int kItemNotFound = 3265;
inline constexpr int kObjectClosed = 3420;
inline constexpr int kConversion = 3421;
inline constexpr int kUnrecognizedFormat = 3343;
}  // namespace dberr

[[noreturn]] inline void Fail(int number, std::string description) {
  throw Error(number, std::move(description));
}

}  // namespace pingfen::db
