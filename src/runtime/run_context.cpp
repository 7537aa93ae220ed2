#include "runtime/run_context.h"

#include "platform/platform.h"
#include "runtime/program_files.h"
#include "runtime/settings.h"

namespace pingfen::runtime {

std::string ExchangeFolder(const RunContext& context, const Settings& settings,
                           const platform::Platform& platform) {
  if (!context.exchange_folder.empty()) return context.exchange_folder;
  return FolderFor(settings.program_files(), platform, "score.dat");
}

}  // namespace pingfen::runtime
