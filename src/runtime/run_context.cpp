/*
 * Resolves the exchange folder anew at each call, so later changes to the context count.
 */
#include "runtime/run_context.h"

#include "platform/platform.h"

namespace pingfen::runtime {

std::string ExchangeFolder(const RunContext& context, const platform::Platform& platform) {
  return context.exchange_folder.empty() ? platform.ProgramFolder() : context.exchange_folder;
}

}  // namespace pingfen::runtime
