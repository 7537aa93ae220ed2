// WindowsOperations: the facade through which answer generation runs a Windows-
// operation convention. It owns the runner; keep one WindowsOperations for the whole
// answer-generation pass, so that the date read back by a date operation
// stays available through ReadBackDate.
#pragma once

#include <string>

#include "platform/platform.h"
#include "runtime/program_files.h"
#include "winops/progress.h"
#include "winops/runner.h"

namespace pingfen::runtime {
class RunLog;
class Settings;
}  // namespace pingfen::runtime

namespace pingfen::winops {

class WindowsOperations {
 public:
  // Progress lines go to the progress file; text files are written in the
  // AnsiCodePage setting's code page.
  WindowsOperations(platform::Platform& platform, runtime::RunLog& log,
                    const runtime::Settings& settings);
  WindowsOperations(platform::Platform& platform, ProgressWriter progress, std::string code_page);

  // Deletes "ping*.log" beside the program, then runs the convention `convention`
  // against the examinee folder with `reference_date` as the reference date of date
  // operations. Always 0.
  float RunOperationConvention(const std::string& examinee_folder, const std::string& convention,
                               float total_score, const platform::DateTime& reference_date);
  // The system date read back after the last date operation (the zero date
  // 1899-12-30 until one ran).
  platform::DateTime ReadBackDate() const { return runner_.ReadBackDate(); }
  // "windows基础操作评分信息" CR LF and the runner's error text.
  std::string ErrorReport() const;

  const OperationRunner& runner() const { return runner_; }

 private:
  void DeleteGraderLogs();

  platform::Platform& platform_;
  // Where the graders' logs lie (the state folder of an installed copy).
  runtime::ProgramFiles program_files_;
  OperationRunner runner_;
};

}  // namespace pingfen::winops
