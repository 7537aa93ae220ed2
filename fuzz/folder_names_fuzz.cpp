// libFuzzer target for the names that come from outside and are followed
// below a folder (package entries, grader programs, demonstration folders,
// the player's requests): an accepted path never leads out of the folder.
#include <cctype>
#include <cstdlib>

#include "fuzz_input.h"
#include "platform/path_text.h"

using namespace pingfen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view relative = fuzz::AsText(data, size);
  const auto names = platform::NamesInsideFolder(relative);
  const bool drive = relative.size() >= 2 && relative[1] == ':' &&
                     std::isalpha(static_cast<unsigned char>(relative[0]));
  // A drive prefix ("C:" at the start) is refused; elsewhere a colon is
  // only a character of a name inside the folder.
  if (drive && names) std::abort();
  if (!names) {
    if (names.status().message().empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::string below = "/root";
  for (const std::string& name : *names) {
    if (!platform::IsPlainName(name)) std::abort();
    below += "/" + name;
  }
  if (!platform::IsFolderOrBelow("/root", below) || !platform::IsFolderOrBelow("/root/", below))
    std::abort();
  // One plain name is a path of that one name.
  if (platform::IsPlainName(relative) && !drive &&
      (names->size() != 1 || names->front() != relative)) {
    std::abort();
  }
  for (const std::string& name : platform::SplitRelativeFolder(relative)) {
    if (name.empty() || name.find_first_of("/\\") != std::string::npos) std::abort();
  }
  return 0;
}
