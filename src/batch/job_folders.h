// The batch's job folders, <out>/.jobs/job-<n>: the exchange folders of its
// workers' runs. A batch holds a lock on ".jobs" while it runs and removes
// the folders at its end; what a killed batch left is removed by the next
// batch that meets it, unless a running batch holds it.
#pragma once

#include <memory>
#include <string>

#include "platform/folder_locks.h"
#include "platform/status_or.h"

namespace pingfen::platform {
class Platform;
}

namespace pingfen::batch {

inline constexpr const char* kJobsFolderName = ".jobs";

// Removes the job folders ("job-<n>") of `jobs_folder` and its lock file,
// and the folder itself when nothing else is in it (nothing that is not the
// batch's own is removed). False, and nothing removed, while a running
// batch holds the folder.
bool RemoveJobFolders(platform::Platform& platform, const std::string& jobs_folder);

// The same for every output folder of `base` ("评分结果-…") that a killed
// batch left job folders in; says on standard error what it removed.
void RemoveLeftJobFolders(platform::Platform& platform, const std::string& base,
                          const std::string& out_prefix);

// Makes `jobs_folder` (after removing what a killed batch left there) and
// locks it for this batch. When it cannot, also when another batch holds it
// (EBUSY) or a link stands there (ELOOP), the Status's message is the text
// pingfen-batch shows.
platform::StatusOr<std::unique_ptr<platform::FolderLock>> MakeJobsFolder(
    platform::Platform& platform, const std::string& jobs_folder);

// The job folder "job-<number>" of `jobs_folder`.
std::string JobFolder(const std::string& jobs_folder, int number);

}  // namespace pingfen::batch
