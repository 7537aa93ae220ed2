// The file and folder operations the Windows-operation runner shares: the
// existence tests, MakePath, the placeholder, sized and text files, file
// dates, attributes, the tree deletion Delcopy and the shell delete
// ShellDelete. Every change goes through the PathGuard: a path outside
// the examinee and desktop folders is refused, and the refusal is written to
// the progress file. Failures are swallowed, as the runner wants them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "winops/path_guard.h"
#include "winops/progress.h"
#include "winops/search_mask.h"

namespace pingfen::winops {

// Calendar dates of a file (times as stored, time of day dropped).
struct FileDates {
  platform::DateTime created;
  platform::DateTime accessed;
  platform::DateTime written;
};

class FileOps {
 public:
  // `code_page` is the ANSI code page of text files written for other
  // programs (the AnsiCodePage setting).
  FileOps(platform::Platform& platform, ProgressWriter progress, PathGuard guard,
          std::string code_page);
  // Confined to the examinee folder and the desktop folder, as the runner is.
  static FileOps ForExaminee(platform::Platform& platform, ProgressWriter progress,
                             const std::string& examinee_folder, std::string code_page);

  platform::Platform& platform() { return platform_; }
  const PathGuard& guard() const { return guard_; }
  const std::string& code_page() const { return code_page_; }
  void Progress(std::string_view line) const;
  // Whether `status` is a success; a failure writes kFailedLine + its reason
  // to the progress file first. Failures are swallowed, never unsaid.
  bool Done(const platform::Status& status) const;
  bool Exists(const std::string& path, SearchMask mask) const;

  // The confined native path to change, or nullopt after writing the
  // refusal line. `allow_root` admits a root folder itself.
  std::optional<std::string> Writable(const std::string& path, bool allow_root = false);

  // Guarded single changes.
  bool CreateOneFolder(const std::string& path);
  bool RemoveFile(const std::string& path);
  bool RemoveEmptyFolder(const std::string& path);
  bool CopyFile(const std::string& from, const std::string& to);  // overwrites
  bool Rename(const std::string& from, const std::string& to);
  bool SetAttributes(const std::string& path, std::uint32_t attrs);
  // One line of text in the ANSI code page, ended by CR LF, replacing the file.
  bool WriteTextFile(const std::string& path, std::string_view text);

  // Creates every missing level of a folder path; always 0.
  std::int16_t MakePath(const std::string& folder);
  // MakePath of the file's folder, then the file with the content "AA".
  void WritePlaceholderFile(const std::string& path);
  // MakePath of the file's folder, then exactly `size` zero bytes.
  bool WriteSizedFile(const std::string& path, std::uint64_t size);
  // The calendar dates of the file's times as stored (UTC, as Windows keeps
  // them), not as the local clock shows them.
  std::optional<FileDates> GetFileDates(const std::string& path) const;
  // Creation, access and write times all set to 00:00:00 UTC of `date`.
  bool SetFileDates(const std::string& path, const platform::DateTime& date);
  // Resets the attributes, then applies "+X"/"-X" tokens (X = H, S, A, R).
  void ApplyAttributes(const std::string& path, const std::string& changes, bool is_folder);
  // Deletes a folder tree, children first; false when anything stayed.
  // A folder with more than 50 subfolders is not emptied.
  bool Delcopy(const std::string& folder);
  // The shell delete of one file or folder (a whole tree), into the recycle
  // bin or for good.
  void ShellDelete(const std::string& path, bool to_recycle_bin);

 private:
  std::string ToAnsi(std::string_view utf8) const;
  void WriteDelcopyError(int number, const std::string& description_line);

  platform::Platform& platform_;
  ProgressWriter progress_;
  PathGuard guard_;
  std::string code_page_;
};

// The progress line written when a change is refused.
inline constexpr std::string_view kRefusedLine = "操作被拒绝,路径不在考生文件夹或桌面内:";
// The progress line written when a change fails, before its reason.
inline constexpr std::string_view kFailedLine = "操作失败:";

}  // namespace pingfen::winops
