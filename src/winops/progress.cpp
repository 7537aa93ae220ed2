#include "winops/progress.h"

#include "runtime/run_log.h"

namespace pingfen {

ProgressWriter ProgressTo(runtime::RunLog& log) {
  return [&log](std::string_view line) { log.WriteProgress(line); };
}

}  // namespace pingfen
