#include "winops/recycle_bin.h"

#include "platform/platform.h"

namespace pingfen::winops {

void EmptyRecycledFolder(platform::RecycleBin& platform, const std::string& examinee_folder) {
  // Ignoring errors on purpose: what stays in the bin (an entry another
  // user owns, a folder with content) cannot be the examinee's answer, and
  // grading is over when the bin is emptied.
  (void)platform.EmptyRecycleBin(examinee_folder);
}

}  // namespace pingfen::winops
