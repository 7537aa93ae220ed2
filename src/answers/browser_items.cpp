#include "answers/browser_items.h"

#include <optional>
#include <vector>

#include "answers/examinee_paths.h"
#include "answers/text_files.h"
#include "engine/convention.h"
#include "engine/grading_context.h"
#include "runtime/failure_note.h"
#include "textnum/textnum.h"
#include "winops/file_ops.h"
#include "winops/path_guard.h"

namespace pingfen::answers {

namespace {

std::string ReplaceNoCase(std::string text, std::string_view find, std::string_view replacement) {
  std::size_t at = textnum::FindNoCase(text, find);
  while (at != std::string::npos) {
    text.replace(at, find.size(), replacement);
    at = textnum::FindNoCase(text, find, at + replacement.size());
  }
  return text;
}

bool ContainsNoCase(std::string_view text, std::string_view word) {
  return textnum::FindNoCase(text, word) != std::string::npos;
}

std::string ParentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Field 2 of the item's first line (the path or value of the item).
std::string ItemValue(const std::string& item) {
  std::string first_line = item.substr(0, item.find_first_of("\r\n"));
  std::vector<std::string> fields = engine::SplitPlain(first_line, "|");
  return fields.size() >= 2 ? fields[1] : std::string();
}

// A favourite's path: the path words replaced; `absent` tells whether the
// entry must not exist (a "*" in the field, which is removed).
struct FavouritePath {
  std::string path;
  bool absent = false;
};

class BrowserItemMaker {
 public:
  // Favourites may change only the examinee folder and the desktop, the
  // folders the Windows-operation runner is confined to.
  BrowserItemMaker(const engine::GradingContext& run, const std::string& examinee_folder)
      : run_(run),
        platform_(run.platform),
        folder_(platform::WithTrailingSeparator(platform_.NativePath(examinee_folder))),
        guard_(platform_, {folder_, platform_.DesktopFolder()}) {}

  void Make(const std::string& item) {
    if (ContainsNoCase(item, "checkiefile")) {
      FavouriteFile(item);
    } else if (ContainsNoCase(item, "checkoefile")) {
      MailFileLines(item);
    } else if (ContainsNoCase(item, "checkiedir")) {
      FavouriteFolder(item);
    } else if (ContainsNoCase(item, "startpage")) {
      runtime::NoteFailure(run_.log,
                           platform_.RegistrySet(kStartPageKey, kStartPageValue, ItemValue(item)),
                           "startpage");
    }
  }

 private:
  // The path to change when the guard admits it; otherwise nullopt after
  // the refusal went to the progress file, as the runner writes it.
  std::optional<std::string> Confined(const std::string& path) {
    auto confined = guard_.Confine(path);
    if (!confined) run_.log.WriteProgress(std::string(winops::kRefusedLine) + path);
    return confined;
  }

  // The favourite's path, confined; nullopt for an empty or refused one.
  std::optional<FavouritePath> Favourite(const std::string& item) {
    std::string field = ItemValue(item);
    field = ReplaceNoCase(field, "EXAM\\", folder_);
    field = ReplaceNoCase(field, "FAVR\\", folder_ + "Favorites/");
    field =
        ReplaceNoCase(field, "DESK\\", platform::WithTrailingSeparator(platform_.DesktopFolder()));
    FavouritePath favourite;
    favourite.absent = field.find('*') != std::string::npos;
    std::erase(field, '*');
    if (!platform_.FolderExists(folder_ + "Favorites")) {
      if (auto favorites = Confined(folder_ + "Favorites")) {
        runtime::NoteFailure(run_.log, platform_.CreateFolders(*favorites), "Favorites");
      }
    }
    if (field.empty()) return std::nullopt;
    auto confined = Confined(field);
    if (!confined) return std::nullopt;
    favourite.path = *confined;
    return favourite;
  }

  void FavouriteFile(const std::string& item) {
    auto favourite = Favourite(item);
    if (!favourite) return;
    bool exists = platform_.FileExists(favourite->path);
    if (favourite->absent) {
      if (exists)
        runtime::NoteFailure(run_.log, platform_.RemoveFile(favourite->path), "checkiefile");
    } else if (!exists) {
      WriteAnsiLines(run_, favourite->path, {"sfdsf"});
    }
  }

