/*
 * Resolves a run's exchange folder, using "score.dat" as the name to look up, so the fallback
 * follows that name's entry in the place table.
 */
#include "runtime/run_context.h"

#include "platform/environment.h"
#include "runtime/program_files.h"
#include "runtime/settings.h"

namespace pingfen::runtime {

std::string ExchangeFolder(const RunContext& context, const Settings& settings,
                           const platform::Environment& environment) {
  if (!context.exchange_folder.empty()) return context.exchange_folder;
  return FolderFor(settings.program_files(), environment, "score.dat");
}

}  // namespace pingfen::runtime
