/*
 * Builds failure values that pair an error number with a path and renders them as log text; the
 * other two ways to make a failure go through the two-argument Failure, so the EIO rule sits in
 * one place.
 */
#include "platform/status.h"

#include <cerrno>
#include <cstring>

namespace pingfen::platform {

Status Status::Failure(int error_number, std::string path) {
  Status status;
  status.error_number_ = error_number != 0 ? error_number : EIO;
  status.path_ = std::move(path);
  return status;
}

// The caller's path argument is built before errno is read here, so it must not involve calls that
// change errno.
Status Status::FromErrno(std::string path) { return Failure(errno, std::move(path)); }

Status Status::Failure(int error_number, std::string path, std::string message) {
  Status status = Failure(error_number, std::move(path));
  status.message_ = std::move(message);
  return status;
}

std::string Status::ToString() const {
  if (ok()) return "";
  // The texts of the C library, never translated: the same in every locale.
  const char* description = ::strerrordesc_np(error_number_);
  // Both lookups give null for an unknown number: 9999 about "/x" reads "/x: Unknown error (errno
  // 9999)".
  const char* name = ::strerrorname_np(error_number_);
  std::string text = path_.empty() ? "" : path_ + ": ";
  text += !message_.empty() ? message_ : description != nullptr ? description : "Unknown error";
  text += " (";
  text += name != nullptr ? name : "errno " + std::to_string(error_number_);
  text += ")";
  return text;
}

std::string WithReason(std::string_view text, const Status& status) {
  std::string line(text);
  if (!status.ok()) line += " (" + status.ToString() + ")";
  return line;
}

}  // namespace pingfen::platform