  void FavouriteFolder(const std::string& item) {
    auto favourite = Favourite(item);
    if (!favourite) return;
    bool exists = platform_.FolderExists(favourite->path);
    if (favourite->absent) {
      // A folder with content stays, and says so.
      if (exists) {
        runtime::NoteFailure(run_.log, platform_.RemoveFolder(favourite->path, false),
                             "checkiedir");
      }
    } else if (!exists) {
      runtime::NoteFailure(run_.log, platform_.CreateFolders(favourite->path), "checkiedir");
    }
  }

  // "checkoefile|mail\a.txt" and further lines: those lines are appended to
  // the file, which lies inside the examinee folder.
  void MailFileLines(const std::string& item) {
    std::string relative = ItemValue(item);
    if (relative.empty()) return;
    const std::string target = platform_.NativePath(folder_ + relative);
    if (!IsInsideFolder(platform_, folder_, target)) {
      run_.log.WriteProgress(std::string(winops::kRefusedLine) + target);
      return;
    }
    if (!platform_.FileExists(target)) {
      runtime::NoteFailure(run_.log, platform_.CreateFolders(ParentOf(target)), "checkoefile");
    }
    std::vector<std::string> lines = engine::SplitPlain(item, "\r\n");
    if (!lines.empty() && lines.back().empty()) lines.pop_back();  // the item's own line end
    if (lines.size() < 2) return;
    AppendAnsiLines(run_, target, std::vector<std::string>(lines.begin() + 1, lines.end()));
  }

  const engine::GradingContext& run_;
  platform::Platform& platform_;
  const std::string folder_;
  const winops::PathGuard guard_;
};

// The dBase file named by a "checkdeltable" item, letter case of the name on
// disk ignored as Windows ignores it.
std::string ExistingNoCase(const platform::Platform& platform, const std::string& path) {
  if (platform.FileExists(path)) return path;
  const std::string parent = ParentOf(path);
  const std::string name = path.substr(parent.size() + 1);
  for (const platform::DirEntry& entry : platform.ListFolder(parent)) {
    if (!entry.is_folder && textnum::EqualsNoCase(entry.name, name))
      return parent + "/" + entry.name;
  }
  return {};
}

}  // namespace

void MakeBrowserItems(const engine::GradingContext& run, const std::string& examinee_folder,
                      const std::string& convention) {
  std::size_t first = convention.find("#B");
  const std::string items = first == std::string::npos ? convention : convention.substr(first + 1);
  BrowserItemMaker maker(run, examinee_folder);
  for (const std::string& item : engine::SplitPlain(items, "#B")) {
    try {
      maker.Make(item);
    } catch (const std::exception&) {
      // An item that cannot be made is skipped; the next one is tried.
    }
  }
}

int CheckDeltable(const engine::GradingContext& run, const std::string& convention) {
  platform::Platform& platform = run.platform;
  const std::string folder = ExamineeFolderPath(run);
  for (std::string piece : engine::SplitPlain(convention, "#B")) {
    try {
      if (piece.empty() || !ContainsNoCase(piece, "checkdeltable")) continue;
      for (std::string_view remove : {"#E", "\r", "\n"}) {
        for (std::size_t at = piece.find(remove); at != std::string::npos;
             at = piece.find(remove)) {
          piece.erase(at, remove.size());
        }
      }
      std::vector<std::string> fields = engine::SplitPlain(piece, "|");
      if (fields.size() < 6 || fields[5] != "1") continue;
      std::string table = fields[4];
      if (!textnum::ToLowerAscii(table).ends_with(".dbf")) table += ".dbf";
      const std::string path = platform.NativePath(folder + table);
      if (!IsInsideFolder(platform, folder, path)) {  // tables live in the examinee folder
        run.log.WriteProgress(std::string(winops::kRefusedLine) + path);
        continue;
      }
      const std::string existing = ExistingNoCase(platform, path);
      if (!existing.empty())
        runtime::NoteFailure(run.log, platform.RemoveFile(existing), "checkdeltable");
    } catch (const std::exception&) {
      // A piece that cannot be handled is skipped.
    }
  }
  return 0;
}

}  // namespace pingfen::answers
