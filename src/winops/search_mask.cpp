#include "winops/search_mask.h"

#include "platform/platform.h"
#include "winops/text_helpers.h"

namespace pingfen::winops {
namespace {

struct MaskRule {
  bool folders;
  bool hidden;
  bool system;
};

// Plain files pass under every mask, so a rule only says what is admitted besides them.
MaskRule RuleOf(SearchMask mask) {
  switch (mask) {
    case SearchMask::kPlain:
      return {false, false, false};
    case SearchMask::kHidden:
    case SearchMask::kHiddenOrReadOnly:  // read-only files always match
      return {false, true, false};
    case SearchMask::kSystemOrHidden:
      return {false, true, true};
    case SearchMask::kFolder:
      return {true, false, false};
    case SearchMask::kFolderOrHidden:
    case SearchMask::kFolderHiddenReadOnly:
      return {true, true, false};
    case SearchMask::kAny:
      return {true, true, true};
  }
  return {false, false, false};
}

}  // namespace

bool EntryExists(const platform::FileSystem& platform, const std::string& path, SearchMask mask) {
  if (path.empty()) return false;
  std::string name = path;
  bool folder_only = false;
  while (name.size() > 1 && platform::EndsWithSeparator(name)) {
    name.pop_back();
    folder_only = true;
  }
  bool is_folder = platform.FolderExists(name);
  bool is_file = !is_folder && !folder_only && platform.FileExists(name);
  if (!is_folder && !is_file) return false;

  MaskRule rule = RuleOf(mask);
  if (is_folder && !rule.folders) return false;
  std::uint32_t attrs = platform.GetAttributes(name).value_or(0);
  if ((attrs & platform::kAttrHidden) && !rule.hidden) return false;
  if ((attrs & platform::kAttrSystem) && !rule.system) return false;
  return true;
}

}  // namespace pingfen::winops
