// Files and folders: existence, listing, reading, writing, copying, moving.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

#include "platform/linux_platform.h"
#include "platform/linux_util.h"

namespace pingfen::platform {

namespace fs = std::filesystem;

bool LinuxPlatform::FileExists(const std::string& path) const {
  struct stat st;
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool LinuxPlatform::FolderExists(const std::string& path) const {
  struct stat st;
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool LinuxPlatform::FolderWritable(const std::string& path) const {
  const std::string native = NativePath(path);
  return FolderExists(native) && ::access(native.c_str(), W_OK | X_OK) == 0;
}

bool LinuxPlatform::IsSymlink(const std::string& path) const {
  // With a trailing separator lstat would follow the link ("link/" reports the folder behind it),
  // so separators at the end are dropped first; "/" alone stays as it is.
  std::string native = NativePath(path);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  struct stat st;
  return ::lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

Status LinuxPlatform::CreateFolders(const std::string& path) {
  std::string native = NativePath(path);
  if (native.empty()) return Status::Failure(ENOENT, path);
  std::error_code error;
  fs::create_directories(native, error);
  // Success is judged by what is there now, not by `error`, so a folder that another process made
  // meanwhile counts too. ENOTDIR stands in when the library gave no error and there is still no
  // folder.
  if (FolderExists(native)) return {};
  return Status::Failure(error ? error.value() : ENOTDIR, native);
}

Status LinuxPlatform::RemoveFile(const std::string& path) {
  std::string native = NativePath(path);
  struct stat st;
  if (::lstat(native.c_str(), &st) != 0) return Status::FromErrno(native);
  if (S_ISDIR(st.st_mode)) return Status::Failure(EISDIR, native);
  if (::unlink(native.c_str()) != 0) return Status::FromErrno(native);
  return {};
}

Status LinuxPlatform::RemoveFolder(const std::string& path, bool recursive) {
  // Trailing separators go for the same reason as in IsSymlink: "link/" would look like a real
  // folder and take the branch that deletes contents.
  std::string native = NativePath(path);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  struct stat st;
  // A link to a folder is removed as the link, never followed.
  if (::lstat(native.c_str(), &st) != 0) return Status::FromErrno(native);
  if (S_ISLNK(st.st_mode)) {
    // Only a link that leads to a folder is accepted; a dangling link or one to a file fails with
    // ENOTDIR and stays.
    if (!FolderExists(native)) return Status::Failure(ENOTDIR, native);
    if (::unlink(native.c_str()) != 0) return Status::FromErrno(native);
    return {};
  }
  if (!S_ISDIR(st.st_mode)) return Status::Failure(ENOTDIR, native);
  if (!recursive) {
    if (::rmdir(native.c_str()) != 0) return Status::FromErrno(native);
    return {};
  }
  // Cleared so that a number left by some earlier call cannot pass for the reason of this failure.
  // The other methods that report errno after a helper do the same.
  errno = 0;
  if (!RemoveTree(native)) return Status::FromErrno(native);
  return {};
}

std::vector<DirEntry> LinuxPlatform::ListFolder(const std::string& path) const {
  std::vector<DirEntry> entries;
  std::string native = NativePath(path);
  DIR* dir = ::opendir(native.c_str());
  if (dir == nullptr) return entries;
  while (struct dirent* item = ::readdir(dir)) {
    std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    DirEntry entry;
    entry.name = name;
    struct stat st;
    std::string full = native + "/" + name;
    // An entry that vanishes between readdir and lstat is still listed, with both flags false.
    if (::lstat(full.c_str(), &st) == 0) {
      entry.is_symlink = S_ISLNK(st.st_mode);
      // For a link, `st` is overwritten with the target's data, so is_symlink has to be taken
      // before this line. A mode of 0 makes the S_ISDIR test below false.
      if (entry.is_symlink && ::stat(full.c_str(), &st) != 0) st.st_mode = 0;  // dangling
      entry.is_folder = S_ISDIR(st.st_mode);
    }
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

std::optional<std::string> LinuxPlatform::ReadFile(const std::string& path) const {
  return ReadWholeFile(NativePath(path));
}

Status LinuxPlatform::WriteFile(const std::string& path, const std::string& bytes) {
  const std::string native = NativePath(path);
  errno = 0;
  if (!AtomicWriteFile(native, bytes)) return Status::FromErrno(native);
  return {};
}

namespace {

// Opens `native` for appending. O_NOFOLLOW: a link planted in a log's place
// must not lead the record (and the rights of this process) to the file it
// names. O_NONBLOCK: a named pipe there must not hold the run; only a
// regular file is accepted.
Status OpenForAppend(const std::string& native, UniqueFd* fd) {
  // A link at the path makes open fail with ELOOP. A pipe without a reader fails with ENXIO, and
  // one with a reader opens but is turned away by the S_ISREG test below. O_APPEND puts each write
  // at the current end of the file, also when other processes append to it.
  fd->Reset(::open(native.c_str(),
                   O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666));
  struct stat st;
  // fstat asks about the descriptor, not the path, so the file checked is the very one that will
  // be written even if the path is replaced in between.
  if (!fd->valid() || ::fstat(fd->get(), &st) != 0) return Status::FromErrno(native);
  if (!S_ISREG(st.st_mode)) return Status::Failure(EINVAL, native);
  return {};
}

// Owns the descriptor that OpenForAppend has already checked. The path is kept only to name the
// file in a failure and is not opened again.
class LinuxAppendHandle final : public AppendHandle {
 public:
  LinuxAppendHandle(UniqueFd fd, std::string native)
      : fd_(std::move(fd)), native_(std::move(native)) {}
  Status Append(const std::string& bytes) override {
    errno = 0;
    if (!WriteAll(fd_.get(), bytes.data(), bytes.size())) return Status::FromErrno(native_);
    return {};
  }

 private:
  UniqueFd fd_;
  std::string native_;
};

}  // namespace

Status LinuxPlatform::AppendFile(const std::string& path, const std::string& bytes) {
  const std::string native = NativePath(path);
  UniqueFd fd;
  if (Status opened = OpenForAppend(native, &fd); !opened) return opened;
  errno = 0;
  // The reason is taken before `fd` closes.
  if (!WriteAll(fd.get(), bytes.data(), bytes.size())) return Status::FromErrno(native);
  // Some file systems report a failed write only at close, so its result counts as part of the
  // append. Release hands the descriptor over first, so that `fd` does not close it a second time.
  if (::close(fd.Release()) != 0) return Status::FromErrno(native);
  return {};
}

Status LinuxPlatform::OpenAppendFile(const std::string& path,
                                     std::unique_ptr<AppendHandle>* handle) {
  std::string native = NativePath(path);
  UniqueFd fd;
  if (Status opened = OpenForAppend(native, &fd); !opened) return opened;
  *handle = std::make_unique<LinuxAppendHandle>(std::move(fd), std::move(native));
  return {};
}

namespace {

// Renames without replacing an existing destination.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  // The kernel checks the destination and renames in one step, so a file that appears at the last
  // moment is not overwritten.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  // EINVAL and ENOSYS mean that the file system or the kernel does not offer the flag. Other
  // errors are final and stay in errno for the callers: MoveFile tells EXDEV (another volume) and
  // EEXIST apart by it.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without RENAME_NOREPLACE: link + unlink keeps the guarantee
  // for files; folders fall back to a checked rename.
  struct stat st;
  if (::lstat(from.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    // link fails with EEXIST when anything has the destination name, a dangling link included. On
    // Linux it does not follow a link given as the source, so a moved link stays a link.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
  }
  if (::access(to.c_str(), F_OK) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// Copies a regular file's bytes, mode, DOS attribute xattrs and modified
// time into a temporary beside `to`, then renames it into place.
bool CopyRegularFile(const std::string& from, const std::string& to, bool overwrite) {
  // On false, errno holds the reason, which CopyFailure relies on. The open follows links, so a
  // link given as the source yields a copy of the file it names.
  UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (!in.valid() || ::fstat(in.get(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  // Being beside the target puts the temporary on the same file system, which rename requires.
  // mkostemp writes the name it chose back into `temp`.
  std::string temp = TempPatternBeside(to);
  UniqueFd out(::mkostemp(temp.data(), O_CLOEXEC));
  if (!out.valid()) return false;
  bool ok = true;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(in.get(), buffer, sizeof buffer);
    // A read interrupted by a signal is repeated. Otherwise 0 ends the loop as end of file, and a
    // negative count ends it as a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!WriteAll(out.get(), buffer, static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  // Saved at once, because the calls below overwrite errno. After a successful loop the value
  // means nothing, and `error` starts at 0 instead.
  const int copy_error = errno;
  // All this happens before the rename, so the target does not appear under its name half
  // prepared. Failures in this block are ignored: a file system without user attributes still gets
  // its copy. The times are set after the last write, which would otherwise change the modified
  // time again.
  if (ok) {
    (void)::fchmod(out.get(), st.st_mode & 07777);
    char value[256];
    ssize_t n = ::fgetxattr(in.get(), "user.DOSATTRIB", value, sizeof value);
    if (n >= 0) ::fsetxattr(out.get(), "user.DOSATTRIB", value, static_cast<std::size_t>(n), 0);
    // Windows keeps the modified time of a copied file.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.get(), times);
  }
  int error = ok ? 0 : copy_error;
  // The descriptor is closed in either case, but a close error is recorded only when nothing
  // failed earlier, so the first reason wins.
  if (::close(out.Release()) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok) {
    // A plain rename replaces the target in one step. Without `overwrite`, a target created since
    // the caller's check makes the copy fail instead of being lost.
    ok = overwrite ? ::rename(temp.c_str(), to.c_str()) == 0 : RenameNoReplace(temp, to);
    if (!ok) error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    errno = error;  // the reason, not the clean-up's
  }
  return ok;
}

// The failure of a CopyRegularFile that just returned false: errno names
// the reason; a source that cannot be read is named as its path.
Status CopyFailure(const std::string& source, const std::string& target) {
  // Must be read before access, which sets errno itself. A full disk (ENOSPC) with a readable
  // source is reported against the target, a source without read permission (EACCES) against the
  // source.
  const int error = errno;
  const bool source_readable = ::access(source.c_str(), R_OK) == 0;
  return Status::Failure(error, source_readable ? target : source);
}

}  // namespace

Status LinuxPlatform::CopyFile(const std::string& from, const std::string& to, bool overwrite) {
  std::string source = NativePath(from);
  std::string target = NativePath(to);
  // The target entry itself, a link not followed: the copy takes a link's
  // place, the file it names is never written.
  struct stat st;
  if (::lstat(target.c_str(), &st) == 0) {
    if (!overwrite) return Status::Failure(EEXIST, target);
    if (S_ISDIR(st.st_mode)) return Status::Failure(EISDIR, target);
    struct stat source_st;
    // Device and inode identify the file however its path is spelt, and catch a hard link to it as
    // well. The source is followed but the target is not, so a target that is a link to the source
    // has its own inode, passes this test and is replaced by a copy.
    if (::stat(source.c_str(), &source_st) == 0 && source_st.st_dev == st.st_dev &&
        source_st.st_ino == st.st_ino) {
      return Status::Failure(EINVAL, target);  // the source itself
    }
  }
  errno = 0;
  if (!CopyRegularFile(source, target, overwrite)) return CopyFailure(source, target);
  return {};
}

Status LinuxPlatform::MoveFile(const std::string& from, const std::string& to) {
  std::string source = NativePath(from);
  std::string target = NativePath(to);
  while (source.size() > 1 && source.back() == '/') source.pop_back();
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  struct stat st;
  // lstat, so that a link is moved as a link, even a dangling one; `st` later decides which way
  // the copy to another volume is done.
  if (::lstat(source.c_str(), &st) != 0) return Status::FromErrno(source);
  errno = 0;
  if (RenameNoReplace(source, target)) return {};
  if (errno != EXDEV) return Status::FromErrno(errno == EEXIST ? target : source);
  // Another volume: copy, then remove the original.
  if (S_ISREG(st.st_mode)) {
    errno = 0;
    if (!CopyRegularFile(source, target, false)) return CopyFailure(source, target);
    // The original goes only after the copy stands complete under its final name. If it cannot be
    // removed, the failure is reported and both files remain.
    if (::unlink(source.c_str()) != 0) return Status::FromErrno(source);
    return {};
  }
  std::error_code error;
  // This has to come before the copy, because a failed copy deletes everything at `target`.
  // symlink_status does not follow links, so a dangling link there counts as existing.
  if (fs::exists(fs::symlink_status(target, error))) return Status::Failure(EEXIST, target);
  // Folders and links come this way. copy_symlinks recreates links inside the tree instead of
  // copying what they point to.
  fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
  if (error) {
    RemoveTree(target);
    return Status::Failure(error.value(), target);
  }
  errno = 0;
  if (!RemoveTree(source)) return Status::FromErrno(source);
  return {};
}

std::optional<std::uint64_t> LinuxPlatform::FileSize(const std::string& path) const {
  struct stat st;
  if (::stat(NativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::string> LinuxPlatform::ResolvePath(const std::string& path) const {
  std::string native = NativePath(path);
  if (native.empty()) return std::nullopt;
  std::error_code error;
  // The path is made absolute first, because weakly_canonical leaves a relative path relative when
  // not even its first part exists.
  fs::path resolved = fs::weakly_canonical(fs::absolute(native, error), error);
  if (error) return std::nullopt;
  // A path that does not exist yet can keep its final separator, as in "/tmp/new/", which the loop
  // below cuts to "/tmp/new"; the root stays "/".
  std::string text = resolved.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace pingfen::platform
