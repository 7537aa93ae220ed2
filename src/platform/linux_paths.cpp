// Paths, the drive table, special folders and the environment.
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <string>

#include "platform/linux_platform.h"
#include "platform/linux_util.h"

namespace pingfen::platform {

// keyboard_layout_ reads the layout from options_, not from the parameter, which has already been
// moved from. That works because the class declares options_ before keyboard_layout_, and members
// are initialised in that order.
LinuxPlatform::LinuxPlatform(LinuxPlatformOptions options)
    : options_(std::move(options)), keyboard_layout_(options_.initial_keyboard_layout) {}

LinuxPlatform::~LinuxPlatform() = default;

// Backslashes are turned first, so the drive handling below meets only '/'. With {'d', "/mnt/d/"}
// in the table, "D:\x" becomes "D:/x", the rest is "/x", the root is trimmed to "/mnt/d", and the
// result is "/mnt/d/x".
std::string LinuxPlatform::NativePath(const std::string& path) const {
  std::string native = path;
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  if (native.size() >= 2 && native[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(native[0]))) {
    char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(native[0])));
    for (const auto& [letter, folder] : options_.drive_table) {
      if (std::toupper(static_cast<unsigned char>(letter)) != drive) continue;
      std::string rest = native.substr(2);
      std::string root = folder;
      while (root.size() > 1 && root.back() == '/') root.pop_back();
      if (rest.empty()) return root;
      if (rest.front() != '/') rest.insert(rest.begin(), '/');  // "C:x" is "C:\x"
      // A root of "/" adds nothing, otherwise "R:\etc" would become "//etc".
      return root == "/" ? rest : root + rest;
    }
  }
  // Without a matching drive the prefix stays and only the separators have changed: "E:\x" gives
  // "E:/x".
  return native;
}

std::string LinuxPlatform::ProgramPath() const {
  if (!options_.program_path.empty()) return options_.program_path;
  // Read once per process: a run asks for it a dozen times, and the file it
  // was started from stays its program even if that is moved meanwhile.
  static const std::string self = [] {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n <= 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
  }();
  return self;
}

std::string LinuxPlatform::ProgramFolder() const {
  std::string program = ProgramPath();
  return program.empty() ? CurrentFolder() : ParentOf(program);
}

std::string LinuxPlatform::CurrentFolder() const {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return ".";
  return buffer;
}

// Unset gives nullopt and set-but-empty gives an empty string. The folder lookups in this class
// treat both as missing, so they test for each.
std::optional<std::string> LinuxPlatform::GetEnv(const std::string& name) const {
  const char* value = ::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// An empty $HOME counts as unset. getpwuid_r returns 0 even when the user has no entry, which is
// why `found` is checked as well. pw_dir points into the local buffer and is copied into the
// returned string before the buffer goes away.
std::string LinuxPlatform::HomeFolder() const {
  if (auto home = GetEnv("HOME"); home && !home->empty()) return *home;
  struct passwd pw;
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return "/";
}

std::string LinuxPlatform::DataHome() const {
  // XDG: a relative value is invalid and must be ignored.
  if (auto value = GetEnv("XDG_DATA_HOME"); value && !value->empty() && value->front() == '/') {
    return *value;
  }
  return HomeFolder() + "/.local/share";
}

// Follows the same rule as DataHome: an empty or relative value falls back to the folder under the
// home.
std::string LinuxPlatform::ConfigHome() const {
  if (auto value = GetEnv("XDG_CONFIG_HOME"); value && !value->empty() && value->front() == '/') {
    return *value;
  }
  return HomeFolder() + "/.config";
}

namespace {

// Reads XDG_DESKTOP_DIR from user-dirs.dirs: XDG_DESKTOP_DIR="$HOME/Desktop".
std::optional<std::string> DesktopFromUserDirs(const std::string& file, const std::string& home) {
  auto text = ReadWholeFile(file);
  if (!text) return std::nullopt;
  std::size_t pos = 0;
  while (pos < text->size()) {
    std::size_t end = text->find('\n', pos);
    // A last line without a newline ends at the end of the text; pos then moves past the size and
    // the loop stops.
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(pos, end - pos);
    pos = end + 1;
    const std::string key = "XDG_DESKTOP_DIR=";
    auto start = line.find_first_not_of(" \t");
    // Comment lines and other keys fail this comparison. The first line with a usable value wins,
    // since an unusable one only moves on to the next.
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (value.rfind("$HOME", 0) == 0) {
      // "$HOME" is five characters, so the slash after it is kept: "$HOME/Desktop" with home
      // "/home/u" gives "/home/u/Desktop".
      value = home + value.substr(5);
    } else if (value.empty() || value.front() != '/') {
      continue;  // only "$HOME/..." and absolute paths are valid
    }
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    return value;
  }
  return std::nullopt;
}

}  // namespace

// The environment variable wins and is returned as it stands, then the user-dirs.dirs entry, then
// "Desktop" under the home.
std::string LinuxPlatform::DesktopFolder() const {
  if (auto value = GetEnv("XDG_DESKTOP_DIR"); value && !value->empty()) return *value;
  std::string home = HomeFolder();
  if (auto value = DesktopFromUserDirs(ConfigHome() + "/user-dirs.dirs", home)) return *value;
  return home + "/Desktop";
}

std::string LinuxPlatform::ProgramsFolder() const { return DataHome() + "/applications"; }

std::string LinuxPlatform::SystemFolder() const { return options_.system_folder; }

// Trailing slashes are cut so that callers can append "/name", but a lone "/" is kept.
std::string LinuxPlatform::TempFolder() const {
  if (auto value = GetEnv("TMPDIR"); value && !value->empty()) {
    std::string folder = *value;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
  return "/tmp";
}

std::string LinuxPlatform::PlatformName() const { return "Linux"; }

}  // namespace pingfen::platform
