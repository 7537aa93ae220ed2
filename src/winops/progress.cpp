/*
 * Wraps a run log in a callback that holds it by reference, so the log must outlive the writer.
 */
#include "winops/progress.h"

#include "runtime/run_log.h"

namespace pingfen::winops {

ProgressWriter ProgressTo(runtime::RunLog& log) {
  return [&log](std::string_view line) { log.WriteProgress(line); };
}

}  // namespace pingfen::winops
