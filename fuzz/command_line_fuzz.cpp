// libFuzzer target for the command line: splitting into fields and filling
// the run context. Bad fields are the error numbers main logs, never a crash.
#include "fuzz_input.h"
#include "runcontrol/command_line.h"
#include "runtime/run_context.h"
#include "textnum/error.h"

using namespace pingfen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line = fuzz::AsText(data, size);
  runcontrol::ParentFolder(line, "C:\\exam");
  runcontrol::IsGenerationRequest(line);
  try {
    runcontrol::ParseQuestionFilter(line);  // a number beyond 16 bits is Error 6, logged by main
  } catch (const textnum::Error&) {
  }
  try {
    runcontrol::ParseFlagField(line);
  } catch (const textnum::Error&) {
  }
  try {
    runcontrol::ParseInt16Field(line);
  } catch (const textnum::Error&) {
  }
  try {
    std::vector<std::string> fields = runcontrol::SplitFields(line, ",");
    if (fields.empty() || fields.size() > runcontrol::kMaxFields) std::abort();
    runtime::RunContext context;
    if (fields.size() >= runcontrol::kFullCommandLineFields)
      runcontrol::ApplyLeadingFields(fields, context);
    runcontrol::ApplyOptionalFields(fields, "2026-12-15", context);
  } catch (const textnum::Error&) {
  }
  return 0;
}
