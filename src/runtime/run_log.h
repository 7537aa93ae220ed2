// The five log files. Every record is opened for append, written and closed;
// text goes out in the ANSI code page with CR LF.
//   KRScore.log   (examinee folder)  createlog
//   pinglog.log   (examinee folder)  WritePingLog
//   quendalog.dat (program folder)   WriteProgress
//   sReturn.Log   (program folder)   WriteReturnLog
//   tping.log     (program folder)   createlog's own failure
//
// Texts a code page cannot hold are still written: each such character
// becomes '?'. Numbers that do not fit 16 bits are written in full decimal.
// Before an examinee folder is known, its two files go beside the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pingfen {

class Error;
class Platform;
class Settings;
struct RunContext;

class RunLog {
 public:
  RunLog(Platform& platform, RunContext& context, const Settings& settings);

  // Appends `number,"text"` to KRScore.log. When the record cannot be
  // written (no examinee folder, no access): the tping.log line, then
  // ProcessEnd(exitcode::kFatal) is thrown.
  void createlog(int number, std::string_view text);
  void WritePingLog(std::string_view text);
  void WriteProgress(std::string_view text);
  void WriteReturnLog(int code, std::string_view text);

  // Logs an error the system's way: number, prefix + description.
  void LogError(int number, std::string_view prefix, std::string_view description);
  void LogError(const Error& error, std::string_view prefix);

 private:
  // One record line in the code page, CR LF ended.
  std::string Encode(std::string_view line) const;
  // File in the examinee folder (its trailing separator corrected first).
  std::string ExamineeFile(const char* name);
  std::string ProgramFile(const char* name) const;
  [[noreturn]] void FailAndEnd(int number);

  Platform& platform_;
  RunContext& context_;
  const Settings& settings_;
};

}  // namespace pingfen
