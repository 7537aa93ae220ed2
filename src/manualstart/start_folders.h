// What the start form proposes: the base folder beside the program, the
// admission numbers of the client database and, for a number, the
// examinee and grading folders of the folder layout
//
//   <base>/<number>...bak...   examinee folder (".bak" anywhere, any case)
//   <base>/<number>...         grading folder (a name without any ".")
//
// Errors are swallowed: a missing or unreadable source gives an empty list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pingfen::platform {
class Environment;
class FileSystem;
class Platform;
}  // namespace pingfen::platform
namespace pingfen::runtime {
class Settings;
}
namespace pingfen::platform {
struct DirEntry;
}

namespace pingfen::manualstart {

struct FolderProposal {
  std::string examinee_folder;       // empty when no folder fits
  std::string grading_folder;        // empty when no folder fits
  std::vector<std::string> folders;  // every folder of the number, for both lists
};

// True when a desktop is there to show windows on (DISPLAY or
// WAYLAND_DISPLAY set): the start form's dialogs and the wait screen of a
// silent run need one; without it the terminal serves.
bool DisplayAvailable(const platform::Environment& environment);

// The folder above the program's folder, native, without trailing separator.
std::string StartBaseFolder(const platform::Platform& platform);

// Clears the hidden attribute of every hidden folder directly in `base`
// (other attributes kept). Symbolic links are never followed and nothing
// outside `base` is touched.
void ShowHiddenFolders(platform::FileSystem& files, const std::string& base);

// Admission numbers of "sysdata/client.mdb" in `base` (tbl_restore,
// c_studentid, Null skipped), in table order. Empty when the file is
// missing, does not open (locked, wrong password) or has no tbl_restore.
std::vector<std::string> ReadClientAdmissionNumbers(const platform::FileSystem& files,
                                                    const runtime::Settings& settings,
                                                    const std::string& base);

// True when the folder name begins with the admission number. The number
// is compared character for character ("*", "?" and "[" are plain
// characters), letters without case, as the desktop's file names are.
bool NameBeginsWith(std::string_view name, std::string_view admission_no);

// The two kinds of folder the layout knows: a name holding ".bak" (any
// case) is an examinee folder; otherwise a name without any "." is a
// grading folder.
bool IsExamineeFolderName(std::string_view name);
bool IsGradingFolderName(std::string_view name);

// The folders of `base` whose names begin with the number, sorted by name,
// and the proposal among them (the last fitting name wins).
FolderProposal ProposeFolders(const platform::FileSystem& files, const std::string& base,
                              std::string_view admission_no);
// The same over a listing of `base` already read (a room of a thousand
// examinees is listed once, not once per number).
FolderProposal ProposeFolders(const std::vector<platform::DirEntry>& entries,
                              const std::string& base, std::string_view admission_no);

}  // namespace pingfen::manualstart
