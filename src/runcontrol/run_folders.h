// The examinee and grading folders of a run, treated alike whether they came
// on the command line or from the manual start form: the examinee folder
// with one trailing separator (every file name is appended to it), the
// grading folder without one (names are appended as "\name"), and the same
// check before the first database access.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pingfen::platform {
class FileSystem;
}
namespace pingfen::runtime {
struct RunContext;
}

namespace pingfen::runcontrol {

// Sets ExamineeFolder and GradingFolder from the texts given: blanks at
// both ends trimmed, the examinee folder ending in one separator (an empty
// one stays empty), the grading folder without trailing separators (a root
// stays a root).
void ApplyRunFolders(std::string_view examinee_folder, std::string_view grading_folder,
                     runtime::RunContext& context);

// analysis.mdb of the run's grading folder.
std::string GradingDatabasePath(const runtime::RunContext& context);

// Why a run cannot start on its folders; nullopt when it can.
struct RunFolderProblem {
  int number;        // the run log's number
  std::string text;  // the run log's text
};
// No examinee folder given (a run without one would write its files
// beside whatever the current directory is), or no grading database.
std::optional<RunFolderProblem> CheckRunFolders(const platform::FileSystem& platform,
                                                const runtime::RunContext& context);

}  // namespace pingfen::runcontrol
