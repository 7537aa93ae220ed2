// pingfen-winops EXAMINEE_FOLDER CONVENTION_FILE [DATE]
//
// Runs one Windows-operation convention against an examinee folder, as
// answer generation does, and prints every progress line of the runner.
// Question authors use it to see what a convention does before it goes
// into a paper. DATE (for example 2010-5-10) is the reference date of
// "day" lines; today when left out. Settings come from pingfen.ini beside
// this program and PINGFEN_<KEY> variables (DriveTable,
// AllowSystemDateChange, AnsiCodePage).
#include <cstdio>
#include <iostream>
#include <map>
#include <string>

#include "cli/standard_options.h"
#include "platform/linux_platform.h"
#include "runtime/settings.h"
#include "textnum/error.h"
#include "textnum/textnum.h"
#include "winops/date_text.h"
#include "winops/windows_operations.h"

namespace pingfen::winops_tool {
namespace {

constexpr int kUsageError = 2;
constexpr int kInputError = 1;

// "C=/srv/c;D=/srv/d" -> {'C', "/srv/c"}, {'D', "/srv/d"}.
std::map<char, std::string> DriveTable(const std::string& text) {
  std::map<char, std::string> table;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find(';', from);
    std::string item = textnum::Trim(text.substr(from, end - from));
    std::size_t equals = item.find('=');
    if (equals == 1) table[item[0]] = textnum::Trim(item.substr(2));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return table;
}

// The convention as text with CR LF line ends, whatever the file used.
std::string ConventionText(const std::string& bytes, const std::string& code_page) {
  std::string text = bytes;
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  if (!textnum::AnsiToUtf8(text, "UTF-8")) {
    text = textnum::AnsiToUtf8(text, code_page).value_or(text);
  }
  std::string crlf;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) crlf += '\r';
    crlf += text[i];
  }
  return crlf;
}

constexpr const char* kUsage =
    "usage: pingfen-winops EXAMINEE_FOLDER CONVENTION_FILE [DATE]\n"
    "       pingfen-winops --help | --version\n"
    "  runs one Windows-operation convention against the examinee folder\n"
    "  and prints the progress lines; DATE (e.g. 2010-5-10) is the\n"
    "  reference date of \"day\" lines, today when left out.\n"
    "Exit status: 0 the convention ran, 1 no examinee folder or an unreadable\n"
    "convention file, 2 wrong arguments or a bad DATE.\n";

int Run(int argc, char** argv) {
  if (cli::AnswerStandardOption(argc, argv, "pingfen-winops", kUsage)) return 0;
  if (argc < 3 || argc > 4) {
    std::cerr << kUsage;
    return kUsageError;
  }
  platform::LinuxPlatform bootstrap;
  runtime::Settings settings = runtime::Settings::Load(bootstrap);
  platform::LinuxPlatformOptions options;
  options.drive_table = DriveTable(settings.Get(runtime::key::kDriveTable));
  options.allow_system_date_change = settings.GetBool(runtime::key::kAllowSystemDateChange);
  platform::LinuxPlatform platform(options);

  std::string examinee = argv[1];
  if (!platform.FolderExists(examinee)) {
    std::cerr << "pingfen-winops: no such examinee folder: " << examinee << "\n";
    return kInputError;
  }
  auto bytes = platform.ReadFile(argv[2]);
  if (!bytes) {
    std::cerr << "pingfen-winops: cannot read the convention file: " << argv[2] << "\n";
    return kInputError;
  }
  platform::DateTime date = winops::DateOnly(platform.Now());
  if (argc == 4) {
    auto parsed = winops::ParseDateText(argv[3]);
    if (!parsed) {
      std::cerr << "pingfen-winops: not a date: " << argv[3] << "\n";
      return kUsageError;
    }
    date = *parsed;
  }

  std::string code_page = settings.Get(runtime::key::kAnsiCodePage);
  winops::WindowsOperations operations(
      platform, [](std::string_view line) { std::cout << line << "\n"; }, code_page);
  std::string convention = ConventionText(*bytes, code_page);
  operations.RunOperationConvention(examinee, convention, 100, date);
  if (textnum::FindNoCase(convention, "day") != std::string::npos) {
    std::cout << "gettime: " << winops::ShortDateText(operations.ReadBackDate()) << "\n";
  }
  return 0;
}

}  // namespace
}  // namespace pingfen::winops_tool

int main(int argc, char** argv) {
  try {
    return pingfen::winops_tool::Run(argc, argv);
  } catch (const pingfen::textnum::ProcessEnd& end) {
    return end.exit_code();
  } catch (const std::exception& error) {
    std::cerr << "pingfen-winops: " << error.what() << "\n";
    return 1;
  }
}
