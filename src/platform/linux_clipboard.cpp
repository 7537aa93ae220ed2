// The clipboard: the UTF-8 file "clipboard" in the windows folder, so the
// exam shell reads what the module put there while it handles a message.
// An empty clipboard is a missing file.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/linux_platform.h"
#include "platform/linux_util.h"

namespace pingfen {

namespace {

std::string ClipboardFile(const std::string& folder) { return folder + "/clipboard"; }

}  // namespace

bool LinuxPlatform::ClearClipboard() {
  std::string file = ClipboardFile(WindowsFolder());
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
  return AtomicWriteFile(ClipboardFile(folder), utf8);
}

std::optional<std::string> LinuxPlatform::GetClipboardText() const {
  return ReadWholeFile(ClipboardFile(WindowsFolder()));
}

}  // namespace pingfen
