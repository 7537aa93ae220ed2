#include "upload/folder_cleaner.h"

#include "platform/platform.h"
#include "runtime/run_log.h"
#include "textnum/error.h"

namespace pingfen::upload {
namespace {

constexpr std::uint32_t kKeptByDeletion =
    platform::kAttrHidden | platform::kAttrSystem | platform::kAttrReadOnly;

// "ks" and "ks/" both give "ks/a.doc". An empty folder would give "/a.doc", so the caller returns
// before joining.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) return folder + name;
  return folder + "/" + name;
}

// The refusal goes to the run log; a log that cannot be written (the
// examinee folder gone) must not end the upload, which refused anyway.
void NoteRefusal(runtime::RunLog& log, const char* text, const std::string& folder) {
  try {
    log.WriteScoreLog(textnum::err::kPathFileAccess, text + folder);
  } catch (const runtime::RunLogFailure&) {
  }
}

}  // namespace

bool EmptyFolder(platform::FileSystem& platform, runtime::RunLog& log, const std::string& folder) {
  if (folder.empty()) return false;
  const platform::FolderFilesRemoved result = platform.RemoveFilesInFolder(
      folder,
      [](const platform::FolderFile& file) { return (file.attributes & kKeptByDeletion) == 0; });
  switch (result.refusal) {
    case platform::FolderRefusal::kNone:
      return true;
    case platform::FolderRefusal::kMissing:
      return false;
    case platform::FolderRefusal::kLink:
      NoteRefusal(log, kFolderIsLink, folder);
      return false;
    case platform::FolderRefusal::kProtected:
      NoteRefusal(log, kFolderIsProtected, folder);
      return false;
  }
  return false;
}

void ResetFileAttributes(platform::FileSystem& platform, const std::string& folder) {
  if (folder.empty() || platform.IsSymlink(folder)) return;
  for (const platform::DirEntry& entry : platform.ListFolder(folder)) {
    std::string path = JoinPath(folder, entry.name);
    if (!entry.is_folder && !entry.is_symlink && !platform.IsSymlink(path) &&
        platform.FileExists(path)) {
      // Ignoring errors on purpose: a file that keeps its attributes is
      // removed all the same when the folder is emptied.
      (void)platform.SetAttributes(path, platform::kAttrNormal);
    }
  }
}

}  // namespace pingfen::upload
