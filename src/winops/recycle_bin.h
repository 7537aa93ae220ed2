// Emptying the recycle bin after grading, when one of the paper's
// operation conventions named "recycled": what the runner sent there must
// not stay behind for the next examinee.
#pragma once

namespace pingfen {

class Platform;

// Empties the recycle bin (on this system the user's Trash); failures are
// ignored.
void EmptyRecycledFolder(Platform& platform);

}  // namespace pingfen
