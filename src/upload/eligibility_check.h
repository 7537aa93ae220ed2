// The check behind the results window's "上传成绩" button: asks the
// campaign service whether the campaign of this run is open, checks the
// pass mark and opens the login form.
#pragma once

#include <functional>

#include "upload/upload_run.h"

namespace pingfen::upload {

class UploadUi;

enum class CheckOutcome {
  kStay,        // the results window stays as it was
  kEndProcess,  // the login form was shown and closed: the process ends
};

// Runs the check. `before_login` hides the results window and closes the
// grading databases; it runs only when the login form is about to open.
CheckOutcome CheckCurrentCampaign(const UploadRun& run, UploadServices& services, UploadUi& ui,
                                  const std::function<void()>& before_login);

}  // namespace pingfen::upload
