// Existence tests with the search masks of a directory listing: a name
// matches when an entry of that name exists and is of a kind the mask
// admits. Hidden and system come from the entry's DOS attributes.
#pragma once

#include <string>

namespace pingfen::platform {
class FileSystem;
}

namespace pingfen::winops {

enum class SearchMask {
  kPlain,                 // files that are neither hidden nor system
  kHidden,                // files, also hidden ones
  kHiddenOrReadOnly,      // files, also hidden or read-only ones
  kSystemOrHidden,        // files, also system or hidden ones
  kFolder,                // folders and plain files
  kFolderOrHidden,        // folders and files, also hidden ones
  kFolderHiddenReadOnly,  // folders and files, also hidden or read-only ones
  kAny,                   // files and folders with any attributes
};

// A path ending in a separator names a folder only.
bool EntryExists(const platform::FileSystem& platform, const std::string& path, SearchMask mask);

}  // namespace pingfen::winops
