#include "engine/operation_command_line.h"

#include "engine/operation_exchange_files.h"
#include "textnum/textnum.h"

namespace pingfen {
namespace {

// True for a relative name none of whose steps is "..".
bool StaysInFolder(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // drive prefix
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::string GraderArgument(std::string_view folder, std::string_view convention, float share) {
  std::string argument(folder);
  argument += kGraderFieldSeparator;
  argument += convention;
  argument += kGraderFieldSeparator;
  argument += textnum::SingleText(share);
  return argument;
}

std::string WindowsOperationArgument(std::string_view folder, std::string_view convention,
                                     float share, std::string_view judging_date,
                                     std::string_view handin_date) {
  std::string argument = GraderArgument(folder, convention, share);
  argument += kGraderFieldSeparator;
  argument += judging_date;
  argument += kGraderFieldSeparator;
  argument += handin_date;
  return argument;
}

std::optional<std::string> GraderProgramPath(const Platform& platform,
                                             const std::string& program_folder,
                                             const std::string& program) {
  if (!StaysInFolder(program)) return std::nullopt;
  const std::string exact = JoinPath(program_folder, program);
  if (platform.FileExists(exact)) return exact;
  const std::size_t slash = exact.find_last_of("/\\");
  return FindFileNoCase(platform, exact.substr(0, slash), exact.substr(slash + 1));
}

}  // namespace pingfen
