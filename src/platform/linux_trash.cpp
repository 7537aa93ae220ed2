// The recycle bin as the freedesktop.org Trash: a path on the home volume
// goes to $XDG_DATA_HOME/Trash, a path on another volume to the
// "$topdir/.Trash/$uid" or "$topdir/.Trash-$uid" folder of that volume. Each
// trashed item is files/NAME plus info/NAME.trashinfo with its original path
// and deletion date, so desktop file managers and trash-cli can list and
// restore it. Emptying works on the Trash folders of one volume the way
// Windows empties a drive's recycled folder: files go, folders only when
// empty, hidden and system entries stay.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/linux_platform.h"
#include "platform/linux_util.h"

namespace pingfen::platform {

namespace {

namespace fs = std::filesystem;

// Percent-encodes a path for the Path= key (RFC 2396 style, '/' kept).
std::string EncodeTrashPath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : path) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return encoded;
}

std::string DeletionDate() {
  std::time_t now = std::time(nullptr);
  struct tm tm;
  ::localtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  return text;
}

// The mount point holding `path`: the highest ancestor on the same device.
std::string MountTop(const std::string& path, dev_t device) {
  std::string top = path;
  for (;;) {
    std::string parent = ParentOf(top);
    struct stat st;
    if (parent == top || ::stat(parent.c_str(), &st) != 0 || st.st_dev != device) return top;
    top = parent;
  }
}

bool MakeFolder(const std::string& folder, mode_t mode) {
  std::error_code error;
  fs::create_directories(folder, error);
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if ((st.st_mode & 07777) != mode) ::chmod(folder.c_str(), mode);
  return true;
}

// Splits "report.docx" into "report" and ".docx" (no split for ".profile").
void SplitExtension(const std::string& name, std::string& stem, std::string& extension) {
  auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    stem = name;
    extension.clear();
  } else {
    stem = name.substr(0, dot);
    extension = name.substr(dot);
  }
}

// Moves `path` into the trash folder `trash`, recording `recorded_path`.
bool TrashInto(const std::string& trash, const std::string& path,
               const std::string& recorded_path) {
  std::string files = trash + "/files";
  std::string info = trash + "/info";
  if (!MakeFolder(trash, 0700) || !MakeFolder(files, 0700) || !MakeFolder(info, 0700)) {
    return false;
  }
  std::string stem, extension;
  SplitExtension(BaseName(path), stem, extension);
  std::string contents = "[Trash Info]\nPath=" + EncodeTrashPath(recorded_path) +
                         "\nDeletionDate=" + DeletionDate() + "\n";
  for (int attempt = 1; attempt < 10000; ++attempt) {
    std::string name =
        attempt == 1 ? stem + extension : stem + "_" + std::to_string(attempt) + extension;
    std::string info_file = info + "/" + name + ".trashinfo";
    // The info file is claimed first, with O_EXCL: it reserves the name.
    UniqueFd fd(::open(info_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd.valid()) {
      if (errno == EEXIST) continue;
      return false;
    }
    std::string target = files + "/" + name;
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) {  // an orphan without info: skip the name
      fd.Reset();
      ::unlink(info_file.c_str());
      continue;
    }
    bool written = WriteAll(fd.get(), contents.data(), contents.size());
    written = (::close(fd.Release()) == 0) && written;
    if (written && ::rename(path.c_str(), target.c_str()) == 0) return true;
    ::unlink(info_file.c_str());
    return false;
  }
  return false;
}

}  // namespace

bool LinuxPlatform::MoveToRecycleBin(const std::string& path) {
  auto resolved_parent = ResolvePath(ParentOf(NativePath(path)));
  std::string name = BaseName(NativePath(path));
  if (!resolved_parent || name.empty() || name == "." || name == ".." || name == "/") return false;
  std::string absolute = (*resolved_parent == "/" ? "" : *resolved_parent) + "/" + name;
  struct stat st;
  if (::lstat(absolute.c_str(), &st) != 0) return false;

  std::string home_trash = DataHome() + "/Trash";
  // The device of the home trash, or of its nearest existing ancestor.
  std::string probe = home_trash;
  struct stat home_st;
  while (::stat(probe.c_str(), &home_st) != 0) {
    std::string parent = ParentOf(probe);
    if (parent == probe) return false;
    probe = parent;
  }
  if (home_st.st_dev == st.st_dev) return TrashInto(home_trash, absolute, absolute);

  // Another volume: an administrator's "$topdir/.Trash/$uid" when that
  // shared folder is sound (a sticky folder, no link), else the volume's
  // "$topdir/.Trash-$uid"; paths in it are kept relative to the top.
  std::string top = MountTop(absolute, st.st_dev);
  std::string top_prefix = top == "/" ? "" : top;
  std::string uid = std::to_string(::getuid());
  std::string trash = top_prefix + "/.Trash-" + uid;
  struct stat shared;
  if (::lstat((top_prefix + "/.Trash").c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) &&
      (shared.st_mode & S_ISVTX) != 0) {
    trash = top_prefix + "/.Trash/" + uid;
  }
  std::string relative = absolute.substr(top == "/" ? 1 : top.size() + 1);
  return TrashInto(trash, absolute, relative);
}

