/*
 * Prepares and starts one run of an operation convention. Each call first clears old grader logs,
 * then hands its inputs to the runner member and runs it. Since that runner outlives the call, the
 * error text and the date read back can be asked for afterwards.
 */
#include "winops/windows_operations.h"

#include "runtime/run_log.h"
#include "runtime/settings.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::winops {

WindowsOperations::WindowsOperations(platform::Platform& platform, runtime::RunLog& log,
                                     const runtime::Settings& settings)
    : WindowsOperations(platform, ProgressTo(log), settings.Get(runtime::key::kAnsiCodePage)) {
  // Set in the body because a delegating constructor cannot also initialize members; the other
  // constructor leaves this member at its default.
  program_files_ = settings.program_files();
}

WindowsOperations::WindowsOperations(platform::Platform& platform, ProgressWriter progress,
                                     std::string code_page)
    : platform_(platform), runner_(platform, std::move(progress), std::move(code_page)) {}

float WindowsOperations::RunOperationConvention(const std::string& examinee_folder,
                                                const std::string& convention, float total_score,
                                                const platform::DateTime& reference_date) {
  // The clean-up comes before the run, so it cannot remove a log the run itself writes. The
  // setters must likewise precede Run, which takes no arguments.
  DeleteGraderLogs();
  runner_.SetReferenceDate(reference_date);
  runner_.SetExamineeFolder(examinee_folder);
  runner_.SetConvention(convention);
  runner_.SetTotalScore(total_score);
  return static_cast<float>(runner_.Run());
}

std::string WindowsOperations::ErrorReport() const {
  return "windows基础操作评分信息\r\n" + runner_.ErrorText();
}

void WindowsOperations::DeleteGraderLogs() {
  const std::string folder = runtime::FolderFor(program_files_, platform_, "*.log");
  for (const auto& entry : platform_.ListFolder(folder)) {
    // Lower case serves the comparison only: "Ping1.LOG" matches, "tping.log" does not. Removal
    // uses the listed spelling, as file names may be case-sensitive.
    std::string name = textnum::ToLowerAscii(entry.name);
    if (entry.is_folder || !name.starts_with("ping") || !name.ends_with(".log")) continue;
    // Ignoring errors on purpose: the grader logs are cleaned as the run's
    // logs are, errors ignored (a log that stays is appended to).
    (void)platform_.RemoveFile(folder + "/" + entry.name);
  }
}

}  // namespace pingfen::winops
