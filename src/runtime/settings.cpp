#include "runtime/settings.h"

#include <cstdlib>

#include "platform/platform.h"
#include "textnum/textnum.h"

namespace pingfen::runtime {
namespace {

using textnum::ToUpperAscii;
using textnum::Trim;

constexpr const char* kSettingsFileName = "pingfen.ini";

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's graders reserve terabytes of address space for its
// shadow memory: such a build limits their processor time only.
constexpr const char* kDefaultGraderAddressSpaceMiB = "0";
#else
constexpr const char* kDefaultGraderAddressSpaceMiB = "2048";
#endif

// Every key the module knows, with its default. Values shaped like the
// system's built-in constants keep those constants as defaults.
const std::map<std::string, std::string>& DefaultTable() {
  static const std::map<std::string, std::string> table = {
      {key::kAccessCode, "MT3817"},
      {key::kQuestionBankPassword, "qdelt823147"},
      {key::kClientDbPassword, "vorna3920467"},
      {key::kEncipherKey, "PelkaSorVi"},
      {key::kDecipherKey, "PelkaSorVu"},
      // One byte XORed into every byte Scramble works on; any 1..255.
      {key::kScrambleKey, "15"},
      {key::kGraderTimeoutSeconds, "240"},
      {key::kGraderMaxAddressSpaceMiB, kDefaultGraderAddressSpaceMiB},
      {key::kGraderMaxCpuSeconds, "120"},
      {key::kMediaTimeoutMinutes, "100"},
      {key::kMediaRunner, "runa5w32.exe"},
      {key::kMediaLauncher, ""},
      {key::kMessageTimeoutSeconds, "30"},
      {key::kOfficePauseMs, "5000"},
      {key::kCreatePauseMs, "2000"},
      {key::kAnsiCodePage, "GB18030"},
      {key::kAllowSystemDateChange, "0"},
      {key::kResourceLevel, "3"},
      {key::kDriveTable, ""},
      {key::kOfficeProcessNames,
       "OpusApp=winword|lowriter;XLMAIN=excel|localc;PP97FrameClass=powerpnt|loimpress"},
      {key::kMaxPackageBytes, "536870912"},
      {key::kMaxExchangeFileBytes, "1048576"},
      {key::kMaxDemoBytes, "268435456"},
      {key::kOfficeMaxEntries, "10000"},
      {key::kOfficeMaxPartBytes, "67108864"},
      {key::kOfficeMaxUnpackedBytes, "268435456"},
      {key::kEditionComment, ""},
      {key::kShareRoot, "/net"},
      {key::kPasswordStoreKey, "6195"},
      {key::kHeaderNamespace, "http://tempuri.org/"},
      {key::kUploadRequestKeyPrefix, "KR"},
      {key::kUploadConnectTimeoutSeconds, "10"},
      {key::kUploadTimeoutSeconds, "30"},
      {key::kUploadMaxReplyBytes, "1048576"},
      {key::kExamWindowPauseMs, "5000"},
      {key::kWaitScreen, "1"},
      {key::kRunLockTimeoutSeconds, "120"},
  };
  return table;
}

// Reads a decimal or 0x-hexadecimal integer; nullopt when the text is neither.
std::optional<long> ParseInteger(const std::string& text) {
  std::string value = Trim(text);
  // "0x1F" gives 31. A bare "0x" is too short for this branch and goes to the decimal test.
  if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
    char* end = nullptr;
    long parsed = std::strtol(value.c_str() + 2, &end, 16);
    // The whole text must be used up: "0x1Fg" stops at 'g' and gives nullopt.
    if (end && *end == '\0') return parsed;
    return std::nullopt;
  }
  if (!textnum::IsNumeric(value)) return std::nullopt;
  double number = textnum::LeadingNumber(value);
  // Tested while still a double, before the cast. The limit is about 2.2e12, so values beyond 32
  // bits such as 3000000000 pass; the cast then drops a fraction.
  if (number > 2147483647.0 * 1024 || number < -2147483648.0 * 1024) return std::nullopt;
  return static_cast<long>(number);
}

}  // namespace

Settings::Settings() {
  // Names are upper-cased here, in Set and in Get alike; a change to one of them must be made in
  // all three or lookups miss.
  for (const auto& [name, value] : DefaultTable()) values_[ToUpperAscii(name)] = value;
}

