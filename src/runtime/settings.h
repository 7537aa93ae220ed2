// Settings of the module: every built-in password, access code, key text
// and time-out, with its default. Read from "pingfen.ini" beside the
// program ("key = value" lines, '#' or ';' starts a comment); the
// environment variable PINGFEN_<KEY> (key upper-cased) wins over the file.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace pingfen {

class Platform;

class Settings {
 public:
  // Defaults only.
  Settings();
  // Defaults, then the settings file in the program folder, then the
  // environment. A malformed line is skipped (and remembered in Problems()).
  static Settings Load(const Platform& platform);
  // Defaults, then the given text in the file format (tests).
  static Settings FromText(const std::string& ini_text);

  std::string Get(const std::string& key) const;  // key case-insensitive; "" when unknown
  long GetInt(const std::string& key) const;      // default's value when not numeric
  bool GetBool(const std::string& key) const;     // 1/true/yes/on
  void Set(const std::string& key, const std::string& value);
  // True for keys whose values must never reach a log.
  static bool IsSecret(const std::string& key);
  const std::string& Problems() const { return problems_; }

 private:
  std::map<std::string, std::string> values_;  // upper-cased key -> value
  std::string problems_;
};

// Keys (the default is in settings.cpp).
namespace key {
inline constexpr const char* kAccessCode = "AccessCode";                       // MT3817
inline constexpr const char* kQuestionBankPassword = "QuestionBankPassword";   // qdelt823147
inline constexpr const char* kClientDbPassword = "ClientDbPassword";           // vorna3920467
inline constexpr const char* kEncipherKey = "EncipherKey";                     // PelkaSorVi
inline constexpr const char* kDecipherKey = "DecipherKey";                     // PelkaSorVu
inline constexpr const char* kScrambleKey = "ScrambleKey";                     // one byte
inline constexpr const char* kGraderTimeoutSeconds = "GraderTimeoutSeconds";   // 240
inline constexpr const char* kMediaTimeoutMinutes = "MediaTimeoutMinutes";     // 100
inline constexpr const char* kMessageTimeoutSeconds = "MessageTimeoutSeconds"; // 30
inline constexpr const char* kOfficePauseMs = "OfficePauseMs";                 // 5000
inline constexpr const char* kCreatePauseMs = "CreatePauseMs";                 // 2000
inline constexpr const char* kAnsiCodePage = "AnsiCodePage";                   // GB18030
inline constexpr const char* kAllowSystemDateChange = "AllowSystemDateChange"; // 0
inline constexpr const char* kResourceLevel = "ResourceLevel";                 // "3" (resource 101)
inline constexpr const char* kDriveTable = "DriveTable";                       // "" e.g. C=/srv/c;D=/srv/d
inline constexpr const char* kOfficeProcessNames = "OfficeProcessNames";
inline constexpr const char* kMaxPackageBytes = "MaxPackageBytes";             // 512 MiB
}  // namespace key

}  // namespace pingfen
