// Shortcut and screensaver operations: desktop and examinee-folder
// shortcuts (real .lnk files), the screensaver setting, and the special
// folders as the platform maps them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/status.h"

namespace pingfen::platform {
class Environment;
class Platform;
}  // namespace pingfen::platform

namespace pingfen::winops {

class FileOps;

// Special folder by number: 0 = the desktop, 2 = the Start menu's
// Programs folder; empty text for any other number or a failed lookup.
std::string SpecialFolderPath(const platform::Environment& platform, int folder_number);
std::string SystemFolder(const platform::Environment& platform);
// 1 = Windows 98, 0 = another Windows 9x, 2 = Windows NT family, 3 = other
// (Win32s). This system keeps its settings the NT way (the registry store),
// so a platform that names no old Windows version answers 2.
std::int16_t PlatformName(const platform::Environment& platform);

// Writes folder(SpecialFolderPath 0)\subfolder\name.lnk pointing to target;
// no shortcut for a target containing "un".
void CreateDesktopShortcut(FileOps& ops, const std::string& subfolder, const std::string& target,
                           const std::string& arguments, const std::string& link_name);
// Writes ContainingFolder(link)\<file name up to its first dot>.lnk.
void CreateFolderShortcut(FileOps& ops, const std::string& target, const std::string& arguments,
                          const std::string& link_path);

// "HKCU\Control Panel\Desktop": SCRNSAVE.EXE = the screensaver's path in
// the system folder (empty when it does not exist), ScreenSaveTimeOut =
// seconds. The first failure of the two stores (both are tried).
platform::Status SetScreenSaver(platform::Platform& platform, const std::string& name,
                                std::int32_t seconds);

// The runner's line handlers. `line` is the operation text without score.
void DesktopShortcutLine(FileOps& ops, const std::string& line, const std::string& test_path);
void FolderShortcutLine(FileOps& ops, const std::string& line, const std::string& test_path);
void ScreenSaverCommand(FileOps& ops, const std::string& operands);

inline constexpr const char* kDesktopKey = "HKCU\\Control Panel\\Desktop";

}  // namespace pingfen::winops
