// Where the files the system keeps "beside the program" live.
//
// A portable copy (a build, a sample exam, an exam centre's copied folder)
// keeps every one of them in its program folder, as the exam shell expects.
// An installed copy - its program folder holds "layout.ini" - keeps its
// programs read-only and the rest in two folders that file names:
//
//   settings (SettingsFolder, /etc/pingfen): pingfen.ini, RunTorvex.xml,
//            config.xml, torvex.mdb and the setup folder sysdata
//   state    (StateFolder, /var/lib/pingfen): what a run writes there -
//            quendalog.dat, sReturn.Log, tping.log, KRScore.log (no examinee
//            folder known), .pingfen.lock, score.dat, Err.dat, tk.txt and the
//            clean-up of "*.log". A user who cannot write the state folder
//            gets one of their own, $XDG_STATE_HOME/pingfen (default
//            ~/.local/state/pingfen).
//   program: everything else (graders, players, xtras, MediaFile, ...).
//
// FolderFor is the one place that decides; callers never compose such a
// path from the program folder themselves.
#pragma once

#include <string>
#include <string_view>

namespace pingfen::platform {
class Environment;
class Platform;
}  // namespace pingfen::platform

namespace pingfen::runtime {

// The layout file of an installed program folder: "key = value" lines with
// SettingsFolder and StateFolder (absolute).
inline constexpr const char* kLayoutFileName = "layout.ini";
// The setup folder ("sysdata"), in the program folder's parent when portable.
inline constexpr const char* kSetupFolderName = "sysdata";

struct ProgramFiles {
  // Both empty for a portable copy.
  std::string settings_folder;
  std::string state_folder;
  // The state folder the layout names when the user could not write it and
  // got their own folder instead (empty otherwise): said on --help.
  std::string shared_state_folder;

  bool installed() const { return !settings_folder.empty(); }

  // Reads the program folder's layout file; a portable copy when there is
  // none (or it names no settings folder). Picks the per-user state folder
  // when the layout's one is missing or not writable.
  static ProgramFiles Locate(const platform::Platform& platform);
};

// The folder that holds `name` (a file name, "*.log" for the clean-up of
// the logs, or kSetupFolderName), without a trailing separator. Letter case
// of the name does not matter.
std::string FolderFor(const ProgramFiles& files, const platform::Environment& environment,
                      std::string_view name);
// FolderFor(name) + "/" + name.
std::string PathFor(const ProgramFiles& files, const platform::Environment& environment,
                    std::string_view name);

}  // namespace pingfen::runtime
