// The five log files. Every record is opened for append, written and closed;
// text goes out in the ANSI code page with CR LF.
//   KRScore.log   (examinee folder)  createlog
//   pinglog.log   (examinee folder)  WritePingLog
//   quendalog.dat (program folder)   WriteProgress
//   sReturn.Log   (program folder)   WriteReturnLog
//   tping.log     (program folder)   createlog's own failure
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pingfen {

class Platform;
class Settings;
struct RunContext;

class RunLog {
 public:
  RunLog(Platform& platform, RunContext& context, const Settings& settings);

  // Appends `number,"text"` to KRScore.log. When the record cannot be
  // written: the tping.log line, then ProcessEnd is thrown.
  void createlog(int number, std::string_view text);
  void WritePingLog(std::string_view text);
  void WriteProgress(std::string_view text);
  void WriteReturnLog(int code, std::string_view text);

  // Logs an error the system's way: number, prefix + description.
  void LogError(int number, std::string_view prefix, std::string_view description);

 private:
  Platform& platform_;
  RunContext& context_;
  const Settings& settings_;
};

}  // namespace pingfen
