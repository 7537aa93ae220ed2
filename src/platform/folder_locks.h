// Exclusive locks on folders: one run at a time in a grading folder.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace pingfen::platform {

// The hidden file in a folder that FolderLocks::LockFolders locks.
inline constexpr const char* kFolderLockFileName = ".pingfen.lock";

// An exclusive lock on one or more folders, held until the handle is
// destroyed (or the process ends, however it ends).
class FolderLock {
 public:
  virtual ~FolderLock() = default;
};

enum class FolderLockFailure {
  kNone,
  kTimedOut,     // another holder kept a lock for the whole wait
  kUnavailable,  // no lock file can be opened there (missing folder, link, no right)
};

struct FolderLockResult {
  std::unique_ptr<FolderLock> lock;  // set exactly when failure is kNone
  FolderLockFailure failure = FolderLockFailure::kNone;
  std::string folder;  // the folder that failed, as given
  std::string detail;  // the system's reason for kUnavailable
};

class FolderLocks {
 public:
  virtual ~FolderLocks() = default;

  // Takes an exclusive lock on every folder of `folders` through the hidden
  // file kFolderLockFileName in it (created when missing; never a symbolic
  // link, which is refused; not inherited by the programs StartProcess
  // starts). The folders are locked in one fixed order whatever the order
  // given, and a folder named twice (or through another path) once, so that
  // two callers never wait on each other in a cycle. A lock held elsewhere,
  // in this process too, is waited for up to `wait` in all (Sleep steps);
  // on any failure nothing stays locked.
  virtual FolderLockResult LockFolders(const std::vector<std::string>& folders,
                                       std::chrono::milliseconds wait) = 0;
};

}  // namespace pingfen::platform
