// One run at a time per grading folder and per program folder: two runs on
// the same databases, or with their graders' exchange files in the same
// program folder, would read and delete each other's scores.
#pragma once

#include <optional>
#include <string>

namespace pingfen {

struct Session;

// Takes the grading folder and the program folder for the rest of the run
// into session.RunLock, waiting for another run up to the setting
// RunLockTimeoutSeconds. When they cannot be had, logs the cause with
// logcode::kRunLockFailed and returns its text; the run must then end
// without touching the grading databases.
std::optional<std::string> LockRunFolders(Session& session);

}  // namespace pingfen
