// The configuration file "config.xml" beside the program: the web-service
// addresses of the score upload ("ws/Services", "ws/LoadTime").
#pragma once

#include <functional>
#include <string>

namespace pingfen::platform {
class Platform;
}

namespace pingfen::runtime {
class RunLog;
class Settings;
}  // namespace pingfen::runtime

namespace pingfen::runcontrol {

inline constexpr const char* kConfigFileName = "config.xml";

// Shows an unexpected error to the user (a message box in a window run).
using ShowMessageFn = std::function<void(const std::string& text)>;

// Text of the node `xpath` (relative to the document) of config.xml, read
// anew at every call; the letters CRLF in any case become a CR LF line
// break. Empty when the file is missing, is not XML or has no such node.
std::string ReadConfigValue(const platform::Platform& platform, const runtime::Settings& settings,
                            runtime::RunLog& log, const std::string& xpath,
                            const ShowMessageFn& show_message = {});

// The CRLF rule alone: "aCRLFb" and "acrlfb" -> "a\r\nb".
std::string ExpandCrlf(const std::string& text);

}  // namespace pingfen::runcontrol
