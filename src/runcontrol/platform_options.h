// The Linux platform's options as the settings give them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/linux_platform.h"

namespace pingfen::runtime {
class Settings;
}

namespace pingfen::runcontrol {

// DriveTable "C=/srv/c;D=/srv/d" -> {'C': "/srv/c", 'D': "/srv/d"}; entries
// that are not "letter=folder" are skipped.
std::map<char, std::string> ParseDriveTable(const std::string& text);

// OfficeProcessNames "OpusApp=winword|lowriter;XLMAIN=excel" -> class ->
// process names. Empty text keeps nothing (no office processes known).
std::map<std::string, std::vector<std::string>> ParseOfficeProcesses(const std::string& text);

// Drive table, message time-out, date-change switch and office table.
platform::LinuxPlatformOptions PlatformOptionsFrom(const runtime::Settings& settings);

}  // namespace pingfen::runcontrol
