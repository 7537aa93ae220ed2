#include "answers/examinee_paths.h"

#include "engine/grading_context.h"
#include "platform/platform.h"
#include "textnum/textnum.h"

namespace pingfen::answers {

std::string ExamineeFolderPath(const engine::GradingSetup& setup) {
  return platform::WithTrailingSeparator(setup.platform.NativePath(setup.examinee_folder));
}

bool IsInsideFolder(const platform::FileSystem& platform, const std::string& root,
                    const std::string& path) {
  // A dangling link would resolve to its own place but lead elsewhere once written.
  if (platform.IsSymlink(path) && !platform.FileExists(path) && !platform.FolderExists(path)) {
    return false;
  }
  auto real_root = platform.ResolvePath(root);
  auto real_path = platform.ResolvePath(path);
  if (!real_root || !real_path) return false;
  return platform::IsFolderOrBelow(*real_root, *real_path);
}

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         textnum::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  // The size test comes first because the subtraction below is unsigned and would wrap for a
  // shorter text.
  return text.size() >= suffix.size() &&
         textnum::EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

std::vector<std::string> MatchingPlainFiles(const platform::FileSystem& platform,
                                            const std::string& folder, std::string_view prefix,
                                            std::string_view suffix) {
  std::vector<std::string> names;
  const std::string base = platform::WithTrailingSeparator(folder);
  for (const platform::DirEntry& entry : platform.ListFolder(folder)) {
    if (entry.is_folder || entry.is_symlink) continue;
    if (entry.name.size() < prefix.size() + suffix.size()) continue;
    if (!StartsWithNoCase(entry.name, prefix) || !EndsWithNoCase(entry.name, suffix)) continue;
    auto attributes = platform.GetAttributes(base + entry.name);
    if (attributes && (*attributes & (platform::kAttrHidden | platform::kAttrSystem))) continue;
    names.push_back(entry.name);
  }
  return names;
}

}  // namespace pingfen::answers
