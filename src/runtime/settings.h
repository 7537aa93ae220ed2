// Settings of the module: every built-in password, access code, key text
// and time-out, with its default. Read from "pingfen.ini" beside the
// program (an installed copy: in its settings folder, see program_files.h;
// "key = value" lines, '#' or ';' starts a comment); the environment
// variable PINGFEN_<KEY> (key upper-cased) wins over the file.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "runtime/program_files.h"

namespace pingfen::platform {
class Platform;
}

namespace pingfen::runtime {

class Settings {
 public:
  // Defaults only.
  Settings();
  // Defaults, then the settings file (where the program folder's layout
  // keeps it), then the environment. A malformed line is skipped (and
  // remembered in Problems()).
  static Settings Load(const platform::Platform& platform);
  // Defaults, then the given text in the file format (tests).
  static Settings FromText(const std::string& ini_text);

  std::string Get(const std::string& key) const;  // key case-insensitive; "" when unknown
  // Decimal (or 0x hexadecimal) value; the default's value when the text is
  // not a number, 0 for an unknown key.
  long GetInt(const std::string& key) const;
  bool GetBool(const std::string& key) const;  // 1/true/yes/on, any letter case
  void Set(const std::string& key, const std::string& value);
  // True for keys whose values must never reach a log.
  static bool IsSecret(const std::string& key);
  const std::string& Problems() const { return problems_; }
  // Where the program's settings and state files live (Load found it; a
  // portable copy otherwise).
  const ProgramFiles& program_files() const { return program_files_; }
  // Every known key with its default, in a stable order (--help, docs).
  static const std::map<std::string, std::string>& Defaults();
  // "key = value" lines of the current values, secrets shown as "***".
  std::string Describe() const;

 private:
  std::map<std::string, std::string> values_;  // upper-cased key -> value
  std::string problems_;
  ProgramFiles program_files_;
};

// Keys (the default is in settings.cpp).
namespace key {
inline constexpr const char* kAccessCode = "AccessCode";                      // MT3817
inline constexpr const char* kQuestionBankPassword = "QuestionBankPassword";  // qdelt823147
inline constexpr const char* kClientDbPassword = "ClientDbPassword";          // vorna3920467
inline constexpr const char* kEncipherKey = "EncipherKey";                    // PelkaSorVi
inline constexpr const char* kDecipherKey = "DecipherKey";                    // PelkaSorVu
inline constexpr const char* kScrambleKey = "ScrambleKey";                    // one byte: 15 (0x0F)
inline constexpr const char* kGraderTimeoutSeconds = "GraderTimeoutSeconds";  // 240
// Limits every external grader process runs under (0: none): its address
// space in MiB and its processor time in seconds. Raise them for a grader
// whose runtime reserves much address space (a JVM, wine).
inline constexpr const char* kGraderMaxAddressSpaceMiB = "GraderMaxAddressSpaceMiB";  // 2048
inline constexpr const char* kGraderMaxCpuSeconds = "GraderMaxCpuSeconds";            // 120
inline constexpr const char* kMediaTimeoutMinutes = "MediaTimeoutMinutes";            // 100
// The multimedia explanation runtime (relative: in the program folder) and
// an optional program that runs it, such as "wine".
inline constexpr const char* kMediaRunner = "MediaRunner";                      // runa5w32.exe
inline constexpr const char* kMediaLauncher = "MediaLauncher";                  // ""
inline constexpr const char* kMessageTimeoutSeconds = "MessageTimeoutSeconds";  // 30
inline constexpr const char* kOfficePauseMs = "OfficePauseMs";                  // 5000
inline constexpr const char* kCreatePauseMs = "CreatePauseMs";                  // 2000
inline constexpr const char* kAnsiCodePage = "AnsiCodePage";                    // GB18030
inline constexpr const char* kAllowSystemDateChange = "AllowSystemDateChange";  // 0
inline constexpr const char* kResourceLevel = "ResourceLevel";  // "3" (resource 101)
inline constexpr const char* kDriveTable = "DriveTable";        // "" e.g. C=/srv/c;D=/srv/d
// Window class -> process names owning such a window:
// "OpusApp=winword|lowriter;XLMAIN=excel|localc;PP97FrameClass=powerpnt|loimpress"
inline constexpr const char* kOfficeProcessNames = "OfficeProcessNames";
// Folder under which a server share \\server\share appears as server/share.
inline constexpr const char* kShareRoot = "ShareRoot";              // /net
inline constexpr const char* kMaxPackageBytes = "MaxPackageBytes";  // 512 MiB
// Most bytes of a grader's "Err.dat" kept as question notes; more is cut.
inline constexpr const char* kMaxExchangeFileBytes = "MaxExchangeFileBytes";  // 1 MiB
// Largest demonstration the player is given (a Flash movie also by what it
// unpacks to); larger ones are refused at once with a message.
inline constexpr const char* kMaxDemoBytes = "MaxDemoBytes";  // 256 MiB
// pingfen-office-grader's bounds on one document: zip entries, bytes of one
// unpacked part, bytes unpacked in all (a zip bomb stops there).
inline constexpr const char* kOfficeMaxEntries = "OfficeMaxEntries";              // 10000
inline constexpr const char* kOfficeMaxPartBytes = "OfficeMaxPartBytes";          // 64 MiB
inline constexpr const char* kOfficeMaxUnpackedBytes = "OfficeMaxUnpackedBytes";  // 256 MiB
// The program's edition text; "广东版" shows fill-in types as "有序题".
inline constexpr const char* kEditionComment = "EditionComment";  // ""
// Score upload: key text of the stored "pwd" (6195), the WsHeader namespace
// URI and the two-letter prefix of the request key, agreed with the service.
inline constexpr const char* kPasswordStoreKey = "PasswordStoreKey";  // 6195
inline constexpr const char* kHeaderNamespace = "HeaderNamespace";    // http://tempuri.org/
inline constexpr const char* kUploadRequestKeyPrefix = "UploadRequestKeyPrefix";  // KR
// Score upload time-outs, the largest reply accepted from a score service,
// and the pause after closing the exam window before the grading folder is
// emptied.
inline constexpr const char* kUploadConnectTimeoutSeconds = "UploadConnectTimeoutSeconds";  // 10
inline constexpr const char* kUploadTimeoutSeconds = "UploadTimeoutSeconds";                // 30
inline constexpr const char* kUploadMaxReplyBytes = "UploadMaxReplyBytes";                  // 1 MiB
inline constexpr const char* kExamWindowPauseMs = "ExamWindowPauseMs";                      // 5000
// How long a run waits for another run to let go of its grading folder or
// program folder before it gives up.
inline constexpr const char* kRunLockTimeoutSeconds = "RunLockTimeoutSeconds";  // 120
// A run on a display shows the wait screen while it grades, a silent run too.
inline constexpr const char* kWaitScreen = "WaitScreen";  // 1
// The same keys under their descriptive names.
inline constexpr const char* kStoredPasswordKey = kPasswordStoreKey;
inline constexpr const char* kUploadHeaderNamespace = kHeaderNamespace;
}  // namespace key

}  // namespace pingfen::runtime
