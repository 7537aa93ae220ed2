/*
 * Clears old grader logs, hands one convention with its folder, score and date to the runner it
 * owns, and starts it. The runner lives as long as the object, so its error text can be fetched
 * after a run.
 */
#include "winops/win_cls.h"

#include "runtime/error.h"
#include "runtime/run_log.h"
#include "runtime/settings.h"
#include "textnum/textnum.h"

namespace pingfen {

WinCls::WinCls(Platform& platform, RunLog& log, const Settings& settings)
    : WinCls(platform, ProgressTo(log), settings.Get(key::kAnsiCodePage)) {}

WinCls::WinCls(Platform& platform, ProgressWriter progress, std::string code_page)
    : platform_(platform), base_(platform, std::move(progress), std::move(code_page)) {}

float WinCls::RunOperationConvention(const std::string& examinee_folder, const std::string& convention,
                                     float total_score, const DateTime& reference_date) {
  DeleteGraderLogs();
  // ping takes no arguments, so all four values must be set before it.
  base_.SetOldSysDate(reference_date);
  base_.SetTestPath(examinee_folder);
  base_.SetAnsCont(convention);
  base_.SetGetTotalScore(total_score);
  return static_cast<float>(base_.ping());
}

std::string WinCls::ErrorReport() const { return "windows基础操作评分信息\r\n" + base_.ShowErr(); }

void WinCls::DeleteGraderLogs() {
  std::string folder = platform_.ProgramFolder();
  for (const auto& entry : platform_.ListFolder(folder)) {
    // The lower-case copy serves the comparison only; removal needs the name as listed.
    std::string name = textnum::ToLowerAscii(entry.name);
    if (entry.is_folder || !name.starts_with("ping") || !name.ends_with(".log")) continue;
    platform_.RemoveFile(folder + "/" + entry.name);
  }
}

}  // namespace pingfen
