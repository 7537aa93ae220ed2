/*
 * Joins, splits and checks paths purely as text. Joining rests on the separator tests, while
 * NamesInsideFolder first refuses what only the whole path shows and then filters the names
 * SplitRelativeFolder yields. IsFolderOrBelow stands apart: it knows only '/' and resolves no ".."
 * steps.
 */
#include "platform/path_text.h"

#include <cerrno>

namespace pingfen::platform {

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

bool EndsWithSeparator(std::string_view path) {
  return !path.empty() && IsPathSeparator(path.back());
}

std::string WithTrailingSeparator(std::string_view folder) {
  std::string out(folder);
  if (!out.empty() && !EndsWithSeparator(out)) out.push_back('/');
  return out;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  return WithTrailingSeparator(folder) + std::string(name);
}

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 keeps the NUL in the search set; a plain literal would end before it.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::vector<std::string> SplitRelativeFolder(std::string_view folder) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= folder.size()) {
    std::size_t end = folder.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = folder.size();
    // Two separators in a row give end == start, so "x//y" yields only x and y.
    if (end > start) names.emplace_back(folder.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

StatusOr<std::vector<std::string>> NamesInsideFolder(std::string_view relative) {
  // The path is not repeated: it may hold a NUL byte.
  auto refuse = [](const char* why) { return Status::Failure(EINVAL, "", why); };
  if (relative.find('\0') != std::string_view::npos) return refuse("名称含有空字符");
  // This must precede the split, which drops the empty first name and would let "/tmp/x" pass as
  // tmp and x.
  if (!relative.empty() && IsPathSeparator(relative.front())) return refuse("绝对路径");
  if (relative.size() >= 2 && relative[1] == ':' &&
      ((relative[0] >= 'A' && relative[0] <= 'Z') || (relative[0] >= 'a' && relative[0] <= 'z'))) {
    return refuse("带盘符的路径");
  }
  std::vector<std::string> names;
  for (std::string& name : SplitRelativeFolder(relative)) {
    if (name == "..") return refuse("路径含有..");
    if (name != ".") names.push_back(std::move(name));
  }
  return names;
}

bool IsFolderOrBelow(std::string_view folder, std::string_view path) {
  if (folder.empty()) return false;  // a folder not given holds nothing
  while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
  if (path.substr(0, folder.size()) != folder) return false;
  // The character after the prefix must be a separator, or "/ks2" would count as below "/ks".
  return path.size() == folder.size() || path[folder.size()] == '/';
}

}  // namespace pingfen::platform
