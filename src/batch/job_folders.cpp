/*
 * Sets up and clears the folder that holds a batch's job folders, with a folder lock telling a
 * running batch from a dead one. MakeJobsFolder refuses a link, clears leftovers, creates the
 * folder and returns the lock, which the caller must keep for as long as it uses the folder.
 * Clearing goes through RemoveJobFolders, which tries the same lock without waiting and touches
 * nothing when it fails.
 */
#include "batch/job_folders.h"

#include <cerrno>
#include <cstdio>

#include "platform/platform.h"

namespace pingfen::batch {
namespace {

constexpr const char* kJobPrefix = "job-";

// Decides what may be deleted with all its contents, so it is strict: "job-12" passes, "job-" and
// "job-1a" do not.
bool IsJobFolderName(const std::string& name) {
  const std::string prefix = kJobPrefix;
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

// Waits zero milliseconds; a null result means the lock was not obtained.
std::unique_ptr<platform::FolderLock> TryLock(platform::Platform& platform,
                                              const std::string& folder) {
  return platform.LockFolders({folder}, std::chrono::milliseconds(0)).lock;
}

}  // namespace

std::string JobFolder(const std::string& jobs_folder, int number) {
  return jobs_folder + "/" + kJobPrefix + std::to_string(number);
}

bool RemoveJobFolders(platform::Platform& platform, const std::string& jobs_folder) {
  // True here means nothing stands in the way, not that something was removed. A link is left
  // alone, since clearing through it would delete in a folder elsewhere.
  if (!platform.FolderExists(jobs_folder) || platform.IsSymlink(jobs_folder)) return true;
  const std::unique_ptr<platform::FolderLock> lock = TryLock(platform, jobs_folder);
  if (!lock) return false;
  for (const platform::DirEntry& entry : platform.ListFolder(jobs_folder)) {
    if (!IsJobFolderName(entry.name) || !entry.is_folder || entry.is_symlink) continue;
    const std::string folder = jobs_folder + "/" + entry.name;
    // A folder that cannot be removed is reported and the loop goes on; the result is still true,
    // and the leftover keeps the jobs folder in place.
    if (const platform::Status removed = platform.RemoveFolder(folder, true); !removed) {
      std::fprintf(stderr, "pingfen-batch: %s\n",
                   platform::WithReason("无法删除评分进程文件夹: " + folder, removed).c_str());
    }
  }
  // Still held while removed: no batch can take the folder meanwhile.
  (void)platform.RemoveFile(jobs_folder + "/" + platform::kFolderLockFileName);
  // Fails, and keeps the folder, when something else is in it.
  (void)platform.RemoveFolder(jobs_folder, false);
  return true;
}

void RemoveLeftJobFolders(platform::Platform& platform, const std::string& base,
                          const std::string& out_prefix) {
  for (const platform::DirEntry& entry : platform.ListFolder(base)) {
    // rfind from position 0 matches only at the start of the name, so this is a prefix test.
    if (entry.is_symlink || !entry.is_folder || entry.name.rfind(out_prefix, 0) != 0) continue;
    const std::string jobs = base + "/" + entry.name + "/" + kJobsFolderName;
    if (!platform.FolderExists(jobs)) continue;
    // A folder that a running batch holds gives false and is passed over without a message.
    if (RemoveJobFolders(platform, jobs)) {
      std::fprintf(stderr, "pingfen-batch: 已清除中断的批量评分留下的评分进程文件夹: %s\n",
                   jobs.c_str());
    }
  }
}

platform::StatusOr<std::unique_ptr<platform::FolderLock>> MakeJobsFolder(
    platform::Platform& platform, const std::string& jobs_folder) {
  const std::string held = "另一个批量评分正在使用该输出文件夹: " + jobs_folder;
  // Has to come before RemoveJobFolders, which answers true for a link and would let the creation
  // below go ahead.
  if (platform.IsSymlink(jobs_folder)) {
    return platform::Status::Failure(ELOOP, jobs_folder,
                                     "评分进程文件夹是符号链接,不使用: " + jobs_folder);
  }
  if (!RemoveJobFolders(platform, jobs_folder)) {
    return platform::Status::Failure(EBUSY, jobs_folder, held);
  }
  if (const platform::Status made = platform.CreateFolders(jobs_folder); !made) {
    return platform::Status::Failure(
        made.error_number(), jobs_folder,
        platform::WithReason("无法建立输出文件夹: " + jobs_folder, made));
  }
  // RemoveJobFolders has released its own lock by now, so another batch may get in between; that
  // ends in the same EBUSY message as above.
  platform::FolderLockResult locked =
      platform.LockFolders({jobs_folder}, std::chrono::milliseconds(0));
  if (!locked.lock) return platform::Status::Failure(EBUSY, jobs_folder, held);
  // The explicit move is needed because a member of a local is not moved implicitly on return, and
  // a unique_ptr cannot be copied.
  return std::move(locked.lock);
}

}  // namespace pingfen::batch
