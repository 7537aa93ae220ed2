// Folder locks: flock(2) on a hidden lock file in each folder.
//
// flock belongs to the open file description, so a lock is released when the
// descriptor closes, including when the process is killed, and two
// descriptors of the same process exclude each other like two processes do.
// The descriptors are close-on-exec: a grader started while the lock is held
// neither inherits nor prolongs it.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/linux_platform.h"
#include "platform/linux_util.h"

namespace pingfen::platform {
namespace {

struct LockFile {
  UniqueFd fd;
  dev_t device = 0;
  ino_t inode = 0;
  std::string folder;  // as the caller gave it
  std::string path;    // native path of the lock file
};

class HeldFolderLocks : public FolderLock {
 public:
  explicit HeldFolderLocks(std::vector<LockFile> files) : files_(std::move(files)) {}
  // Closing the descriptors releases the locks.

 private:
  std::vector<LockFile> files_;
};

std::string SystemReason(int error) { return std::strerror(error); }

// Opens (creating when missing) the lock file at `path`. A symbolic link, a
// folder or a device there is refused; a file this user may only read is
// opened read-only, which flock accepts.
std::optional<std::string> OpenLockFile(LockFile& file) {
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  int fd = ::open(file.path.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
  if (fd < 0 && (errno == EACCES || errno == EROFS))
    fd = ::open(file.path.c_str(), O_RDONLY | kFlags);
  if (fd < 0) return file.path + ": " + SystemReason(errno);
  file.fd.Reset(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return file.path + ": " + SystemReason(errno);
  if (!S_ISREG(info.st_mode)) return file.path + ": not a regular file";
  file.device = info.st_dev;
  file.inode = info.st_ino;
  return std::nullopt;
}

// True while `file` is still the file its path names (nobody removed or
// replaced it after it was opened).
bool StillInPlace(const LockFile& file) {
  struct stat info {};
  return ::lstat(file.path.c_str(), &info) == 0 && info.st_dev == file.device &&
         info.st_ino == file.inode;
}

FolderLockResult Failure(FolderLockFailure failure, std::string folder, std::string detail) {
  FolderLockResult result;
  result.failure = failure;
  result.folder = std::move(folder);
  result.detail = std::move(detail);
  return result;
}

}  // namespace

FolderLockResult LinuxPlatform::LockFolders(const std::vector<std::string>& folders,
                                            std::chrono::milliseconds wait) {
  const std::int64_t deadline = MonotonicMs() + std::max<std::int64_t>(wait.count(), 0);
  std::vector<LockFile> files;
  for (const std::string& folder : folders) {
    LockFile file;
    file.folder = folder;
    file.path = NativePath(folder) + "/" + kFolderLockFileName;
    if (auto problem = OpenLockFile(file)) {
      return Failure(FolderLockFailure::kUnavailable, folder, *problem);
    }
    files.push_back(std::move(file));
  }
  // One order for every caller: by the lock file's identity, each file once.
  const auto identity = [](const LockFile& f) { return std::tie(f.device, f.inode); };
  std::sort(files.begin(), files.end(),
            [&](const LockFile& a, const LockFile& b) { return identity(a) < identity(b); });
  files.erase(
      std::unique(files.begin(), files.end(),
                  [&](const LockFile& a, const LockFile& b) { return identity(a) == identity(b); }),
      files.end());

  for (LockFile& file : files) {
    for (;;) {
      if (::flock(file.fd.get(), LOCK_EX | LOCK_NB) == 0) {
        if (StillInPlace(file)) break;
        // Removed or replaced while we waited: lock the file that is there now.
        file.fd.Reset();
        if (auto problem = OpenLockFile(file)) {
          return Failure(FolderLockFailure::kUnavailable, file.folder, *problem);
        }
        continue;
      }
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) {
        return Failure(FolderLockFailure::kUnavailable, file.folder,
                       file.path + ": " + SystemReason(errno));
      }
      const std::int64_t left = deadline - MonotonicMs();
      if (left <= 0) return Failure(FolderLockFailure::kTimedOut, file.folder, "");
      Sleep(std::chrono::milliseconds(std::min<std::int64_t>(left, kFolderLockPollMs)));
    }
  }
  // Returning early above closes every descriptor opened so far, and with
  // them the locks already taken.
  FolderLockResult result;
  result.lock = std::make_unique<HeldFolderLocks>(std::move(files));
  return result;
}

}  // namespace pingfen::platform
