// libFuzzer target for the names of entries in result-document packages:
// a safe name never leads out of the destination.
#include <cctype>
#include <cstdlib>

#include "answers/zip_extractor.h"
#include "fuzz_input.h"

using namespace pingfen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string reason;
  const std::string_view name = fuzz::AsText(data, size);
  auto components = SafeEntryComponents(name, &reason);
  // A drive prefix ("C:" at the start) is refused; elsewhere a colon is
  // only a character of a name inside the destination.
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])) &&
      components)
    std::abort();
  if (!components) {
    if (reason.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  for (const std::string& component : *components) {
    if (component.empty() || component == "." || component == "..") std::abort();
    if (component.find_first_of("/\\") != std::string::npos) std::abort();
    if (component.find('\0') != std::string::npos) std::abort();
  }
  return 0;
}
