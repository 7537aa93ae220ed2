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

namespace pingfen {

class FileOps;

class Base {
 public:
  Base(Platform& platform, ProgressWriter progress, std::string code_page);

  // The date part only is kept.
  void SetOldSysDate(const DateTime& date);
  // A missing trailing separator is added.
  void SetTestPath(const std::string& path);
  void SetAnsCont(const std::string& convention) { ans_cont_ = convention; }
  void SetGetTotalScore(float score) { get_total_score_ = score; }

  const DateTime& OldSysDate() const { return old_sys_date_; }
  const std::string& TestPath() const { return test_path_; }
  const std::string& AnsCont() const { return ans_cont_; }
  float GetTotalScore() const { return get_total_score_; }
  const std::string& ShowErr() const { return show_err_; }
  // The system date read back after the last date operation.
  const DateTime& Timers() const { return timers_; }

  // Runs AnsCont; always 0.
  std::int16_t ping();

 private:
  void RunOperation(FileOps& ops, const std::string& operation);
  void RunDateLine(const std::string& operation);
  void RunCommand(FileOps& ops, const std::string& operation);
  void Progress(std::string_view line) const;

  Platform& platform_;
  ProgressWriter progress_;
  std::string code_page_;
  DateTime old_sys_date_;
  std::string test_path_;
  std::string ans_cont_;
  float get_total_score_ = 0;
  std::string show_err_;
  DateTime timers_;
};

// Convention normalisation: CR LF pairs (and the blanks they leave) dropped
// from both ends.
std::string NormaliseConvention(std::string text);

}  // namespace pingfen
