// The worker side of pingfen-batch: one process per job grades examinee
// after examinee, each in a fresh Session through main's start order on the
// silent command line "0,<examinee folder>,<grading folder>,<admission
// number>,0" — the same settings, graders, logs and locks as a silent run.
// Two things differ: the graders' exchange folder is the job's own, and
// instead of handing in to an exam shell the worker reads the scores the
// run stored and reports them to the batch.
#pragma once

#include <cstdio>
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

// The worker loop: reads examinee records (EncodeExaminee) line by line
// from `requests` and answers each on `answers`: kTakenRecord when it takes
// the examinee, then the result (EncodeResult), until the requests end.
// Returns the process's exit status.
int RunWorkerLoop(platform::Platform& platform, const runtime::Settings& settings,
                  const std::string& exchange_folder, std::FILE* requests, int answers);

// The worker process (pingfen-batch --worker FOLDER): its channel to the
// batch is its standard input (see worker_pool.h); the batch's settings
// come first on it, then the examinees.
int RunWorker(const std::string& exchange_folder);

}  // namespace pingfen::batch