namespace {

enum class TrashFolder { kOwn, kAbsent, kRefused };

// Opens the folder `name` under `at` as the user's own: a real folder (no
// link), owned by this user. Anything else in its place is not entered.
TrashFolder OpenOwnFolderAt(int at, const std::string& name, UniqueFd& fd) {
  fd.Reset(::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return errno == ENOENT ? TrashFolder::kAbsent : TrashFolder::kRefused;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || st.st_uid != ::getuid()) {
    fd.Reset();
    return TrashFolder::kRefused;
  }
  return TrashFolder::kOwn;
}

// The entry `name` of files/ and its .trashinfo, both relative to their
// open folders: a file or link is deleted, a folder removed only when
// empty; the info goes with the entry. True when the entry went or was to
// stay (a folder with content). An entry swapped for another kind between
// the look and the removal fails the removal rather than being followed.
bool EmptyTrashEntry(int files_fd, int info_fd, const std::string& name, const struct stat& st) {
  if (S_ISDIR(st.st_mode)) {
    if (::unlinkat(files_fd, name.c_str(), AT_REMOVEDIR) != 0) {
      return errno == ENOTEMPTY || errno == EEXIST;
    }
  } else if (::unlinkat(files_fd, name.c_str(), 0) != 0) {
    return false;
  }
  if (info_fd < 0) return true;
  const std::string info = name + ".trashinfo";
  struct stat info_st;
  if (::fstatat(info_fd, info.c_str(), &info_st, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(info_st.st_mode)) {
    ::unlinkat(info_fd, info.c_str(), 0);
  }
  return true;
}

}  // namespace

std::vector<std::string> LinuxPlatform::VolumeTrashFolders(const std::string& path) const {
  std::vector<std::string> trashes;
  auto resolved = ResolvePath(path);
  struct stat st;
  if (!resolved || ::stat(resolved->c_str(), &st) != 0) return trashes;
  auto add = [&](const std::string& trash) {
    for (const std::string& known : trashes) {
      if (known == trash) return;
    }
    trashes.push_back(trash);
  };
  std::string home_trash = DataHome() + "/Trash";
  struct stat home_st;
  if (::stat(home_trash.c_str(), &home_st) == 0 && home_st.st_dev == st.st_dev) add(home_trash);
  std::string top = MountTop(*resolved, st.st_dev);
  std::string top_prefix = top == "/" ? "" : top;
  std::string uid = std::to_string(::getuid());
  struct stat shared;
  if (::lstat((top_prefix + "/.Trash").c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) &&
      (shared.st_mode & S_ISVTX) != 0) {
    add(top_prefix + "/.Trash/" + uid);
  }
  add(top_prefix + "/.Trash-" + uid);
  return trashes;
}

bool LinuxPlatform::EmptyRecycleBin(const std::string& path) {
  bool ok = true;
  for (const std::string& trash : VolumeTrashFolders(NativePath(path))) {
    // A missing Trash or files/ is empty, a missing info/ holds nothing to
    // remove; a link or someone else's folder where one belongs is not
    // entered. Everything below is reached through the opened folders.
    UniqueFd trash_fd, files_fd, info_fd;
    TrashFolder trash_state = OpenOwnFolderAt(AT_FDCWD, trash, trash_fd);
    if (trash_state == TrashFolder::kAbsent) continue;
    TrashFolder files_state = TrashFolder::kRefused;
    TrashFolder info_state = TrashFolder::kRefused;
    if (trash_state == TrashFolder::kOwn) {
      files_state = OpenOwnFolderAt(trash_fd.get(), "files", files_fd);
      info_state = OpenOwnFolderAt(trash_fd.get(), "info", info_fd);
    }
    if (trash_state == TrashFolder::kRefused || files_state == TrashFolder::kRefused ||
        info_state == TrashFolder::kRefused) {
      ok = false;
      continue;
    }
    if (files_state == TrashFolder::kAbsent) continue;
    for (const std::string& name : EntryNames(files_fd.get())) {
      struct stat st;
      if (::fstatat(files_fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        ok = false;
        continue;
      }
      // Hidden and system entries stay, as they stay in a Windows recycle bin.
      if (!S_ISLNK(st.st_mode) && (DosAttributes(st, DosAttribXattrAt(files_fd.get(), name)) &
                                   (kAttrHidden | kAttrSystem)) != 0) {
        continue;
      }
      ok = EmptyTrashEntry(files_fd.get(), info_fd.get(), name, st) && ok;
    }
  }
  return ok;
}

}  // namespace pingfen::platform
