// Why an operation of the platform failed, kept the way LevelDB's
// PosixError keeps it: the system's error number and the path concerned,
// so that a log line can say more than its record number.
#pragma once

#include <string>
#include <string_view>

namespace pingfen::platform {

// A default Status is success. It tests true on success, so a caller that
// only asks whether an operation worked reads as with a bool. It must be
// used: a caller that drops one on purpose says so in a comment
// ("// Ignoring errors on purpose: ...") and casts it to void.
class [[nodiscard]] Status {
 public:
  Status() = default;

  // A failure with the system error number `error_number` about `path`. A
  // failure always has a number: 0 becomes EIO.
  static Status Failure(int error_number, std::string path);
  // A failure with the current errno.
  static Status FromErrno(std::string path);
  // A failure whose reason is more than the system's text (a file that is
  // no XML, a folder another run holds): `message` stands in its place.
  static Status Failure(int error_number, std::string path, std::string message);

  bool ok() const { return error_number_ == 0; }
  explicit operator bool() const { return ok(); }
  int error_number() const { return error_number_; }
  const std::string& path() const { return path_; }
  // The reason given with the failure; empty when the system's text says it.
  const std::string& message() const { return message_; }

  // "" for success; otherwise "<path>: <system text> (<errno name>)", for
  // example "/srv/ks/score.dat: No space left on device (ENOSPC)"; the
  // message, when given, in place of the system text.
  std::string ToString() const;

  friend bool operator==(const Status&, const Status&) = default;

 private:
  int error_number_ = 0;
  std::string path_;
  std::string message_;
};

// `text` with the reason of a failure appended in parentheses; `text` as it
// stands for a success. What a log record about a failed operation writes.
std::string WithReason(std::string_view text, const Status& status);

}  // namespace pingfen::platform
