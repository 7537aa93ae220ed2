// WinCls: the facade through which answer generation runs a Windows-
// operation convention. It owns the runner; keep one WinCls for the whole
// answer-generation pass, so that the date read back by a date operation
// stays available through gettime.
#pragma once

#include <string>

#include "platform/platform.h"
#include "winops/progress.h"
#include "winops/runner.h"

namespace pingfen {

class RunLog;
class Settings;

class WinCls {
 public:
  // Progress lines go to the progress file; text files are written in the
  // AnsiCodePage setting's code page.
  WinCls(Platform& platform, RunLog& log, const Settings& settings);
  WinCls(Platform& platform, ProgressWriter progress, std::string code_page);

  // Deletes "ping*.log" beside the program, then runs the convention `ans`
  // against the examinee folder with `date1` as the reference date of date
  // operations. Always 0.
  float fPing(const std::string& studentPath, const std::string& ans, float totalScore,
              const DateTime& date1);
  // The system date read back after the last date operation (the zero date
  // 1899-12-30 until one ran).
  DateTime gettime() const { return base_.Timers(); }
  // "windows基础操作评分信息" CR LF and the runner's error text.
  std::string sGetErr() const;

  const Base& runner() const { return base_; }

 private:
  void DeletePingLogs();

  Platform& platform_;
  Base base_;
};

}  // namespace pingfen
