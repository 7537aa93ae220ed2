/*
 * Decides whether a path may be changed by comparing its resolved location with a list of resolved
 * roots. The constructor fixes the roots; Confine makes a path native and absolute, folds its
 * dots, resolves its links and looks for a root that holds the result. Both sides go through the
 * same folding and trimming, so they compare as plain text.
 */
#include "winops/path_guard.h"

#include "platform/path_text.h"
#include "platform/platform.h"

namespace pingfen::winops {
namespace {

// Equality is settled first, so a root itself is admitted by allow_root alone.
bool IsInside(const std::string& path, const std::string& root, bool allow_root) {
  return path == root ? allow_root : platform::IsFolderOrBelow(root, path);
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string FoldDotSegments(const std::string& native_path) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  // The bound includes the end of the string so that the last segment is read too; an empty one,
  // as after a trailing slash, is dropped like those from "//".
  while (from <= native_path.size()) {
    std::size_t slash = native_path.find('/', from);
    if (slash == std::string::npos) slash = native_path.size();
    std::string part = native_path.substr(from, slash - from);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    from = slash + 1;
  }
  std::string out;
  for (const auto& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

PathGuard::PathGuard(const platform::Platform& platform, const std::vector<std::string>& roots)
    : platform_(platform) {
  for (const auto& root : roots) {
    if (root.empty()) continue;
    auto resolved = platform_.ResolvePath(root);
    if (!resolved) continue;
    std::string clean = WithoutTrailingSlash(FoldDotSegments(*resolved));
    // Every absolute path lies below "/", so keeping it would admit everything.
    if (clean == "/") continue;
    roots_.push_back(std::move(clean));
  }
}

std::optional<std::string> PathGuard::Confine(const std::string& path, bool allow_root) const {
  // The system reads a path only up to a NUL byte: what it would change is
  // not the path checked here.
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  std::string native = platform_.NativePath(path);
  if (native.empty()) return std::nullopt;
  if (native.front() != '/') native = platform_.CurrentFolder() + "/" + native;
  std::string folded = FoldDotSegments(native);
  // A dangling link could still be written through; its target is unknown.
  if (platform_.IsSymlink(folded) && !platform_.FileExists(folded) &&
      !platform_.FolderExists(folded)) {
    return std::nullopt;
  }
  auto resolved = platform_.ResolvePath(folded);
  if (!resolved) return std::nullopt;
  std::string real = WithoutTrailingSlash(FoldDotSegments(*resolved));
  for (const auto& root : roots_) {
    // The resolved path is only for the check. The caller gets the folded one, so an operation on
    // a link acts on the link's own name.
    if (IsInside(real, root, allow_root)) return folded;
  }
  return std::nullopt;
}

}  // namespace pingfen::winops
