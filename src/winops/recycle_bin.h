// Emptying the recycle bin after grading, when one of the paper's
// operation conventions named "recycled": what the runner sent there must
// not stay behind for the next examinee.
#pragma once

#include <string>

namespace pingfen::platform {
class RecycleBin;
}

namespace pingfen::winops {

// Empties the recycle bin of the examinee folder's volume, where "recycled"
// put the exam's entries: files are deleted, folders removed only when
// empty, hidden and system entries kept. Failures are ignored.
void EmptyRecycledFolder(platform::RecycleBin& platform, const std::string& examinee_folder);

}  // namespace pingfen::winops
