#include "winops/recycle_bin.h"

#include "platform/platform.h"

namespace pingfen {

void EmptyRecycledFolder(Platform& platform) { platform.EmptyRecycleBin(); }

}  // namespace pingfen
