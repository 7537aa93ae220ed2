/*
 * Ties the campaign check to the results window: it supplies the Qt user interface and the steps
 * to take before login, then reduces the outcome to whether the process should end.
 */
#include "uploadwindow/upload_command.h"

#include <QWidget>

#include "upload/eligibility_check.h"
#include "uploadwindow/qt_upload_ui.h"

namespace pingfen::uploadwindow {

bool RunUploadCommand(QWidget* results_window, const upload::UploadRun& run,
                      upload::UploadServices& services,
                      const std::function<void()>& close_databases) {
  QtUploadUi ui(results_window);
  // Passed on as a callback so that a run which fails the check leaves window and databases
  // untouched. Both parts are optional: a null window is skipped, and so is an empty
  // close_databases, which would throw if called.
  auto before_login = [&] {
    if (results_window) results_window->hide();
    if (close_databases) close_databases();
  };
  return upload::CheckCurrentCampaign(run, services, ui, before_login) ==
         upload::CheckOutcome::kEndProcess;
}

}  // namespace pingfen::uploadwindow
