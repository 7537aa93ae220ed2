// The five log files. Every record is opened for append, written and closed
// (a burst of KRScore.log records may keep its file open: KeepScoreLogOpen);
// text goes out in the ANSI code page with CR LF.
//   KRScore.log   (examinee folder)  WriteScoreLog
//   pinglog.log   (examinee folder)  WriteGradingLog
//   quendalog.dat (program folder)   WriteProgress
//   sReturn.Log   (program folder)   WriteReturnLog
//   tping.log     (program folder)   WriteFatalNote, when WriteScoreLog failed
// A run with an exchange folder of its own (RunContext::exchange_folder)
// writes the program folder's three there instead.
//
// Texts a code page cannot hold are still written: each such character
// becomes '?'. Numbers that do not fit 16 bits are written in full decimal.
//
// Records for the examinee folder that come before the folder is known
// (the parameter file and exam level are read first) are held in memory and
// written into the examinee's files, in order, with the first record once
// the run context names the folder. Where no folder comes (a short command
// line), run control has them written beside the program.
//
// No write follows a symbolic link in a log file's place, nor goes into a
// named pipe or other special file. In the examinee folder, which the
// examinee can change, such an entry is removed, the record goes into a
// fresh file and KRScore.log notes the removal (kLogEntryReplaced); beside
// the program the record is lost, as any other write failure there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/status.h"

namespace pingfen::textnum {
class Error;
}
namespace pingfen::platform {
class Platform;
}

namespace pingfen::runtime {

class Settings;
struct RunContext;

// Thrown by WriteScoreLog when its record cannot be written. A silent run has
// no other witness, so the run cannot go on: run control catches it, writes
// WriteFatalNote and ends the process. Deliberately not an Error nor a
// std::exception, so that no grader's handler takes it for its own.
class RunLogFailure {
 public:
  explicit RunLogFailure(int number, platform::Status reason = {})
      : number_(number), reason_(std::move(reason)) {}
  int number() const { return number_; }
  // Why the record could not be written (success when not known).
  const platform::Status& reason() const { return reason_; }

 private:
  int number_;
  platform::Status reason_;
};

// Text of the KRScore.log record (number 75) noting a removed link or
// special file; its path follows.
inline constexpr std::string_view kLogEntryReplaced =
    "日志文件位置上是符号链接或特殊文件,已删除并新建日志文件,未写入其目标:";

// Texts of the KRScore.log records (number 75) about an entry planted where
// the platform keeps a file of its own (the registry store, its lock):
// removed and made anew, or a folder left in place; its path follows.
inline constexpr std::string_view kStoreEntryReplaced =
    "存储文件位置上是符号链接或特殊文件,已删除并新建,未写入其目标:";
inline constexpr std::string_view kStoreEntryIsFolder = "存储文件位置上是文件夹,未能写入:";

class RunLog {
 public:
  // The examinee folder is read from `context` for every record; the log
  // never changes the context.
  RunLog(platform::Platform& platform, const RunContext& context, const Settings& settings);

  // Appends `number,"text"` to KRScore.log in the examinee folder (with or
  // without its trailing separator). Throws RunLogFailure when the record
  // cannot be written (the folder is missing or not writable).
  void WriteScoreLog(int number, std::string_view text);

  // While the returned object lives, KRScore.log stays open for a burst of
  // records (one per row of a long list). Each record still reaches the
  // kernel before WriteScoreLog returns, in order with every other record,
  // so the last one on disk names the step a crash happened in. The file is
  // opened once, after a record written the usual way (folder check,
  // replacement of a planted entry); the records after it skip those steps
  // and go to that same file. A record that cannot be written throws as
  // usual and the file is closed.
  class KeptOpen {
   public:
    explicit KeptOpen(RunLog& log) : log_(log) { ++log_.keep_open_depth_; }
    ~KeptOpen();
    KeptOpen(const KeptOpen&) = delete;
    KeptOpen& operator=(const KeptOpen&) = delete;

   private:
    RunLog& log_;
  };
  [[nodiscard]] KeptOpen KeepScoreLogOpen() { return KeptOpen(*this); }

  void WriteGradingLog(std::string_view text);
  void WriteProgress(std::string_view text);
  void WriteReturnLog(int code, std::string_view text);

  // Writes a record (75) for each entry the platform found planted in place
  // of a file of its own since the last call (Platform::TakePlantedEntries).
  // Never throws: a log that cannot be written loses these notes only.
  void NotePlantedEntries();

  // Logs an error the system's way: number, prefix + description.
  void LogError(int number, std::string_view prefix, std::string_view description);
  void LogError(const textnum::Error& error, std::string_view prefix);

  // The tping.log line of a WriteScoreLog that failed: "错误号" + number +
  // "错误内容" + description + "错误来自createlog()", the reason appended
  // in parentheses when known. Errors are ignored.
  void WriteFatalNote(const RunLogFailure& failure);

  // Writes the records still held for want of an examinee folder into the
  // files of their names beside the program; errors are ignored.
  void WriteHeldRecordsBesideProgram();
  // Records held for want of an examinee folder.
  std::size_t HeldRecordCount() const { return held_.size(); }

 private:
  struct HeldRecord {
    const char* file_name;
    std::string bytes;  // encoded, CR LF ended
  };

  // One record line in the code page, CR LF ended.
  std::string Encode(std::string_view line) const;
  std::string ProgramFile(const char* name) const;
  // The examinee folder with its trailing separator; empty while unknown.
  std::string ExamineeFolder() const;
  // Writes the held records into `folder`; what cannot be written stays
  // held. Fails when a held run-log record could not be written.
  platform::Status WriteHeldRecords(const std::string& folder);
  // Appends to the file `name` in the examinee folder `folder`; a link or
  // special file in its place is removed first and a note about it queued.
  platform::Status AppendExamineeFile(const std::string& folder, const char* name,
                                      const std::string& bytes);
  // Writes the queued notes into KRScore.log; what fails stays queued.
  void WriteLinkNotes(const std::string& folder);

  // Opens KRScore.log in `folder` for the records that follow, when kept
  // open and nothing is waiting to be written before them.
  void OpenScoreLog(const std::string& folder);

  platform::Platform& platform_;
  const RunContext& context_;
  const Settings& settings_;
  std::vector<HeldRecord> held_;
  std::vector<std::string> link_notes_;  // encoded KRScore.log records
  int keep_open_depth_ = 0;
  std::unique_ptr<platform::AppendHandle> open_score_log_;  // while kept open
  std::string open_score_log_folder_;
};

}  // namespace pingfen::runtime
