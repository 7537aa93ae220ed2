/*
 * Normalizes the two folders of a run into the context and checks that grading can start on them.
 * ApplyRunFolders has to come first, since the path builder and the check work on the context's
 * stored texts.
 */
#include "runcontrol/run_folders.h"

#include "platform/path_text.h"
#include "platform/platform.h"
#include "runtime/run_context.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::runcontrol {

inline constexpr const char* kNoGradingDatabaseText = "没有用于评分的数据库";
inline constexpr const char* kNoExamineeFolderText = "没有指定考生文件夹";

void ApplyRunFolders(std::string_view examinee_folder, std::string_view grading_folder,
                     runtime::RunContext& context) {
  context.examinee_folder = platform::WithTrailingSeparator(textnum::Trim(examinee_folder));
  std::string grading = textnum::Trim(grading_folder);
  // Stopping at one character turns three separators in a row into one, not into an empty path.
  std::size_t end = grading.size();
  while (end > 1 && platform::IsPathSeparator(grading[end - 1])) --end;
  grading.resize(end);
  context.grading_folder = std::move(grading);
}

std::string GradingDatabasePath(const runtime::RunContext& context) {
  return context.grading_folder + "\\analysis.mdb";
}

std::optional<RunFolderProblem> CheckRunFolders(const platform::FileSystem& platform,
                                                const runtime::RunContext& context) {
  // Tested first, so a run lacking both folder and database reports the missing folder.
  if (context.examinee_folder.empty()) {
    return RunFolderProblem{textnum::err::kPathNotFound, kNoExamineeFolderText};
  }
  if (!platform.FileExists(GradingDatabasePath(context))) {
    return RunFolderProblem{textnum::logcode::kNoGradingDatabase, kNoGradingDatabaseText};
  }
  return std::nullopt;
}

}  // namespace pingfen::runcontrol
