/*
 * Reads the text of one node of config.xml, finding and parsing the file anew at each call, and
 * turns the letters CRLF in it into line breaks. A missing, unreadable or malformed file and an
 * absent node give an empty text silently. An exception gives the same result, but its message is
 * reported first.
 */
#include "runcontrol/config_file.h"

#include <cstdio>
#include <exception>

#include "platform/find_file.h"
#include "platform/platform.h"
#include "runcontrol/xml_file.h"
#include "runtime/program_files.h"
#include "runtime/run_log.h"
#include "runtime/settings.h"
#include "textnum/textnum.h"

namespace pingfen::runcontrol {

constexpr int kConfigReturnCode = 4;

std::string ExpandCrlf(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t at = textnum::FindNoCase(text, "CRLF"); at != std::string::npos;
       at = textnum::FindNoCase(text, "CRLF", start)) {
    out += text.substr(start, at - start) + "\r\n";
    // Skips the four letters matched. The search goes on in the input, not in the output, so
    // "crlfcrlf" gives two line breaks.
    start = at + 4;
  }
  return out + text.substr(start);
}

std::string ReadConfigValue(const platform::Platform& platform, const runtime::Settings& settings,
                            runtime::RunLog& log, const std::string& xpath,
                            const ShowMessageFn& show_message) {
  try {
    // Both trace lines are written before the file is looked for, so they appear even when there
    // is no config.xml.
    log.WriteReturnLog(kConfigReturnCode, "DOMDocument");
    pugi::xml_document document;
    log.WriteReturnLog(kConfigReturnCode, "DOMDocument finish");
    auto path = platform::FindFileNoCase(
        platform, runtime::FolderFor(settings.program_files(), platform, kConfigFileName),
        kConfigFileName);
    if (!path) return "";
    auto bytes = platform.ReadFile(*path);
    if (!bytes || !LoadXml(*bytes, document)) return "";
    return ExpandCrlf(SelectText(document, xpath).value_or(""));
  } catch (const std::exception& e) {
    // An empty function tests false, so callers that pass no callback get the message on stderr.
    if (show_message)
      show_message(e.what());
    else
      std::fprintf(stderr, "%s\n", e.what());
    return "";
  }
}

}  // namespace pingfen::runcontrol
