// libFuzzer target for the PE string-resource reader (the exam level from
// "QX.EXE"): any bytes are an image or not, and every string id reads
// inside the image.
#include "fuzz_input.h"
#include "runcontrol/pe_resources.h"

using namespace pingfen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto resources = runcontrol::PeStringResources::Parse(std::string(fuzz::AsText(data, size)));
  if (!resources) return 0;
  for (std::uint32_t id : {0u, 1u, 15u, 16u, 101u, 102u, 65535u, 0xFFFFFFFFu}) {
    resources->Get(id);
    resources->Get(id, 3);
  }
  return 0;
}
