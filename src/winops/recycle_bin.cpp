#include "winops/recycle_bin.h"

#include "platform/platform.h"

namespace pingfen::winops {

void EmptyRecycledFolder(platform::RecycleBin& platform, const std::string& examinee_folder) {
  platform.EmptyRecycleBin(examinee_folder);
}

}  // namespace pingfen::winops
