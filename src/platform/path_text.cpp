#include "platform/path_text.h"

namespace pingfen {

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

bool EndsWithSeparator(std::string_view path) {
  return !path.empty() && IsPathSeparator(path.back());
}

std::string WithTrailingSeparator(std::string_view folder) {
  std::string out(folder);
  if (!out.empty() && !EndsWithSeparator(out)) out.push_back('/');
  return out;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  return WithTrailingSeparator(folder) + std::string(name);
}

}  // namespace pingfen
