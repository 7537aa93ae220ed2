#include "runtime/run_log.h"

#include <cstdio>

#include "platform/path_text.h"
#include "platform/platform.h"
#include "runtime/run_context.h"
#include "runtime/settings.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::runtime {
namespace {

constexpr const char* kRunLogName = "KRScore.log";
constexpr const char* kGradingLogName = "pinglog.log";
constexpr const char* kProgressName = "quendalog.dat";
constexpr const char* kReturnLogName = "sReturn.Log";
constexpr const char* kFatalLogName = "tping.log";

}  // namespace

RunLog::RunLog(platform::Platform& platform, const RunContext& context, const Settings& settings)
    : platform_(platform), context_(context), settings_(settings) {}

RunLog::KeptOpen::~KeptOpen() {
  // Counted, so nested KeptOpen objects share one handle and only the end of the last one closes
  // it.
  if (--log_.keep_open_depth_ == 0) log_.open_score_log_.reset();
}

void RunLog::OpenScoreLog(const std::string& folder) {
  // Held records and queued notes need the usual path, so the file is not kept open while either
  // waits.
  if (keep_open_depth_ == 0 || open_score_log_ || !held_.empty() || !link_notes_.empty()) return;
  // A file that cannot be opened leaves the records to the usual path.
  if (platform_.OpenAppendFile(folder + kRunLogName, &open_score_log_)) {
    open_score_log_folder_ = folder;
  }
}

std::string RunLog::Encode(std::string_view line) const {
  std::string text(line);
  text += "\r\n";
  return textnum::Utf8ToAnsiLossy(text, settings_.Get(key::kAnsiCodePage));
}

std::string RunLog::ProgramFile(const char* name) const {
  // A run with an exchange folder of its own (one of several beside one
  // program folder) keeps its program-side files there, where no other
  // run's clean-up removes them.
  return ExchangeFolder(context_, settings_, platform_) + "/" + name;
}

std::string RunLog::ExamineeFolder() const {
  const std::string& folder = context_.examinee_folder;
  // An empty folder stays empty: adding '/' would turn "not known yet" into the root folder.
  if (folder.empty() || platform::EndsWithSeparator(folder)) return folder;
  return folder + '/';
}

platform::Status RunLog::AppendExamineeFile(const std::string& folder, const char* name,
                                            const std::string& bytes) {
  const std::string path = folder + name;
  const platform::Status appended = platform_.AppendFile(path, bytes);
  if (appended) return appended;
  // The platform appends to regular files only, never through a link. A
  // link or a special file (a named pipe) in a log's place was planted.
  const bool planted =
      platform_.IsSymlink(path) || (!platform_.FileExists(path) && !platform_.FolderExists(path));
  // A regular file on a full disk, or a folder under the log's name, is not planted: the first
  // status goes back and nothing is removed.
  if (!planted) return appended;
  if (platform::Status removed = platform_.RemoveFile(path); !removed) return removed;
  // Queued before the second append, so the removal is still noted if that append fails. The note
  // goes to KRScore.log even when `name` is another log.
  link_notes_.push_back(Encode(std::to_string(textnum::err::kPathFileAccess) + ",\"" +
                               std::string(kLogEntryReplaced) + path + "\""));
  return platform_.AppendFile(path, bytes);
}

void RunLog::WriteLinkNotes(const std::string& folder) {
  while (!link_notes_.empty()) {
    std::string note = link_notes_.front();
    // Taken off the queue before the append, because AppendExamineeFile may itself push a note
    // when KRScore.log is a link. The loop then writes that one too; a failed note returns to the
    // front, keeping the order.
    link_notes_.erase(link_notes_.begin());
    if (!AppendExamineeFile(folder, kRunLogName, note)) {
      link_notes_.insert(link_notes_.begin(), std::move(note));
      return;
    }
  }
}

platform::Status RunLog::WriteHeldRecords(const std::string& folder) {
  platform::Status run_log_written;
  if (held_.empty()) return run_log_written;
  std::vector<HeldRecord> kept;
  for (HeldRecord& record : held_) {
    const platform::Status written = AppendExamineeFile(folder, record.file_name, record.bytes);
    if (written) continue;
    // Keeps the first run-log failure as the reason. A grading record that fails stays held too
    // but does not make the result a failure.
    if (std::string_view(record.file_name) == kRunLogName && run_log_written)
      run_log_written = written;
    kept.push_back(std::move(record));
  }
  held_ = std::move(kept);
  return run_log_written;
}

