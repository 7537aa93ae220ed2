// The recycle bin (the freedesktop.org Trash on Linux).
#pragma once

#include <string>

namespace pingfen::platform {

class RecycleBin {
 public:
  virtual ~RecycleBin() = default;

  // Moves a file, link or folder into the Trash of its volume (restorable,
  // with its .trashinfo). False when the path is missing or has no Trash.
  virtual bool MoveToRecycleBin(const std::string& path) = 0;
  // Empties the recycle bin of the volume that holds `path` (the Trash
  // folders of that volume, the home Trash among them when it lies there):
  // every file and link is deleted and a folder removed only when empty,
  // each with its .trashinfo; hidden and system entries stay. An absent
  // Trash is empty. False when an entry that should go stayed, or a link or
  // another user's folder stands where a Trash folder belongs (not entered).
  virtual bool EmptyRecycleBin(const std::string& path) = 0;
};

}  // namespace pingfen::platform
