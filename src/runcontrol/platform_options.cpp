/*
 * Turns setting texts into the option structure of the Linux platform. Both table parsers cut
 * their text at semicolons with one shared splitter and each entry at its first equals sign, and
 * an entry that does not fit is dropped without a report. PlatformOptionsFrom runs both parsers
 * and adds the time-out and the date switch.
 */
#include "runcontrol/platform_options.h"

#include <cctype>
#include <chrono>

#include "runtime/settings.h"
#include "textnum/textnum.h"

namespace pingfen::runcontrol {
namespace {

// Pieces of `text` between `separator`s, trimmed, empty ones dropped. No
// limit on the count, unlike the command line.
std::vector<std::string> Pieces(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // With <= an empty text still makes one pass, whose empty piece is dropped. The step to end + 1
  // ends the loop: "a;b" is read from 0, then from 2, and 4 is past the size of 3.
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    std::string piece = textnum::Trim(text.substr(start, end - start));
    if (!piece.empty()) pieces.push_back(piece);
    start = end + 1;
  }
  return pieces;
}

}  // namespace

std::map<char, std::string> ParseDriveTable(const std::string& text) {
  std::map<char, std::string> table;
  for (const std::string& entry : Pieces(text, ';')) {
    std::size_t equals = entry.find('=');
    if (equals == std::string::npos) continue;
    std::string letter = textnum::Trim(entry.substr(0, equals));
    // "D:" and "D" name the same drive.
    if (letter.size() == 2 && letter[1] == ':') letter.pop_back();
    std::string folder = textnum::Trim(entry.substr(equals + 1));
    if (letter.size() != 1 || !std::isalpha(static_cast<unsigned char>(letter[0])) ||
        folder.empty())
      continue;
    // The key is upper-cased, so a later "c=" entry replaces an earlier "C=" one.
    table[static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])))] = folder;
  }
  return table;
}

std::map<std::string, std::vector<std::string>> ParseOfficeProcesses(const std::string& text) {
  std::map<std::string, std::vector<std::string>> table;
  for (const std::string& entry : Pieces(text, ';')) {
    std::size_t equals = entry.find('=');
    if (equals == std::string::npos) continue;
    std::string window_class = textnum::Trim(entry.substr(0, equals));
    std::vector<std::string> names = Pieces(entry.substr(equals + 1), '|');
    // A class listed twice keeps the names of its last entry; the lists are not merged.
    if (!window_class.empty() && !names.empty()) table[window_class] = names;
  }
  return table;
}

platform::LinuxPlatformOptions PlatformOptionsFrom(const runtime::Settings& settings) {
  platform::LinuxPlatformOptions options;
  options.drive_table = ParseDriveTable(settings.Get(runtime::key::kDriveTable));
  long seconds = settings.GetInt(runtime::key::kMessageTimeoutSeconds);
  // Zero or a negative number gives 30 seconds, not an endless or immediate time-out.
  options.message_timeout = std::chrono::seconds(seconds > 0 ? seconds : 30);
  options.allow_system_date_change = settings.GetBool(runtime::key::kAllowSystemDateChange);
  options.office_processes = ParseOfficeProcesses(settings.Get(runtime::key::kOfficeProcessNames));
  return options;
}

}  // namespace pingfen::runcontrol
