#include "engine/operation_command_line.h"

#include "engine/operation_exchange_files.h"
#include "platform/path_text.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
// The fields are joined as given, and an empty one keeps its place: an empty convention yields
// "/ks/``0.5".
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

std::optional<std::string> GraderProgramPath(const platform::FileSystem& files,
                                             const std::string& program_folder,
                                             const std::string& program) {
  const auto names = platform::NamesInsideFolder(program);
  if (!names || names->empty()) return std::nullopt;
  const std::string exact = platform::JoinPath(program_folder, program);
  if (files.FileExists(exact)) return exact;
  const std::size_t slash = exact.find_last_of("/\\");
  return platform::FindFileNoCase(files, exact.substr(0, slash), exact.substr(slash + 1));
}

}  // namespace pingfen::engine
