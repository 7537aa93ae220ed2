// Exit statuses of the process. The exam shell learns the score from the
// clipboard and message 2025, not from the status; the status tells an
// operator or a script why a run ended.
#pragma once

namespace pingfen::runtime::exitcode {
inline constexpr int kOk = 0;            // handed in, returned, or --help/--version
inline constexpr int kFatal = 1;         // error in main, 9006/9007/9008, WriteScoreLog failure
inline constexpr int kNotAvailable = 2;  // a step this build does not provide
inline constexpr int kAccessDenied = 3;  // wrong access code of the manual mode
inline constexpr int kFolderBusy = 4;    // another run kept the grading or program folder
inline constexpr int kUsage = 64;        // unknown option of the executable
}  // namespace pingfen::runtime::exitcode