void RunLog::WriteScoreLog(int number, std::string_view text) {
  // The number in full decimal even beyond 16 bits (engine and component
  // errors), the text in quotes without escaping.
  std::string record = Encode(std::to_string(number) + ",\"" + std::string(text) + "\"");
  const std::string folder = ExamineeFolder();
  if (folder.empty()) {
    held_.push_back({kRunLogName, std::move(record)});
    return;
  }
  // The folder is compared for each record, so a changed context leaves the open file and takes
  // the full path below.
  if (open_score_log_ && open_score_log_folder_ == folder && held_.empty() && link_notes_.empty()) {
    platform::Status written = open_score_log_->Append(record);
    if (written) return;
    // Closed before throwing, so a later record starts again with the folder check and a fresh
    // append.
    open_score_log_.reset();
    throw RunLogFailure(textnum::err::kPathFileAccess, std::move(written));
  }
  open_score_log_.reset();
  // Checked first so that a missing folder is reported as 76 (path not found) and not as 75 (file
  // access).
  if (!platform_.FolderExists(folder)) throw RunLogFailure(textnum::err::kPathNotFound);
  // Earlier records go first to keep the order; if a held run-log record fails, the new one is not
  // attempted.
  if (platform::Status held = WriteHeldRecords(folder); !held)
    throw RunLogFailure(textnum::err::kPathFileAccess, held);
  if (platform::Status written = AppendExamineeFile(folder, kRunLogName, record); !written) {
    throw RunLogFailure(textnum::err::kPathFileAccess, written);
  }
  WriteLinkNotes(folder);
  // Comes last: the append has just succeeded on a regular file, and OpenScoreLog declines if
  // notes are still queued.
  OpenScoreLog(folder);
}

void RunLog::NotePlantedEntries() {
  for (const platform::PlantedEntry& entry : platform_.TakePlantedEntries()) {
    const std::string_view text = entry.replaced ? kStoreEntryReplaced : kStoreEntryIsFolder;
    try {
      WriteScoreLog(textnum::err::kPathFileAccess, std::string(text) + entry.path);
    } catch (const RunLogFailure&) {
      // The entries were already taken from the platform, so the remaining ones are dropped here.
      return;
    }
  }
}

void RunLog::WriteFatalNote(const RunLogFailure& failure) {
  // A silent run has no other witness: say why beside the program.
  std::string line = "错误号" + std::to_string(failure.number()) + "错误内容" +
                     textnum::err::Description(failure.number()) + "错误来自createlog()";
  line = platform::WithReason(line, failure.reason());
  // Ignoring errors on purpose: this is the last witness; nothing is left
  // to tell of its own failure.
  (void)platform_.AppendFile(ProgramFile(kFatalLogName), Encode(line));
}

void RunLog::WriteGradingLog(std::string_view text) {
  std::string record = Encode(text);
  const std::string folder = ExamineeFolder();
  if (folder.empty()) {
    held_.push_back({kGradingLogName, std::move(record)});
    return;
  }
  // Ignoring errors on purpose: what fails stays held for a later record,
  // and pinglog.log ignores its errors (the record is lost).
  (void)WriteHeldRecords(folder);
  (void)AppendExamineeFile(folder, kGradingLogName, record);
  WriteLinkNotes(folder);
}

void RunLog::WriteHeldRecordsBesideProgram() {
  for (const HeldRecord& record : held_) {
    // Ignoring errors on purpose: the last place these records can go.
    (void)platform_.AppendFile(ProgramFile(record.file_name), record.bytes);
  }
  held_.clear();
}

void RunLog::WriteProgress(std::string_view text) {
  // Ignoring errors on purpose: the progress file ignores its errors.
  (void)platform_.AppendFile(ProgramFile(kProgressName), Encode(text));
}

void RunLog::WriteReturnLog(int code, std::string_view text) {
  platform::DateTime now = platform_.Now();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "[%04d-%02d-%02d %02d:%02d:%02d]", now.year, now.month,
                now.day, now.hour, now.minute, now.second);
  std::string record = Encode(stamp) + Encode(std::to_string(code) + " " + std::string(text));
  // Ignoring errors on purpose: sReturn.Log ignores its errors.
  (void)platform_.AppendFile(ProgramFile(kReturnLogName), record);
}

void RunLog::LogError(int number, std::string_view prefix, std::string_view description) {
  WriteScoreLog(number, std::string(prefix) + std::string(description));
}

void RunLog::LogError(const textnum::Error& error, std::string_view prefix) {
  LogError(error.number(), prefix, error.description());
}

}  // namespace pingfen::runtime
