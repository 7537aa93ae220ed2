// A failure with a number and a description, the way the system's error
// object carries one, and the one table of every number the system uses.
// It lives at the bottom of the library stack so that the number rules can
// already throw it; every library includes it from here.
#pragma once

#include <stdexcept>
#include <string>

namespace pingfen::textnum {

// Every error number, by the name the code uses. The language runtime's
// numbers first, then the database engine's, then the field cipher's.
namespace err {
inline constexpr int kInvalidProcedureCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kInternalError = 51;  // a failure without a number of its own
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kInputPastEndOfFile = 62;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
inline constexpr int kInvalidUseOfNull = 94;
inline constexpr int kObjectRequired = 424;

inline constexpr int kTableExists = 3010;
inline constexpr int kUpdateWithoutEdit = 3020;
inline constexpr int kNoCurrentRecord = 3021;
inline constexpr int kDuplicateValue = 3022;
inline constexpr int kFileNotFoundDb = 3024;  // a database file that is not there
inline constexpr int kDiskFull = 3026;
inline constexpr int kReadOnly = 3027;
inline constexpr int kNotAValidPassword = 3031;
inline constexpr int kNoTransaction = 3034;
inline constexpr int kCannotOpenDatabase = 3049;
inline constexpr int kTooFewParameters = 3061;
inline constexpr int kSyntaxError = 3075;
inline constexpr int kTableNotFound = 3078;
inline constexpr int kTextAfterStatement = 3142;
inline constexpr int kDatabaseEngine = 3146;  // any other engine failure
inline constexpr int kRecordDeleted = 3167;
inline constexpr int kFieldExists = 3191;
inline constexpr int kDatabaseExists = 3204;
inline constexpr int kLocked = 3218;
inline constexpr int kInvalidOperation = 3219;
inline constexpr int kItemNotFound = 3265;
inline constexpr int kUnrecognizedFormat = 3343;
inline constexpr int kObjectClosed = 3420;
inline constexpr int kConversion = 3421;

inline constexpr int kCipherFailed = 5001;

// The system's description of a familiar number ("类型不匹配" for 13);
// a generic text naming the number for any other.
std::string Description(int number);
}  // namespace err

// The fixed numbers of run-log records that no error object carries: trace
// lines and the conditions the run reports by a number of its own.
namespace logcode {
inline constexpr int kGraderTrace = 0;               // the external-grader exchange
inline constexpr int kGenerationTrace = 1;           // answer generation, result packaging
inline constexpr int kPackagingTrace = 2;            // result packaging
inline constexpr int kParameterTrace = 4;            // parameter file, demonstrations
inline constexpr int kResultsQuery = 1113;           // subject code, results-list query
inline constexpr int kListedQuestion = 1117;         // question number being listed
inline constexpr int kPaperProbe = 1223;             // the paper probe query
inline constexpr int kTypingConventionWrong = 9000;  // "打字题评分约定不对!"
inline constexpr int kStatisticsError = 9004;        // "出现" + type + "评分统计错误"
// The three conditions that end the process.
inline constexpr int kStatisticsFailed = 9006;    // "统计出现错误,导致系统异常退出"
inline constexpr int kNoGradingDatabase = 9007;   // "没有用于评分的数据库"
inline constexpr int kQuestionBankFailed = 9008;  // "题库出错,无法打开题库"
// A run that cannot have its grading and program folders to itself.
inline constexpr int kRunLockFailed = 9009;
}  // namespace logcode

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

[[noreturn]] inline void Fail(int number, std::string description) {
  throw Error(number, std::move(description));
}

// Thrown where the system "ends the process": main catches it and exits
// with the code. Tests catch it to see that the run ended.
class ProcessEnd {
 public:
  explicit ProcessEnd(int exit_code) : exit_code_(exit_code) {}
  int exit_code() const { return exit_code_; }

 private:
  int exit_code_;
};

}  // namespace pingfen::textnum
