#include "winops/shortcut_ops.h"

#include <algorithm>
#include <optional>

#include "platform/platform.h"
#include "textnum/textnum.h"
#include "winops/file_ops.h"
#include "winops/shell_link.h"
#include "winops/text_helpers.h"

namespace pingfen::winops {
namespace {

constexpr std::uint32_t kShowNormal = 5;  // SW_SHOW

struct LinkParts {
  std::string link;
  std::string target;
};

// "<link>|<one character><target>": the character after the bar is skipped.
std::optional<LinkParts> SplitLinkLine(const std::string& text, const std::string& test_path) {
  // With test path "/e/", "a.lnk| #\b.txt" gives link "a.lnk" and target "/e/b.txt". Without a bar
  // there is no result, and both callers then write nothing.
  std::size_t bar = text.find('|');
  if (bar == std::string::npos) return std::nullopt;
  LinkParts parts;
  parts.link = ReplaceText(text.substr(0, bar), "|", "");
  std::string after_bar = text.substr(bar + 1);
  std::string target = textnum::Mid(after_bar, 2);
  parts.target = textnum::Trim(ReplaceText(target, "#\\", test_path));
  return parts;
}

bool TargetRefused(const std::string& target) {
  // Matches the letters in any case and anywhere in the expanded target, folder names included:
  // "run.exe" is refused too.
  return textnum::FindNoCase(target, "un") != std::string::npos;
}

// folder + name + ".lnk" with the target, its folder as working folder, no
// arguments, icon index 0 and show command 5.
void WriteShortcut(FileOps& ops, const std::string& folder, const std::string& name,
                   const std::string& target, const std::string& arguments) {
  platform::Platform& platform = ops.platform();
  std::string native_target = platform.NativePath(target);
  ShellLinkFields link;
  link.target = native_target;
  std::size_t last = native_target.find_last_of('/');
  if (last != std::string::npos) link.working_folder = native_target.substr(0, last + 1);
  link.arguments = arguments;
  link.show_command = kShowNormal;
  if (platform.FolderExists(native_target)) {
    link.target_attributes = platform::kAttrDirectory;
  } else if (auto size = platform.FileSize(native_target)) {
    link.target_attributes = platform::kAttrArchive;
    link.target_size = static_cast<std::uint32_t>(std::min<std::uint64_t>(*size, 0xFFFFFFFFu));
  }
  std::string link_file = folder + name + ".lnk";
  auto confined = ops.Writable(link_file);
  if (!confined) return;
  ops.Done(platform.WriteFile(*confined, BuildShellLink(link, ops.code_page())));
}

void EnsureOneFolder(FileOps& ops, const std::string& folder) {
  if (!ops.Exists(folder, SearchMask::kFolder)) ops.CreateOneFolder(folder);
}

}  // namespace

std::string SpecialFolderPath(const platform::Environment& platform, int folder_number) {
  switch (folder_number) {
    case 0:
      return platform.DesktopFolder();
    case 2:
      return platform.ProgramsFolder();
    default:
      return {};
  }
}

std::string SystemFolder(const platform::Environment& platform) { return platform.SystemFolder(); }

std::int16_t PlatformName(const platform::Environment& platform) {
  std::string name = textnum::ToLowerAscii(platform.PlatformName());
  auto has = [&name](std::string_view part) { return name.find(part) != std::string::npos; };
  if (has("windows 98")) return 1;
  if (has("windows 95") || has("windows me") || has("9x")) return 0;
  if (has("win32s") || has("windows 3")) return 3;
  return 2;
}

void CreateDesktopShortcut(FileOps& ops, const std::string& subfolder, const std::string& target,
                           const std::string& arguments, const std::string& link_name) {
  std::string desktop = SpecialFolderPath(ops.platform(), 0);
  if (desktop.empty()) return;
  // An empty subfolder leaves a slash at the end, which the loop below strips before the folder is
  // tested and created. It is put back afterwards because WriteShortcut joins folder and name
  // without adding one.
  std::string folder = desktop + "/" + subfolder;
  while (folder.size() > 1 && platform::EndsWithSeparator(folder)) folder.pop_back();
  EnsureOneFolder(ops, folder);
  folder = platform::WithTrailingSeparator(folder);
  // Comes after the folder step, so a refused target still leaves the folder in place.
  if (TargetRefused(target)) return;
  WriteShortcut(ops, folder, link_name, target, arguments);
}

void CreateFolderShortcut(FileOps& ops, const std::string& target, const std::string& arguments,
                          const std::string& link_path) {
  std::string folder = ContainingFolder(ops.platform(), link_path);
  std::string name = FileNamePart(link_path);
  name = name.substr(0, name.find('.'));
  EnsureOneFolder(ops, folder);
  folder = platform::WithTrailingSeparator(folder);
  if (TargetRefused(target)) return;
  WriteShortcut(ops, folder, name, target, arguments);
}

platform::Status SetScreenSaver(platform::Platform& platform, const std::string& name,
                                std::int32_t seconds) {
  std::string file = name;
  if (!textnum::ToLowerAscii(file).ends_with(".scr")) file += ".scr";
  std::string full = platform.SystemFolder() + "/" + file;
  // No 8.3 names here: the short form of an existing file is its full path.
  std::string short_path = platform.FileExists(full) ? platform.NativePath(full) : std::string();
  const platform::Status program = platform.RegistrySet(kDesktopKey, "SCRNSAVE.EXE", short_path);
  const platform::Status timeout =
      platform.RegistrySet(kDesktopKey, "ScreenSaveTimeOut", std::to_string(seconds));
  return program.ok() ? timeout : program;
}

void DesktopShortcutLine(FileOps& ops, const std::string& line, const std::string& test_path) {
  ops.Progress("正在获得约定中快捷方式文件名及目标名称......");
  auto parts = SplitLinkLine(ReplaceText(line, "^\\", ""), test_path);
  ops.Progress("正在获得当前的桌面所在的路径......");
  ops.Progress("正在获取快捷方式实际文件名文件的目标地址......");
  if (!parts) return;
  // WriteShortcut appends ".lnk" itself, so leaving it here would double it. A name that was
  // nothing but the extension ends up empty and is skipped.
  std::string name = ReplaceText(parts->link, ".lnk", "", CompareMode::kText);
  if (name.empty()) return;
  CreateDesktopShortcut(ops, "", parts->target, "", name);
}

void FolderShortcutLine(FileOps& ops, const std::string& line, const std::string& test_path) {
  // Turns the marker into the test path first, so the link part is already a full path when the
  // line is split.
  std::string text = ReplaceText(line, "^#\\", test_path);
  ops.Progress("正在获得约定中快捷方式文件名及目标名称......");
  auto parts = SplitLinkLine(text, test_path);
  if (!parts || parts->link.empty()) return;
  // Has to run before the extension is cut off, because the existing file is found by the name as
  // written in the line.
  if (ops.platform().FileExists(parts->link)) ops.RemoveFile(parts->link);
  std::string link_path = ReplaceText(parts->link, ".lnk", "", CompareMode::kText);
  CreateFolderShortcut(ops, parts->target, "", link_path);
}

void ScreenSaverCommand(FileOps& ops, const std::string& operands) {
  auto a = SplitAtBlanks(operands);
  std::string name = a.size() > 1 ? a[1] : std::string();
  std::string seconds = a.size() > 2 ? a[2] : std::string();
  ops.Done(SetScreenSaver(ops.platform(), name, textnum::ToInt32(textnum::LeadingNumber(seconds))));
}

}  // namespace pingfen::winops
