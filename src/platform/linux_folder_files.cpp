// Removing the files of one folder without ever acting through a link: the
// folder is opened with O_NOFOLLOW | O_DIRECTORY and every entry is looked
// at (fstatat, no follow) and removed (unlinkat) relative to it. A link
// swapped in for a file between the look and the removal is removed as a
// link, its target untouched; a folder swapped in is not removed at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/linux_platform.h"
#include "platform/linux_util.h"

namespace pingfen::platform {
namespace {

// Folders of the operating system that no cleaning ever empties.
constexpr const char* kSystemFolders[] = {
    "/",        "/bin",     "/boot",      "/dev",      "/etc",       "/home", "/lib",
    "/lib32",   "/lib64",   "/libx32",    "/media",    "/mnt",       "/opt",  "/proc",
    "/root",    "/run",     "/sbin",      "/srv",      "/sys",       "/tmp",  "/usr",
    "/usr/bin", "/usr/lib", "/usr/local", "/usr/sbin", "/usr/share", "/var",  "/var/tmp"};

bool SameInode(const struct stat& a, const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && st.st_dev == a.st_dev &&
         st.st_ino == a.st_ino;
}

}  // namespace

FolderFilesRemoved LinuxPlatform::RemoveFilesInFolder(
    const std::string& folder, const std::function<bool(const FolderFile&)>& select) {
  FolderFilesRemoved result;
  std::string native = NativePath(folder);
  // "link/" would follow the link: the final component is the name itself.
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  if (native.empty()) {
    result.refusal = FolderRefusal::kMissing;
    return result;
  }
  UniqueFd folder_fd(::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat folder_st;
  if (!folder_fd.valid() || ::fstat(folder_fd.get(), &folder_st) != 0) {
    struct stat st;
    const bool link = ::lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    result.refusal = link ? FolderRefusal::kLink : FolderRefusal::kMissing;
    return result;
  }

  std::vector<std::string> protected_folders(std::begin(kSystemFolders), std::end(kSystemFolders));
  if (auto home = GetEnv("HOME")) protected_folders.push_back(NativePath(*home));
  for (const std::string& own : {ProgramFolder(), SystemFolder(), TempFolder()})
    protected_folders.push_back(NativePath(own));
  for (const std::string& path : protected_folders) {
    if (SameInode(folder_st, path)) {
      result.refusal = FolderRefusal::kProtected;
      return result;
    }
  }

  for (const std::string& name : EntryNames(folder_fd.get())) {
    struct stat st;
    if (::fstatat(folder_fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode)) continue;
    const FolderFile file{name, DosAttributes(st, DosAttribXattrAt(folder_fd.get(), name))};
    if (!select(file)) continue;
    if (::unlinkat(folder_fd.get(), name.c_str(), 0) == 0) {
      ++result.removed;
    } else {
      ++result.failed;
    }
  }
  return result;
}

}  // namespace pingfen::platform
