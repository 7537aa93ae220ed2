#include "upload/folder_cleaner.h"

#include "platform/platform.h"

namespace pingfen::upload {
namespace {

constexpr std::uint32_t kKeptByDeletion = kAttrHidden | kAttrSystem | kAttrReadOnly;

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) return folder + name;
  return folder + "/" + name;
}

// A regular file directly in the folder, not a link.
bool IsPlainFile(const Platform& platform, const DirEntry& entry, const std::string& path) {
  return !entry.is_folder && !entry.is_symlink && !platform.IsSymlink(path) &&
         platform.FileExists(path);
}

bool IsProtected(const Platform& platform, const std::string& folder) {
  if (folder.empty()) return true;
  auto real = platform.ResolvePath(folder);
  if (!real) return true;
  if (*real == "/" || real->empty()) return true;
  if (auto home = platform.GetEnv("HOME"); home && !home->empty()) {
    auto real_home = platform.ResolvePath(*home);
    if (real_home && *real_home == *real) return true;
  }
  return false;
}

}  // namespace

bool EmptyFolder(Platform& platform, const std::string& folder) {
  if (IsProtected(platform, folder)) return false;
  for (const DirEntry& entry : platform.ListFolder(folder)) {
    std::string path = JoinPath(folder, entry.name);
    if (!IsPlainFile(platform, entry, path)) continue;
    if (platform.GetAttributes(path).value_or(0) & kKeptByDeletion) continue;
    platform.RemoveFile(path);
  }
  return true;
}

void ResetFileAttributes(Platform& platform, const std::string& folder) {
  if (folder.empty()) return;
  for (const DirEntry& entry : platform.ListFolder(folder)) {
    std::string path = JoinPath(folder, entry.name);
    if (IsPlainFile(platform, entry, path)) platform.SetAttributes(path, kAttrNormal);
  }
}

}  // namespace pingfen::upload
