// A failure with a number and a description, the way the system's error
// object carries one. Graders catch it, log it through createlog and go on.
// It lives at the bottom of the library stack so that the number rules can
// already throw it; include "runtime/error.h" elsewhere.
#pragma once

#include <stdexcept>
#include <string>

namespace pingfen {

// The familiar error numbers, in one place.
namespace err {
inline constexpr int kInvalidProcedureCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kInternalError = 51;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
inline constexpr int kInvalidUseOfNull = 94;
inline constexpr int kObjectRequired = 424;
inline constexpr int kNoCurrentRecord = 3021;
inline constexpr int kUpdateWithoutEdit = 3020;
inline constexpr int kFileNotFoundDb = 3024;
inline constexpr int kNotAValidPassword = 3031;
inline constexpr int kCannotOpenDatabase = 3049;
inline constexpr int kTableExists = 3010;
inline constexpr int kSyntaxError = 3075;
inline constexpr int kTableNotFound = 3078;
inline constexpr int kDatabaseEngine = 3146;  // any other engine failure
inline constexpr int kFieldExists = 3191;
inline constexpr int kItemNotFound = 3265;
inline constexpr int kCipherFailed = 5001;

// The system's description of a familiar number ("类型不匹配" for 13);
// a generic text naming the number for any other.
std::string Description(int number);
}  // namespace err

class Error : public std::runtime_error {
 public:
  Error(int number, std::string description)
      : std::runtime_error(description), number_(number), description_(std::move(description)) {}
  // An error with the familiar description of its number.
  explicit Error(int number) : Error(number, err::Description(number)) {}
  int number() const { return number_; }
  const std::string& description() const { return description_; }

 private:
  int number_;
  std::string description_;
};

// Thrown where the system "ends the process": main catches it and exits
// with the code. Tests catch it to see that the run ended.
class ProcessEnd {
 public:
  explicit ProcessEnd(int exit_code) : exit_code_(exit_code) {}
  int exit_code() const { return exit_code_; }

 private:
  int exit_code_;
};

}  // namespace pingfen
