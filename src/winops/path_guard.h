// Keeps the runner inside the folders it may change. Conventions come with
// the paper, so a path they name could point anywhere: through "..", as an
// absolute path elsewhere, or through a symbolic link. Every file or folder
// the runner creates, changes or deletes must lie inside one of the roots
// (the examinee folder and the desktop folder); the Trash is reached only
// through the platform's recycle bin.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pingfen::platform {
class Platform;
}

namespace pingfen::winops {

class PathGuard {
 public:
  // Each root is resolved once; an empty root, one that cannot be resolved
  // and the file-system root itself are left out.
  PathGuard(const platform::Platform& platform, const std::vector<std::string>& roots);

  // The native path to work on, with "." and ".." folded, when it lies
  // strictly inside a root once every symbolic link is resolved (or is a root
  // itself when `allow_root`); nullopt otherwise.
  std::optional<std::string> Confine(const std::string& path, bool allow_root = false) const;

  const std::vector<std::string>& roots() const { return roots_; }

 private:
  const platform::Platform& platform_;
  std::vector<std::string> roots_;  // resolved, without trailing separator
};

// Folds "." and ".." of a native absolute path lexically ("/a/b/../c" ->
// "/a/c"); ".." above the root stays at the root.
std::string FoldDotSegments(const std::string& native_path);

}  // namespace pingfen::winops
