// The recycle bin (the freedesktop.org Trash on Linux).
#pragma once

#include <string>

#include "platform/status.h"

namespace pingfen::platform {

class RecycleBin {
 public:
  virtual ~RecycleBin() = default;

  // Moves a file, link or folder into the Trash of its volume (restorable,
  // with its .trashinfo). Fails, with the errno and the path concerned, when
  // the path is missing or its Trash cannot be made or written.
  virtual Status MoveToRecycleBin(const std::string& path) = 0;
  // Empties the recycle bin of the volume that holds `path` (the Trash
  // folders of that volume, the home Trash among them when it lies there):
  // every file and link is deleted and a folder removed only when empty,
  // each with its .trashinfo; hidden and system entries stay. An absent
  // Trash is empty. Fails (the first failure, after the rest was emptied)
  // when an entry that should go stayed, or a link or another user's folder
  // stands where a Trash folder belongs (not entered).
  virtual Status EmptyRecycleBin(const std::string& path) = 0;
};

}  // namespace pingfen::platform
