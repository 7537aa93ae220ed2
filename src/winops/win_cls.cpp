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

float WinCls::fPing(const std::string& studentPath, const std::string& ans, float totalScore,
                    const DateTime& date1) {
  DeletePingLogs();
  base_.SetOldSysDate(date1);
  base_.SetTestPath(studentPath);
  base_.SetAnsCont(ans);
  base_.SetGetTotalScore(totalScore);
  return static_cast<float>(base_.ping());
}

std::string WinCls::sGetErr() const { return "windows基础操作评分信息\r\n" + base_.ShowErr(); }

void WinCls::DeletePingLogs() {
  std::string folder = platform_.ProgramFolder();
  for (const auto& entry : platform_.ListFolder(folder)) {
    std::string name = textnum::ToLowerAscii(entry.name);
    if (entry.is_folder || !name.starts_with("ping") || !name.ends_with(".log")) continue;
    platform_.RemoveFile(folder + "/" + entry.name);
  }
}

}  // namespace pingfen
