// Emptying the examinee and grading folders after a counted upload.
#pragma once

#include <string>

namespace pingfen {
class Platform;
}

namespace pingfen::upload {

// Deletes the files directly in `folder` the way the exam system's "*.*"
// deletion does: regular files only (subfolders stay), none reached through
// a symbolic link, and none marked hidden, system or read-only (reset the
// attributes first to delete those too). Refuses, deleting nothing, an
// empty folder name, the file-system root and the user's home folder.
// Returns false when refused; single deletion failures are not reported.
bool EmptyFolder(Platform& platform, const std::string& folder);

// Sets every regular file directly in `folder` (no links followed) to the
// normal attribute.
void ResetFileAttributes(Platform& platform, const std::string& folder);

}  // namespace pingfen::upload
