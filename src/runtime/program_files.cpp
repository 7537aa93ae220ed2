/*
 * Maps a file name to the folder that holds it, for both portable and installed copies. Locate
 * parses the layout file into a ProgramFiles value; FolderFor combines that value with the name
 * table, and PathFor joins the answer with the name. Locate's result has to be at hand before the
 * other two are called, and nothing is remembered between calls. Without a settings folder the
 * table is not consulted at all.
 */
#include "runtime/program_files.h"

#include <array>

#include "platform/platform.h"
#include "textnum/textnum.h"

namespace pingfen::runtime {
namespace {

enum class Place { kProgram, kSettings, kState };

// Names an installed copy keeps outside its program folder; every other
// name stays there.
struct NamePlace {
  std::string_view name;
  Place place;
};
// "*.log" is compared as a literal name, not as a pattern: an unlisted "other.log" resolves to the
// program folder. The array size must grow with the list.
constexpr std::array<NamePlace, 14> kPlaces = {{
    {"pingfen.ini", Place::kSettings},
    {"RunTorvex.xml", Place::kSettings},
    {"config.xml", Place::kSettings},
    {"torvex.mdb", Place::kSettings},
    {kSetupFolderName, Place::kSettings},
    {"quendalog.dat", Place::kState},
    {"sReturn.Log", Place::kState},
    {"tping.log", Place::kState},
    {"KRScore.log", Place::kState},
    {"*.log", Place::kState},
    {".pingfen.lock", Place::kState},
    {"score.dat", Place::kState},
    {"Err.dat", Place::kState},
    {"tk.txt", Place::kState},
}};

Place PlaceOf(std::string_view name) {
  for (const NamePlace& entry : kPlaces) {
    if (textnum::EqualsNoCase(entry.name, name)) return entry.place;
  }
  return Place::kProgram;
}

// Stops at one character, so "/" survives while "/var/lib/" becomes "/var/lib".
std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// $XDG_STATE_HOME/pingfen, or ~/.local/state/pingfen; empty without a home.
std::string UserStateFolder(const platform::Platform& platform) {
  // XDG: a relative value is invalid and must be ignored.
  std::optional<std::string> state = platform.GetEnv("XDG_STATE_HOME");
  if (state && !state->empty() && state->front() == '/')
    return WithoutTrailingSlash(*state) + "/pingfen";
  std::optional<std::string> home = platform.GetEnv("HOME");
  if (home && !home->empty() && home->front() == '/')
    return WithoutTrailingSlash(*home) + "/.local/state/pingfen";
  return {};
}

}  // namespace

ProgramFiles ProgramFiles::Locate(const platform::Platform& platform) {
  ProgramFiles files;
  std::optional<std::string> text =
      platform.ReadFile(platform.ProgramFolder() + "/" + kLayoutFileName);
  if (!text) return files;
  std::size_t pos = 0;
  while (pos < text->size()) {
    std::size_t end = text->find('\n', pos);
    if (end == std::string::npos) end = text->size();
    std::string_view raw = std::string_view(*text).substr(pos, end - pos);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);  // CR LF lines
    const std::string line = textnum::Trim(raw);
    // Advance before the checks below: their continue would otherwise read the same line forever.
    pos = end + 1;
    const std::size_t equals = line.find('=');
    if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
    const std::string key = textnum::Trim(line.substr(0, equals));
    const std::string value = WithoutTrailingSlash(textnum::Trim(line.substr(equals + 1)));
    // Only absolute folders: a relative one would follow the current folder.
    if (value.empty() || value.front() != '/') continue;
    // When a key is repeated, the last absolute value wins.
    if (textnum::EqualsNoCase(key, "SettingsFolder")) files.settings_folder = value;
    if (textnum::EqualsNoCase(key, "StateFolder")) files.state_folder = value;
  }
  // Returns a fresh value, so a StateFolder given without a SettingsFolder is dropped too.
  if (!files.installed()) return {};
  if (files.state_folder.empty() || !platform.FolderWritable(files.state_folder)) {
    if (std::string own = UserStateFolder(platform); !own.empty()) {
      // Save the layout's folder before the next line overwrites it.
      files.shared_state_folder = files.state_folder;
      files.state_folder = own;
    }
  }
  // Still empty only if the layout named no state folder and no per-user one could be formed; a
  // named but unwritable folder stays as it is.
  if (files.state_folder.empty()) files.state_folder = platform.ProgramFolder();
  return files;
}

std::string FolderFor(const ProgramFiles& files, const platform::Environment& environment,
                      std::string_view name) {
  const Place place = files.installed() ? PlaceOf(name) : Place::kProgram;
  switch (place) {
    case Place::kSettings:
      return files.settings_folder;
    case Place::kState:
      return files.state_folder;
    case Place::kProgram:
      break;
  }
  const std::string program = environment.ProgramFolder();
  if (!textnum::EqualsNoCase(name, kSetupFolderName)) return program;
  // The setup folder of a portable copy sits beside the program folder.
  const std::size_t slash = WithoutTrailingSlash(program).rfind('/');
  // Trimming only shortens the end, so the index also fits the untrimmed text: "/opt/pingfen/bin/"
  // gives 12 and "/opt/pingfen". A bare name without a slash has the current folder as its parent.
  if (slash == std::string::npos) return environment.CurrentFolder();
  return slash == 0 ? "/" : program.substr(0, slash);
}

std::string PathFor(const ProgramFiles& files, const platform::Environment& environment,
                    std::string_view name) {
  const std::string folder = FolderFor(files, environment, name);
  // A root folder adds nothing, which avoids "//name".
  return (folder == "/" ? "" : folder) + "/" + std::string(name);
}

}  // namespace pingfen::runtime
