// pingfen-batch: grades a room of examinees as silent runs do, in parallel,
// and writes a score sheet and an item-analysis report.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "batch/batch_command.h"

int main(int argc, char** argv) {
  namespace batch = pingfen::batch;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(batch::kUsageText, stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::puts("pingfen-batch " PINGFEN_BATCH_VERSION);
    return 0;
  }
  const pingfen::platform::StatusOr<batch::BatchOptions> options = batch::ParseBatchArguments(args);
  if (!options) {
    std::fprintf(stderr, "pingfen-batch: %s\n\n%s", options.status().message().c_str(),
                 batch::kUsageText);
    return batch::batchexit::kUsage;
  }
  try {
    return batch::RunBatch(*options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pingfen-batch: %s\n", e.what());
    return batch::batchexit::kNotRun;
  }
}
