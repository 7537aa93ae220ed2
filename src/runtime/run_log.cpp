#include "runtime/run_log.h"

#include <cstdio>

#include "platform/path_text.h"
#include "platform/platform.h"
#include "runtime/error.h"
#include "runtime/exit_codes.h"
#include "runtime/run_context.h"
#include "runtime/settings.h"
#include "textnum/textnum.h"

namespace pingfen {
namespace {

constexpr const char* kRunLogName = "KRScore.log";
constexpr const char* kPingLogName = "pinglog.log";
constexpr const char* kProgressName = "quendalog.dat";
constexpr const char* kReturnLogName = "sReturn.Log";
constexpr const char* kFatalLogName = "tping.log";

}  // namespace

RunLog::RunLog(Platform& platform, RunContext& context, const Settings& settings)
    : platform_(platform), context_(context), settings_(settings) {}

std::string RunLog::Encode(std::string_view line) const {
  std::string text(line);
  text += "\r\n";
  return textnum::Utf8ToAnsiLossy(text, settings_.Get(key::kAnsiCodePage));
}

std::string RunLog::ExamineeFile(const char* name) {
  // The examinee folder is used with a trailing separator; the corrected
  // value is kept for every later user. Before any folder is known the
  // records go beside the program rather than to the file-system root.
  if (context_.ExamineeFolder.empty()) return ProgramFile(name);
  if (!EndsWithSeparator(context_.ExamineeFolder)) context_.ExamineeFolder += '/';
  return context_.ExamineeFolder + name;
}

std::string RunLog::ProgramFile(const char* name) const {
  return platform_.ProgramFolder() + "/" + name;
}

void RunLog::createlog(int number, std::string_view text) {
  std::string path = ExamineeFile(kRunLogName);
  // The number in full decimal even beyond 16 bits (engine and component
  // errors), the text in quotes without escaping.
  std::string record = std::to_string(number) + ",\"" + std::string(text) + "\"";
  std::string folder = path.substr(0, path.find_last_of("/\\") + 1);
  if (!platform_.FolderExists(folder)) {
    FailAndEnd(err::kPathNotFound);
  }
  if (!platform_.AppendFile(path, Encode(record))) FailAndEnd(err::kPathFileAccess);
}

void RunLog::FailAndEnd(int number) {
  // A silent run has no other witness: say why in tping.log, then end.
  std::string line = "错误号" + std::to_string(number) + "错误内容" + err::Description(number) +
                     "错误来自createlog()";
  platform_.AppendFile(ProgramFile(kFatalLogName), Encode(line));
  throw ProcessEnd(exitcode::kFatal);
}

void RunLog::WritePingLog(std::string_view text) {
  platform_.AppendFile(ExamineeFile(kPingLogName), Encode(text));
}

void RunLog::WriteProgress(std::string_view text) {
  platform_.AppendFile(ProgramFile(kProgressName), Encode(text));
}

void RunLog::WriteReturnLog(int code, std::string_view text) {
  DateTime now = platform_.Now();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "[%04d-%02d-%02d %02d:%02d:%02d]", now.year, now.month,
                now.day, now.hour, now.minute, now.second);
  std::string record = Encode(stamp) + Encode(std::to_string(code) + " " + std::string(text));
  platform_.AppendFile(ProgramFile(kReturnLogName), record);
}

void RunLog::LogError(int number, std::string_view prefix, std::string_view description) {
  createlog(number, std::string(prefix) + std::string(description));
}

void RunLog::LogError(const Error& error, std::string_view prefix) {
  LogError(error.number(), prefix, error.description());
}

}  // namespace pingfen
