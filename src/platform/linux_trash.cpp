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

Status MakeFolder(const std::string& folder, mode_t mode) {
  std::error_code error;
  fs::create_directories(folder, error);
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0) {
    return Status::Failure(error ? error.value() : errno, folder);
  }
  if (!S_ISDIR(st.st_mode)) return Status::Failure(ENOTDIR, folder);
  // Ignoring errors on purpose: a Trash folder the user made wider stays usable.
  if ((st.st_mode & 07777) != mode) (void)::chmod(folder.c_str(), mode);
  return {};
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
Status TrashInto(const std::string& trash, const std::string& path,
                 const std::string& recorded_path) {
  std::string files = trash + "/files";
  std::string info = trash + "/info";
  for (const std::string& folder : {trash, files, info}) {
    if (Status made = MakeFolder(folder, 0700); !made) return made;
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
      return Status::FromErrno(info_file);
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
    Status moved;
    if (!written) {
      moved = Status::FromErrno(info_file);
    } else if (::rename(path.c_str(), target.c_str()) != 0) {
      moved = Status::FromErrno(path);
    } else {
      return {};
    }
    ::unlink(info_file.c_str());
    return moved;
  }
  return Status::Failure(EEXIST, files);  // every name taken
}

}  // namespace

Status LinuxPlatform::MoveToRecycleBin(const std::string& path) {
  const std::string native = NativePath(path);
  auto resolved_parent = ResolvePath(ParentOf(native));
  std::string name = BaseName(native);
  if (!resolved_parent) return Status::Failure(ENOENT, native);
  if (name.empty() || name == "." || name == ".." || name == "/") {
    return Status::Failure(EINVAL, native);
  }
  std::string absolute = (*resolved_parent == "/" ? "" : *resolved_parent) + "/" + name;
  struct stat st;
  if (::lstat(absolute.c_str(), &st) != 0) return Status::FromErrno(absolute);

  std::string home_trash = DataHome() + "/Trash";
  // The device of the home trash, or of its nearest existing ancestor.
  std::string probe = home_trash;
  struct stat home_st;
  while (::stat(probe.c_str(), &home_st) != 0) {
    std::string parent = ParentOf(probe);
    if (parent == probe) return Status::Failure(ENOENT, home_trash);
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
// link), owned by this user. Anything else in its place is not entered;
// `error` then says why (EPERM for another user's folder).
TrashFolder OpenOwnFolderAt(int at, const std::string& name, UniqueFd& fd, int& error) {
  fd.Reset(::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) {
    error = errno;
    return error == ENOENT ? TrashFolder::kAbsent : TrashFolder::kRefused;
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) {
    error = errno;
  } else if (st.st_uid != ::getuid()) {
    error = EPERM;
  } else {
    return TrashFolder::kOwn;
  }
  fd.Reset();
  return TrashFolder::kRefused;
}

// The entry `name` of files/ and its .trashinfo, both relative to their
// open folders: a file or link is deleted, a folder removed only when
// empty; the info goes with the entry. Success when the entry went or was
// to stay (a folder with content); `path` names it in a failure. An entry
// swapped for another kind between the look and the removal fails the
// removal rather than being followed.
Status EmptyTrashEntry(int files_fd, int info_fd, const std::string& name, const struct stat& st,
                       const std::string& path) {
  if (S_ISDIR(st.st_mode)) {
    if (::unlinkat(files_fd, name.c_str(), AT_REMOVEDIR) != 0) {
      return errno == ENOTEMPTY || errno == EEXIST ? Status() : Status::FromErrno(path);
    }
  } else if (::unlinkat(files_fd, name.c_str(), 0) != 0) {
    return Status::FromErrno(path);
  }
  if (info_fd < 0) return {};
  const std::string info = name + ".trashinfo";
  struct stat info_st;
  if (::fstatat(info_fd, info.c_str(), &info_st, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(info_st.st_mode)) {
    // Ignoring errors on purpose: the entry is gone; an info file without
    // one lists nothing.
    (void)::unlinkat(info_fd, info.c_str(), 0);
  }
  return {};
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

Status LinuxPlatform::EmptyRecycleBin(const std::string& path) {
  Status first;  // the first failure; the rest is emptied regardless
  const auto keep = [&first](Status status) {
    if (first.ok()) first = std::move(status);
  };
  for (const std::string& trash : VolumeTrashFolders(NativePath(path))) {
    // A missing Trash or files/ is empty, a missing info/ holds nothing to
    // remove; a link or someone else's folder where one belongs is not
    // entered. Everything below is reached through the opened folders.
    UniqueFd trash_fd, files_fd, info_fd;
    int error = 0;
    TrashFolder trash_state = OpenOwnFolderAt(AT_FDCWD, trash, trash_fd, error);
    if (trash_state == TrashFolder::kAbsent) continue;
    if (trash_state == TrashFolder::kRefused) {
      keep(Status::Failure(error, trash));
      continue;
    }
    int files_error = 0, info_error = 0;
    TrashFolder files_state = OpenOwnFolderAt(trash_fd.get(), "files", files_fd, files_error);
    TrashFolder info_state = OpenOwnFolderAt(trash_fd.get(), "info", info_fd, info_error);
    if (files_state == TrashFolder::kRefused || info_state == TrashFolder::kRefused) {
      keep(files_state == TrashFolder::kRefused ? Status::Failure(files_error, trash + "/files")
                                                : Status::Failure(info_error, trash + "/info"));
      continue;
    }
    if (files_state == TrashFolder::kAbsent) continue;
    for (const std::string& name : EntryNames(files_fd.get())) {
      const std::string entry_path = trash + "/files/" + name;
      struct stat st;
      if (::fstatat(files_fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        keep(Status::FromErrno(entry_path));
        continue;
      }
      // Hidden and system entries stay, as they stay in a Windows recycle bin.
      if (!S_ISLNK(st.st_mode) && (DosAttributes(st, DosAttribXattrAt(files_fd.get(), name)) &
                                   (kAttrHidden | kAttrSystem)) != 0) {
        continue;
      }
      keep(EmptyTrashEntry(files_fd.get(), info_fd.get(), name, st, entry_path));
    }
  }
  return first;
}

}  // namespace pingfen::platform
