// Emptying the examinee and grading folders after a counted upload.
#pragma once

#include <string>

namespace pingfen::platform {
class FileSystem;
}
namespace pingfen::runtime {
class RunLog;
}

namespace pingfen::upload {

// Deletes the files directly in `folder` the way the exam system's "*.*"
// deletion does: regular files only (subfolders stay), none reached through
// a symbolic link, and none marked hidden, system or read-only (reset the
// attributes first to delete those too). Refuses, deleting nothing, and
// logs a folder that is itself a symbolic link and the protected folders
// (the root, $HOME, the program, system and temporary folders, the
// operating system's own). Returns false when refused; an empty folder
// name is refused silently, single deletion failures are not reported.
bool EmptyFolder(platform::FileSystem& platform, runtime::RunLog& log, const std::string& folder);

// Sets every regular file directly in `folder` (no links followed) to the
// normal attribute; nothing in a folder that is itself a link.
void ResetFileAttributes(platform::FileSystem& platform, const std::string& folder);

// Log texts of a refused emptying; the folder follows.
inline constexpr const char* kFolderIsLink = "清空文件夹被拒绝,文件夹是符号链接:";
inline constexpr const char* kFolderIsProtected = "清空文件夹被拒绝,是受保护的文件夹:";

}  // namespace pingfen::upload
