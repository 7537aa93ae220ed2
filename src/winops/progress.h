// Where the runner's progress lines go. In a run they go to the progress
// file through RunLog::WriteProgress; tools also print them, tests keep them.
#pragma once

#include <functional>
#include <string_view>

namespace pingfen::runtime {
class RunLog;
}

namespace pingfen::winops {

using ProgressWriter = std::function<void(std::string_view line)>;

// Lines to the progress file ("quendalog.dat") through the run's log.
ProgressWriter ProgressTo(runtime::RunLog& log);

}  // namespace pingfen::winops
