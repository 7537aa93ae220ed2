// One run at a time per grading folder and per exchange folder (the
// program folder unless the run has its own): two runs on the same
// databases, or with their graders' exchange files in the same folder,
// would read and delete each other's scores.
#pragma once

#include "platform/status.h"

namespace pingfen::session {
struct Session;
}

namespace pingfen::runcontrol {

// How long a run waits for another run's folders: a silent run up to the
// setting RunLockTimeoutSeconds; a run started from a form someone is
// looking at does not wait (the form would freeze), it reports at once and
// the operator tries again.
enum class LockWait { kUpToSetting, kNoWait };

// Takes the grading folder and the exchange folder for the rest of the run
// into session.run_lock. When they cannot be had, logs the cause with
// logcode::kRunLockFailed and fails with that text as its message (EBUSY:
// another run holds a folder; EIO: no lock can be had there); the run must
// then end without touching the grading databases.
platform::Status LockRunFolders(session::Session& session, LockWait wait = LockWait::kUpToSetting);

}  // namespace pingfen::runcontrol
