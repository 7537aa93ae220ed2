// The clipboard: the UTF-8 file "clipboard" in the windows folder, so the
// exam shell reads what the module put there while it handles a message.
// An empty clipboard is a missing file.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/linux_platform.h"
#include "platform/linux_util.h"
#include "platform/window_socket.h"

namespace pingfen::platform {

namespace {

std::string ClipboardFile(const std::string& folder) { return folder + "/clipboard"; }

}  // namespace

bool LinuxPlatform::ClearClipboard() {
  std::string folder = WindowsFolder();
  if (!FolderExists(folder)) return true;
  if (!WindowsFolderTrusted(folder)) return false;
  std::string file = ClipboardFile(folder);
  return ::unlink(file.c_str()) == 0 || errno == ENOENT;
}

bool LinuxPlatform::SetClipboardText(const std::string& utf8) {
  std::string folder = WindowsFolder();
  if (!FolderExists(folder)) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return false;
    ::chmod(folder.c_str(), 0700);
  }
  if (!WindowsFolderTrusted(folder)) return false;
  return AtomicWriteFile(ClipboardFile(folder), utf8);
}

std::optional<std::string> LinuxPlatform::GetClipboardText() const {
  std::string folder = WindowsFolder();
  if (!WindowsFolderTrusted(folder)) return std::nullopt;
  return ReadWholeFile(ClipboardFile(folder));
}

}  // namespace pingfen::platform
