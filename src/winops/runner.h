// The Windows-operation runner: brings the examinee folder, the desktop, the
// system date and the screensaver into the state that an operation
// convention describes. A convention is a total-score line followed by one
// line per operation, each ending in its score:
//
//   #10
//   md #\sub 5
//   copy #\a.txt* #\sub\a.txt 5
//
// Every step writes its progress line; each line is decided from the
// current state of the file system, so later lines see earlier effects.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "winops/progress.h"

namespace pingfen::winops {

class FileOps;

class OperationRunner {
 public:
  OperationRunner(platform::Platform& platform, ProgressWriter progress, std::string code_page);

  // The date part only is kept.
  void SetReferenceDate(const platform::DateTime& date);
  // A missing trailing separator is added.
  void SetExamineeFolder(const std::string& path);
  void SetConvention(const std::string& convention) { convention_ = convention; }
  void SetTotalScore(float score) { total_score_ = score; }

  const platform::DateTime& ReferenceDate() const { return reference_date_; }
  const std::string& ExamineeFolder() const { return examinee_folder_; }
  const std::string& Convention() const { return convention_; }
  float TotalScore() const { return total_score_; }
  const std::string& ErrorText() const { return error_text_; }
  // The system date read back after the last date operation.
  const platform::DateTime& ReadBackDate() const { return read_back_date_; }

  // Runs Convention; always 0.
  std::int16_t Run();

 private:
  void RunOperation(FileOps& ops, const std::string& operation);
  void RunDateLine(const std::string& operation);
  void RunCommand(FileOps& ops, const std::string& operation);
  void Progress(std::string_view line) const;

  platform::Platform& platform_;
  ProgressWriter progress_;
  std::string code_page_;
  platform::DateTime reference_date_;
  std::string examinee_folder_;
  std::string convention_;
  float total_score_ = 0;
  std::string error_text_;
  platform::DateTime read_back_date_;
};

// Convention normalisation: CR LF pairs (and the blanks they leave) dropped
// from both ends.
std::string NormaliseConvention(std::string text);

}  // namespace pingfen::winops
