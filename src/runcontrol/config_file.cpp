#include "runcontrol/config_file.h"

#include <cstdio>
#include <exception>

#include "platform/find_file.h"
#include "runcontrol/xml_file.h"
#include "runtime/program_files.h"
#include "session/session.h"
#include "textnum/textnum.h"

namespace pingfen::runcontrol {

constexpr int kConfigReturnCode = 4;

std::string ExpandCrlf(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t at = textnum::FindNoCase(text, "CRLF"); at != std::string::npos;
       at = textnum::FindNoCase(text, "CRLF", start)) {
    out += text.substr(start, at - start) + "\r\n";
    start = at + 4;
  }
  return out + text.substr(start);
}

std::string ReadConfigValue(session::Session& session, const std::string& xpath,
                            const ShowMessageFn& show_message) {
  try {
    session.log.WriteReturnLog(kConfigReturnCode, "DOMDocument");
    pugi::xml_document document;
    session.log.WriteReturnLog(kConfigReturnCode, "DOMDocument finish");
    auto path = platform::FindFileNoCase(
        session.platform,
        runtime::FolderFor(session.settings.program_files(), session.platform, kConfigFileName),
        kConfigFileName);
    if (!path) return "";
    auto bytes = session.platform.ReadFile(*path);
    if (!bytes || !LoadXml(*bytes, document)) return "";
    return ExpandCrlf(SelectText(document, xpath).value_or(""));
  } catch (const std::exception& e) {
    if (show_message)
      show_message(e.what());
    else
      std::fprintf(stderr, "%s\n", e.what());
    return "";
  }
}

}  // namespace pingfen::runcontrol
