#include "office/document_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/path_text.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// O_NONBLOCK: opening a FIFO must not wait for a writer; O_NOCTTY: a
// terminal never becomes ours.
constexpr int kFileFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

Problem ProblemOfErrno(int error) {
  switch (error) {
    case ELOOP:
      return Problem::kLink;
    case ENOENT:
    case ENOTDIR:
      return Problem::kMissing;
    default:
      return Problem::kUnreadable;
  }
}

// The entry of `folder_fd` named `name`, exactly or else by letter case;
// `name` itself when none matches (the open then says it is missing).
std::string EntryName(int folder_fd, const std::string& name) {
  struct stat st;
  if (::fstatat(folder_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return name;
  for (const std::string& entry : platform::EntryNames(folder_fd)) {
    if (textnum::EqualsNoCase(entry, name)) return entry;
  }
  return name;
}

// Checks that an open file is a regular one and makes reads block again.
OpenedFile Regular(platform::UniqueFd fd) {
  OpenedFile opened;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) {
    opened.problem = Problem::kUnreadable;
    return opened;
  }
  if (!S_ISREG(st.st_mode)) {
    opened.problem = Problem::kNotRegular;
    return opened;
  }
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);  // regular files ignore it
  opened.fd = std::move(fd);
  return opened;
}

}  // namespace

OpenedFile OpenInFolder(const std::string& folder, const std::string& relative) {
  OpenedFile failed;
  const auto names = platform::NamesInsideFolder(relative);
  if (!names || names->empty()) {
    failed.problem = Problem::kMissing;
    return failed;
  }
  // The examinee folder is the one pingfen named: opened as given.
  platform::UniqueFd at(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!at.valid()) {
    failed.problem =
        ProblemOfErrno(errno) == Problem::kLink ? Problem::kUnreadable : ProblemOfErrno(errno);
    return failed;
  }
  for (std::size_t i = 0; i + 1 < names->size(); ++i) {
    const std::string name = EntryName(at.get(), (*names)[i]);
    platform::UniqueFd next(::openat(at.get(), name.c_str(), kFolderFlags));
    if (!next.valid()) {
      // O_NOFOLLOW | O_DIRECTORY on a link reports ENOTDIR on some systems.
      struct stat st;
      const bool link =
          ::fstatat(at.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
      failed.problem = link ? Problem::kLink : ProblemOfErrno(errno);
      return failed;
    }
    at = std::move(next);
  }
  const std::string name = EntryName(at.get(), names->back());
  platform::UniqueFd fd(::openat(at.get(), name.c_str(), kFileFlags));
  if (!fd.valid()) {
    failed.problem = ProblemOfErrno(errno);
    return failed;
  }
  return Regular(std::move(fd));
}

OpenedFile OpenGivenFile(const std::string& path) {
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) {
    OpenedFile failed;
    failed.problem = errno == ENOENT || errno == ENOTDIR ? Problem::kMissing : Problem::kUnreadable;
    return failed;
  }
  return Regular(std::move(fd));
}

}  // namespace pingfen::office