const std::map<std::string, std::string>& Settings::Defaults() { return DefaultTable(); }

Settings Settings::FromText(const std::string& ini_text) {
  Settings settings;
  std::size_t line_no = 0;
  std::size_t pos = 0;
  std::string_view text(ini_text);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // UTF-8 byte-order mark
  // With "a=1\n" the second pass starts at pos 4, equal to the size, sees an empty line and sets
  // pos to 5, which ends the loop. Empty text likewise takes one harmless pass.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(pos, end - pos));
    pos = end + 1;
    // Counted before blank and comment lines are skipped, so reported numbers match the file.
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Trim(line);
    // Comments only at the start of a line: values such as the drive table
    // hold ';' themselves. "[section]" headers are allowed and ignored.
    if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
    // Split at the first '=' only, since values may contain more: the office process names hold
    // "OpusApp=winword|lowriter".
    std::size_t equals = line.find('=');
    std::string name = equals == std::string::npos ? "" : Trim(line.substr(0, equals));
    // Covers both a line without '=' and one such as "=5" with nothing before it.
    if (name.empty()) {
      settings.problems_ += std::string(kSettingsFileName) + " line " + std::to_string(line_no) +
                            ": no \"key = value\"\n";
      continue;
    }
    bool known = false;
    for (const auto& entry : DefaultTable()) known |= textnum::EqualsNoCase(entry.first, name);
    if (!known)
      settings.problems_ += std::string(kSettingsFileName) + " line " + std::to_string(line_no) +
                            ": unknown key " + name + "\n";
    // An unknown key is reported but stored all the same, and Get returns it. When a key is
    // repeated, the last line wins.
    settings.Set(name, Trim(line.substr(equals + 1)));
  }
  return settings;
}

Settings Settings::Load(const platform::Platform& platform) {
  ProgramFiles files = ProgramFiles::Locate(platform);
  Settings settings;
  if (auto text = platform.ReadFile(PathFor(files, platform, kSettingsFileName)))
    settings = FromText(*text);
  settings.program_files_ = std::move(files);
  for (const auto& entry : DefaultTable()) {
    if (auto value = platform.GetEnv("PINGFEN_" + ToUpperAscii(entry.first)))
      settings.Set(entry.first, *value);
  }
  return settings;
}

std::string Settings::Get(const std::string& key) const {
  auto it = values_.find(ToUpperAscii(key));
  // An unknown key gives the same empty string as a key set to nothing.
  return it == values_.end() ? std::string() : it->second;
}

long Settings::GetInt(const std::string& key) const {
  if (auto value = ParseInteger(Get(key))) return *value;
  for (const auto& [name, fallback] : DefaultTable()) {
    // A grader timeout set to "fast" reads as 240, its default. A key whose default is no integer,
    // such as the media runner, gives 0.
    if (textnum::EqualsNoCase(name, key)) return ParseInteger(fallback).value_or(0);
  }
  return 0;
}

bool Settings::GetBool(const std::string& key) const {
  std::string value = ToUpperAscii(Trim(Get(key)));
  // Upper-casing does not disturb the number test below, as ParseInteger takes "0X1" too. Other
  // words, "off" included, give false without falling back to the default.
  if (value == "TRUE" || value == "YES" || value == "ON") return true;
  if (auto number = ParseInteger(value)) return *number != 0;
  return false;
}

void Settings::Set(const std::string& key, const std::string& value) {
  values_[ToUpperAscii(key)] = value;
}

bool Settings::IsSecret(const std::string& key) {
  // Describe prints the value of each key not listed here, so a new confidential key must be added
  // to this list as well as to the table.
  static const char* const kSecrets[] = {
      key::kAccessCode,       key::kQuestionBankPassword,
      key::kClientDbPassword, key::kEncipherKey,
      key::kDecipherKey,      key::kScrambleKey,
      key::kPasswordStoreKey, key::kUploadRequestKeyPrefix,
  };
  for (const char* secret : kSecrets)
    if (textnum::EqualsNoCase(secret, key)) return true;
  return false;
}

std::string Settings::Describe() const {
  std::string out;
  // Walks the default table and not values_, so unknown keys taken from the file do not appear.
  for (const auto& [name, fallback] : DefaultTable()) {
    out += name + " = " + (IsSecret(name) ? std::string("***") : Get(name)) + "\n";
  }
  return out;
}

}  // namespace pingfen::runtime
