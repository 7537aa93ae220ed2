/*
 * Finds the exam level from the program's own setting or, when that is not numeric, from two
 * string resources of the exam shell's executable. Each outcome writes a line to the progress
 * file.
 */
#include "runcontrol/exam_level.h"

#include <string>

#include "platform/find_file.h"
#include "platform/platform.h"
#include "runcontrol/command_line.h"
#include "runcontrol/pe_resources.h"
#include "runtime/run_log.h"
#include "runtime/settings.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::runcontrol {

std::int32_t ExamLevelFromShell(const platform::Platform& platform,
                                const runtime::Settings& settings, runtime::RunLog& log) {
  // Declared outside the try so that the handler returns what was known when the error came: 0 if
  // the own setting overflows, but 1 if resource 8003 gave 1 and 8007 then overflows.
  std::int32_t level = 0;
  try {
    std::string own = settings.Get(runtime::key::kResourceLevel);
    if (textnum::IsNumeric(own)) {
      level = textnum::ToInt32(textnum::ToNumber(own));
      log.WriteProgress("得到当前等级为" + std::to_string(level) + "级");
      return level;
    }
    // ParentFolder answers with '\' separators, so its result goes through NativePath before the
    // lookup.
    std::string folder =
        platform.NativePath(ParentFolder(platform.ProgramFolder(), platform.CurrentFolder()));
    auto path = platform::FindFileNoCase(platform, folder, kExamShellExecutable);
    if (!path) {
      log.WriteProgress("文件不存在" + folder + "/" + kExamShellExecutable);
      return 0;
    }
    auto image = platform.ReadFile(*path);
    auto resources = image ? PeStringResources::Parse(std::move(*image)) : std::nullopt;
    if (!resources) {
      log.WriteProgress("无法加载" + *path);
      return 0;
    }
    // An absent resource 8003 counts as level 2, like any text but "1".
    level = resources->Get(kLevelResource).value_or("") == "1" ? 1 : 2;
    std::string highest = resources->Get(kMaxLevelResource).value_or("");
    if (textnum::IsNumeric(highest)) {
      std::int32_t value = textnum::ToInt32(textnum::ToNumber(highest));
      // Resource 8007 can only raise the level: 2 with "1" stays 2, 1 with "3" becomes 3.
      if (value > level) level = value;
    }
    log.WriteProgress("当前等级考试的等级为：" + std::to_string(level));
    return level;
  } catch (const textnum::Error& e) {
    log.WriteProgress(kExamLevelLogTag + e.description());
    return level;
  }
}

}  // namespace pingfen::runcontrol
