// The exam level when the parameter file does not give one: this build's own
// level (setting ResourceLevel, "3"), else the string resources 8003 and
// 8007 of the exam shell's executable "QX.EXE" in the folder above the
// program's folder.
#pragma once

#include <cstdint>

namespace pingfen::platform {
class Platform;
}

namespace pingfen::runtime {
class RunLog;
class Settings;
}  // namespace pingfen::runtime

namespace pingfen::runcontrol {

inline constexpr const char* kExamShellExecutable = "QX.EXE";
inline constexpr unsigned kLevelResource = 8003;     // "1": level 1, else 2
inline constexpr unsigned kMaxLevelResource = 8007;  // a higher level wins
// The progress-file tag of a failure, named as the exam system names it.
inline constexpr const char* kExamLevelLogTag = "GetVIDUGrade:";

// Level 0 when it cannot be determined. Each way is traced in the progress
// file.
std::int32_t ExamLevelFromShell(const platform::Platform& platform,
                                const runtime::Settings& settings, runtime::RunLog& log);

}  // namespace pingfen::runcontrol
