// What the results window's hidden "上传成绩" button (cmdshow) runs: the
// campaign check and, when it passes, the login form.
#pragma once

#include <functional>

#include "upload/upload_run.h"

class QWidget;

namespace pingfen::uploadwindow {

// Runs the check with Qt message boxes over `results_window`. Before the
// login form opens, the results window is hidden and `close_databases`
// closes the grading database and the window's own database handles.
// Returns true when the login form was shown and closed: the caller then
// ends the process (exit status 0) without handing in again.
bool RunUploadCommand(QWidget* results_window, const upload::UploadRun& run,
                      upload::UploadServices& services,
                      const std::function<void()>& close_databases);

}  // namespace pingfen::uploadwindow
