/*
 * Works out what the start form can offer: a base folder, the admission numbers known there, and
 * the folders that match a number. The base path is the common root, to which the other functions
 * append names with "/". Deciding which folder fits is done on names alone, so a proposal can come
 * from a fresh listing or from one already in memory.
 */
#include "manualstart/start_folders.h"

#include <algorithm>
#include <exception>

#include "dbengine/database.h"
#include "platform/platform.h"
#include "runcontrol/command_line.h"
#include "runtime/settings.h"
#include "textnum/textnum.h"

namespace pingfen::manualstart {

// A variable that is set but empty counts as not set.
bool DisplayAvailable(const platform::Environment& environment) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    std::optional<std::string> value = environment.GetEnv(name);
    if (value && !value->empty()) return true;
  }
  return false;
}

std::string StartBaseFolder(const platform::Platform& platform) {
  // The loop below strips trailing slashes but stops at one character, so "/srv/room//" becomes
  // "/srv/room" while the root "/" stays "/".
  std::string base = platform.NativePath(
      runcontrol::ParentFolder(platform.ProgramFolder(), platform.CurrentFolder()));
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base;
}

void ShowHiddenFolders(platform::FileSystem& files, const std::string& base) {
  for (const platform::DirEntry& entry : files.ListFolder(base)) {
    // Links are skipped because changing attributes through one could reach a folder outside the
    // base.
    if (entry.name == "." || entry.name == ".." || entry.is_symlink || !entry.is_folder) continue;
    std::string path = base + "/" + entry.name;
    if (files.IsSymlink(path)) continue;  // replaced by a link since the listing
    std::optional<std::uint32_t> attributes = files.GetAttributes(path);
    // A folder whose attributes cannot be read is passed over; one that is not hidden needs no
    // write.
    if (!attributes || !(*attributes & platform::kAttrHidden)) continue;
    // Ignoring errors on purpose: a folder that stays hidden is still proposed.
    (void)files.SetAttributes(path, *attributes & ~std::uint32_t{platform::kAttrHidden});
  }
}

std::vector<std::string> ReadClientAdmissionNumbers(const platform::FileSystem& files,
                                                    const runtime::Settings& settings,
                                                    const std::string& base) {
  std::string path = base + "/sysdata/client.mdb";
  if (!files.FileExists(path)) return {};
  std::vector<std::string> numbers;
  try {
    db::OpenOptions options;
    options.read_only = true;
    options.connect = ";pwd=" + settings.Get(runtime::key::kClientDbPassword);
    auto client = db::Database::Open(path, options);
    auto rows = client->OpenRecordset("select * from tbl_restore");
    for (; !rows->Eof(); rows->MoveNext()) {
      const db::Value& id = rows->Get("c_studentid");
      if (!id.IsNull()) numbers.push_back(id.ToText());
    }
    rows->Close();
    client->Close();
  } catch (const std::exception&) {
    // Numbers gathered before the failure are dropped too, so the caller gets the complete list or
    // an empty one, never a part.
    return {};  // locked, protected by another password, no tbl_restore
  }
  return numbers;
}

bool NameBeginsWith(std::string_view name, std::string_view admission_no) {
  // The length test keeps a shorter name from matching. Only the beginning counts: "1001" fits
  // "1001.bak" but also "10012", and an empty number fits every name.
  return name.size() >= admission_no.size() &&
         textnum::EqualsNoCase(name.substr(0, admission_no.size()), admission_no);
}

bool IsExamineeFolderName(std::string_view name) {
  return textnum::FindNoCase(name, ".bak") != std::string::npos;
}

bool IsGradingFolderName(std::string_view name) {
  // Some names are neither kind: "1001.old" has a dot but no ".bak".
  return !IsExamineeFolderName(name) && name.find('.') == std::string::npos;
}

FolderProposal ProposeFolders(const platform::FileSystem& files, const std::string& base,
                              std::string_view admission_no) {
  return ProposeFolders(files.ListFolder(base), base, admission_no);
}

FolderProposal ProposeFolders(const std::vector<platform::DirEntry>& entries,
                              const std::string& base, std::string_view admission_no) {
  std::vector<std::string> names;
  for (const platform::DirEntry& entry : entries) {
    if (entry.name == "." || entry.name == ".." || !entry.is_folder) continue;
    if (NameBeginsWith(entry.name, admission_no)) names.push_back(entry.name);
  }
  // Sorting makes the result independent of the listing's order, since later names overwrite
  // earlier ones below: of "1001" and "1001a", the second becomes the grading folder.
  std::sort(names.begin(), names.end());
  FolderProposal proposal;
  for (const std::string& name : names) {
    std::string path = base + "/" + name;
    if (IsExamineeFolderName(name)) {
      proposal.examinee_folder = path;
    } else if (IsGradingFolderName(name)) {
      proposal.grading_folder = path;
    }
    // Runs for names of neither kind as well, so they are listed without being proposed. The move
    // must stay last, because the branches above copy the path.
    proposal.folders.push_back(std::move(path));
  }
  return proposal;
}

}  // namespace pingfen::manualstart
