// The worker side of pingfen-batch: one process per job grades examinee
// after examinee, each in a fresh Session through main's start order on the
// silent command line "0,<examinee folder>,<grading folder>,<admission
// number>,0" — the same settings, graders, logs and locks as a silent run.
// Two things differ: the graders' exchange folder is the job's own, and
// instead of handing in to an exam shell the worker reads the scores the
// run stored and reports them to the batch.
#pragma once

#include <string>

#include "batch/examinee_result.h"

namespace pingfen::platform {
class Platform;
}
namespace pingfen::runtime {
class Settings;
}

namespace pingfen::batch {

// The silent command line of one examinee.
std::string SilentCommandLine(const Examinee& examinee);

// Grades one examinee in a session of its own. A run that ends without
// scores gives a failed result whose reason is the last record the run
// wrote into the examinee's KRScore.log (with the exit status).
ExamineeResult GradeExaminee(platform::Platform& platform, const runtime::Settings& settings,
                             const std::string& exchange_folder, const Examinee& examinee);

// The worker loop: reads examinee records (EncodeExaminee) line by line from
// `request_fd` and writes one result record (EncodeResult) per examinee to
// `response_fd`, until the requests end. Returns the process's exit status.
int RunWorkerLoop(platform::Platform& platform, const runtime::Settings& settings,
                  const std::string& exchange_folder, int request_fd, int response_fd);

}  // namespace pingfen::batch
