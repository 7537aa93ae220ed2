#include "engine/operation_grader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <string_view>
#include <vector>

#include "engine/convention.h"
#include "engine/field_cipher_io.h"
#include "engine/grading_context.h"
#include "engine/operation_app_windows.h"
#include "engine/operation_command_line.h"
#include "engine/operation_dates.h"
#include "engine/operation_exchange_files.h"
#include "engine/operation_messages.h"
#include "engine/operation_type_name.h"
#include "engine/paper_rows.h"
#include "engine/score_text.h"
#include "runtime/os_helpers.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kPauseAfterGrader{100};
constexpr milliseconds kPauseBeforePresentationGrader{500};
constexpr double kDefaultGraderTimeoutSeconds = 240;
constexpr double kLongestGraderTimeoutSeconds = 24 * 3600;
// A part convention shorter than this ("[*" pieces) holds no grader part.
constexpr std::size_t kMinPartLength = 6;

bool Contains(std::string_view text, std::string_view word) {
  return textnum::FindNoCase(text, word) != std::string_view::npos;
}

// What one grader process may use: a grader that a document drives into
// endless memory or work ends there, not the machine.
platform::ProcessLimits GraderLimits(const runtime::Settings& settings) {
  constexpr std::uint64_t kMiB = 1024 * 1024;
  const long address_space = settings.GetInt(runtime::key::kGraderMaxAddressSpaceMiB);
  const long cpu = settings.GetInt(runtime::key::kGraderMaxCpuSeconds);
  platform::ProcessLimits limits;
  if (address_space > 0)
    limits.address_space_bytes = static_cast<std::uint64_t>(address_space) * kMiB;
  if (cpu > 0) limits.cpu_seconds = static_cast<std::uint64_t>(cpu);
  return limits;
}

// The grader time-out; the setting may hold fractions of a second.
milliseconds GraderTimeout(const runtime::Settings& settings) {
  const std::string text = textnum::Trim(settings.Get(runtime::key::kGraderTimeoutSeconds));
  double seconds = textnum::IsNumeric(text) ? textnum::LeadingNumber(text) : 0;
  if (!(seconds > 0)) seconds = kDefaultGraderTimeoutSeconds;
  seconds = std::min(seconds, kLongestGraderTimeoutSeconds);
  return milliseconds(static_cast<long long>(std::llround(seconds * 1000)));
}

// The examinee folder as the run knows it, with its trailing separator.
std::string ExamineeFolder(const std::string& examinee_folder) {
  return platform::WithTrailingSeparator(examinee_folder);
}

// A folder as the grader process must be given it: native, with a trailing
// separator.
std::string NativeFolder(const platform::FileSystem& files, const std::string& folder) {
  if (folder.empty()) return folder;
  return platform::WithTrailingSeparator(files.NativePath(folder));
}

bool Selected(const std::vector<std::int16_t>& question_filter, std::int32_t question_no) {
  if (question_filter.empty()) return true;
  for (std::int16_t n : question_filter) {
    if (n == question_no) return true;
  }
  return false;
}

// share = numerator / denominator x full score, computed in double and kept
// as a single. Nothing to share out gives 0.
float Share(double numerator, double denominator, double full_score) {
  if (denominator == 0) return 0.0f;
  return textnum::ToSingle(numerator / denominator * full_score);
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

void LogTypeError(runtime::RunLog& log, const textnum::Error& error, std::int16_t type) {
  log.WriteScoreLog(error.number(), "错误来自PingTypeScore  " + error.description() +
                                        "   试题类型序号" + std::to_string(type));
}

// A grader run that failed (a bad score file among others) scores 0 with a
// note; the run log says so too, so that an operator finds it without
// opening the paper.
void LogGraderRunError(runtime::RunLog& log, int number, const std::string& description) {
  log.WriteScoreLog(number, "错误来自RunExternalGrader  " + description);
}

// Copies the examinee's mail database "outlook<n>.mdb" into the staging
// folder as "outlook.mdb", the file a mail grader inspects. The staging
// folder lies in the examinee folder, where anybody may have planted a link
// in its place: a link is removed (never its target) and a real folder made,
// so that neither the copy nor the exchange files it holds reach elsewhere.
void StageMailDatabase(const GradingContext& run, const std::string& staging_folder,
                       std::int32_t staging_number) {
  platform::Platform& platform = run.platform;
  if (platform.IsSymlink(staging_folder)) {
    const platform::Status removed = platform.RemoveFile(staging_folder);
    run.log.WriteScoreLog(
        textnum::logcode::kGraderTrace,
        "邮件评分文件夹" + staging_folder +
            (removed ? "是符号链接，已删除该链接并改建为文件夹"
                     : platform::WithReason("是符号链接，无法删除，本题不评分", removed)));
    if (!removed)
      throw textnum::Error(
          textnum::err::kPathFileAccess,
          platform::WithReason(textnum::err::Description(textnum::err::kPathFileAccess), removed));
  }
  if (!platform.FolderExists(staging_folder)) {
    if (const platform::Status made = platform.CreateFolders(staging_folder); !made)
      throw textnum::Error(
          textnum::err::kPathNotFound,
          platform::WithReason(textnum::err::Description(textnum::err::kPathNotFound), made));
  }
  const std::string name = "outlook" + std::to_string(staging_number) + ".mdb";
  std::optional<std::string> source =
      platform::FindFileNoCase(platform, ExamineeFolder(run.examinee_folder), name);
  if (!source) throw textnum::Error(textnum::err::kFileNotFound);
  if (const platform::Status copied =
          platform.CopyFile(*source, platform::JoinPath(staging_folder, "outlook.mdb"), true);
      !copied) {
    throw textnum::Error(
        textnum::err::kPathFileAccess,
        platform::WithReason(textnum::err::Description(textnum::err::kPathFileAccess), copied));
  }
}

// One way of starting a grader: what is started and what the run log says.
struct GraderStart {
  std::string program_path;  // empty when the name cannot be started
  std::string argument;
  std::string log_text;
  bool sets_keyboard = false;
};

}  // namespace

ExternalOperationGrader::ExternalOperationGrader(GraderWaitScreen* wait_screen)
    : screen_(wait_screen ? wait_screen : &no_screen_) {}

void ExternalOperationGrader::GradeOperationType(const GradingContext& run, std::int16_t type,
                                                 const std::string& grader_program,
                                                 const std::string& type_name) {
  bool graded_one = false;
  try {
    auto paper = OpenPaperRowsOfType(run.grading_db, type);
    for (; !paper->Eof(); paper->MoveNext()) {
      try {
        if (GradePaperRow(run, *paper, type, grader_program, type_name)) graded_one = true;
      } catch (const textnum::Error& error) {
        LogTypeError(run.log, error, type);
        if (!graded_one) {
          screen_->ShowProgress("");
          return;
        }
      }
    }
    paper->Close();
  } catch (const textnum::Error& error) {
    LogTypeError(run.log, error, type);
    screen_->ShowProgress("");
    return;
  }
  // Usually none of them runs: one look at the processes for all three.
  if (runtime::AnyOfficeAppRuns(run.platform)) {
    for (const char* window_class :
         {runtime::kWordWindowClass, runtime::kExcelWindowClass, runtime::kPowerPointWindowClass}) {
      CloseAppWindows(run.platform, window_class, true, true);
    }
  } else {
    runtime::SetKeyboardLayout(run.platform, runtime::kEnglishUsLayout, 1);
  }
  screen_->ShowProgress("");
}

bool ExternalOperationGrader::GradePaperRow(const GradingContext& run, db::Recordset& paper,
                                            std::int16_t type, const std::string& grader_program,
                                            const std::string& type_name) {
  GraderResult result;
  const bool has_convention = !paper.Get("M_TopicAns").IsNull();
  if (has_convention) {
    const std::string convention = ReadAnswerField(run, paper, "M_TopicAns");
    const float full_score = paper.Get("S_Score").IsNull() ? 0.0f : ReadFullScore(run, paper);
    OperationQuestion question;
    const db::Value& number = paper.Get("I_QuestionNo");
    question.number = number.IsNull() ? 0 : number.ToInt32();
    const platform::DateTime today = run.platform.Now();
    question.judging_date = JudgingDateText(paper.Get("d_currentdate"), today);
    run.judging_date = question.judging_date;  // answer generation works on this date
    question.handin_date = DateText(today);
    if (Contains(convention, "recycled")) run.recycle_bin_requested = true;

    if (!Selected(run.question_filter, question.number)) {
      // Outside the question filter: not graded, scored 0.
    } else if (Contains(convention, "[*") && Contains(convention, "*]")) {
      result = GradeMultiPart(run, question, convention, type, type_name, full_score);
    } else {
      result =
          GradeConvention(run, question, convention, grader_program, type, type_name, full_score);
    }
  }
  if (!ScoreFits(result.score)) {
    // Parts that each fit may add up to a sum that does not.
    const textnum::Error overflow(textnum::err::kOverflow);
    LogTypeError(run.log, overflow, type);
    result.score = 0.0f;
    result.notes += opmsg::RunErrorNote(overflow.number(), overflow.description());
  }
  paper.Edit();
  SetGroupField(run, paper, "S_GetScore", FinishScore(result.score, run.odd_tenths), group::kScore,
                CipherMode::kScore);
  paper.Set("m_error", db::Value(result.notes));
  paper.Update();
  return has_convention;
}

GraderResult ExternalOperationGrader::GradeMultiPart(
    const GradingContext& run, OperationQuestion& question, const std::string& convention,
    std::int16_t type, const std::string& type_name, float full_score) {
  std::vector<std::string> parts;
  for (std::string& piece : SplitPlain(convention, "[*")) {
    if (textnum::Utf8Length(piece) >= kMinPartLength) parts.push_back(std::move(piece));
  }
  // The weights add up in a 16-bit integer, as the paper format keeps them.
  std::int16_t sum = 0;
  for (const std::string& part : parts) {
    sum = textnum::ToInt16(static_cast<double>(sum) + PartWeight(part));
  }
  GraderResult total;
  for (const std::string& part : parts) {
    const float share = Share(PartWeight(part), sum, full_score);
    GraderResult result =
        GradeConvention(run, question, PartConvention(part),
                        PartGraderProgram(part, run.grader_table), type, type_name, share);
    total.score += result.score;
    total.notes += std::string(opmsg::kCrLf) + result.notes;
  }
  return total;
}

GraderResult ExternalOperationGrader::GradeConvention(
    const GradingContext& run, OperationQuestion& question, const std::string& convention,
    const std::string& program, std::int16_t type, const std::string& type_name, float full_score) {
  if (!Contains(convention, "/*subjective")) {
    if (program.empty()) return {0.0f, std::string(opmsg::kNoGrader)};
    return GradeOperation(run, question, convention, program, type, type_name, 1, 1, full_score);
  }
  const std::vector<std::string> sections = SplitPlain(convention, "/*");
  std::int32_t sum = 0;
  for (const std::string& section : sections) {
    if (!section.empty()) sum += SectionWeight(section);
  }
  GraderResult total;
  for (const std::string& section : sections) {
    if (!Contains(section, "ans$")) continue;  // marked by hand
    GraderResult result;
    if (program.empty()) {
      result.notes = opmsg::kNoGrader;
    } else {
      result = GradeOperation(run, question, SectionText(section), program, type, type_name,
                              SectionWeight(section), static_cast<float>(sum), full_score);
    }
    total.score += result.score;
    total.notes += std::string(opmsg::kCrLf) + result.notes;
  }
  return total;
}

GraderResult ExternalOperationGrader::GradeOperation(const GradingContext& run,
                                                     OperationQuestion& question,
                                                     const std::string& convention,
                                                     const std::string& program, std::int16_t type,
                                                     const std::string& type_name, float numerator,
                                                     float denominator, float full_score) {
  screen_->ProcessPendingMessages();
  std::string name;
  if (run.grading_db) {
    name = TypeDisplayName(run.exam_level, question.number, *run.grading_db);
  }
  if (name.empty()) name = type_name;
  screen_->ShowProgress("正在处理" + name + (EndsWith(name, "题") ? "……" : "操作题……"));

  const float share = Share(numerator, denominator, full_score);
  GraderResult result;
  if (Contains(program, "powerpoint")) {
    // A presentation grader drives the office application itself: nothing
    // may hold the document open and the wait screen must be off the desktop.
    runtime::CloseOfficeApps(run.platform, run.settings);
    screen_->Unload();
    run.platform.Sleep(kPauseBeforePresentationGrader);
    screen_->ProcessPendingMessages();
    result = RunExternalGrader(run, question, convention, share, program, type, "", 0);
    runtime::CloseOfficeApps(run.platform, run.settings);
    screen_->Show();
  } else if (Contains(convention, "outlook.mdb")) {
    result = RunExternalGrader(run, question, convention, share, program, type,
                               ExamineeFolder(run.examinee_folder) + "UseOutlook", question.number);
  } else {
    result = RunExternalGrader(run, question, convention, share, program, type, "", 0);
  }
  run.platform.Sleep(kPauseAfterGrader);
  return result;
}

GraderResult ExternalOperationGrader::RunExternalGrader(
    const GradingContext& run, OperationQuestion& question, const std::string& convention,
    float share, const std::string& program, std::int16_t type, const std::string& staging_folder,
    std::int32_t staging_number) {
  platform::Platform& platform = run.platform;
  GraderResult result;
  try {
    if (textnum::Trim(question.handin_date).empty()) {
      question.handin_date = DateText(platform.Now());
    }
    run.log.WriteGradingLog(std::string(opmsg::kHandInDateLog) + question.handin_date);
    if (!staging_folder.empty()) StageMailDatabase(run, staging_folder, staging_number);

    const ExchangeFolders folders{run.exchange_folder, ExamineeFolder(run.examinee_folder),
                                  staging_folder};
    GraderStart start;
    if (std::optional<std::string> path =
            GraderProgramPath(platform, platform.ProgramFolder(), program)) {
      start.program_path = *path;
    }
    if (type == kWindowsOperationType) {
      const std::string folder = NativeFolder(run.platform, ExamineeFolder(run.examinee_folder));
      start.argument = WindowsOperationArgument(folder, convention, share, question.judging_date,
                                                question.handin_date);
      start.log_text = start.argument;
    } else {
      const std::string target =
          staging_folder.empty() ? ExamineeFolder(run.examinee_folder) : staging_folder;
      start.argument = GraderArgument(NativeFolder(run.platform, target), convention, share);
      start.log_text = program + "--->" + start.argument;
      start.sets_keyboard = true;
    }

    const milliseconds timeout = GraderTimeout(run.settings);
    for (;;) {
      run.log.WriteScoreLog(textnum::logcode::kGraderTrace, start.log_text);
      if (start.sets_keyboard) runtime::SetKeyboardLayout(platform, runtime::kEnglishUsLayout, 1);
      // Nothing older than this start may count as its result.
      ClearExchangeFiles(platform, folders);
      platform::ProcessHandle process;
      if (!start.program_path.empty()) {
        // Whatever the grader starts ends with it (the wait and the
        // termination below end its whole process group), so nothing of it
        // can write the exchange files once its result has been read.
        process = runtime::RunProgram(platform, start.program_path, start.argument, false,
                                      run.exchange_folder, platform::ProcessGroupEnd::kWithProgram,
                                      GraderLimits(run.settings));
      }
      if (!process) return {0.0f, opmsg::CannotStartNote(program)};

      const platform::WaitOutcome outcome = platform.WaitProcess(process, timeout);
      if (outcome.result == platform::WaitResult::kTimedOut) {
        result = {0.0f, opmsg::HangNote(convention)};
        platform.TerminateProcess(process);
        screen_->ProcessPendingMessages();
        screen_->Unload();
        screen_->ProcessPendingMessages();
        ++hang_count_;
        if (hang_count_ < 2) continue;  // one more start, on the same command line
        ReportHang(run, question.number, type);
        hang_count_ = 0;
        return result;
      }
      if (outcome.result != platform::WaitResult::kExited) {
        platform.TerminateProcess(process);  // whatever state it is in, it is ours to end
        return {0.0f, ""};
      }

      screen_->ProcessPendingMessages();
      screen_->Show();
      screen_->ProcessPendingMessages();
      if (std::optional<float> score = TakeGraderScore(platform, folders)) {
        result.score = *score;
      } else {
        result.score = 0.0f;
        result.notes += opmsg::kNoScoreFile;
      }
      const long cap = run.settings.GetInt(runtime::key::kMaxExchangeFileBytes);
      result.notes +=
          TakeGraderNotes(platform, folders, run.settings.Get(runtime::key::kAnsiCodePage),
                          static_cast<std::uint64_t>(cap > 0 ? cap : 0));
      return result;
    }
  } catch (const textnum::Error& error) {
    LogGraderRunError(run.log, error.number(), error.description());
    return {0.0f, opmsg::RunErrorNote(error.number(), error.description())};
  } catch (const std::exception& error) {
    LogGraderRunError(run.log, textnum::err::kInternalError, error.what());
    return {0.0f, opmsg::RunErrorNote(textnum::err::kInternalError, error.what())};
  }
}

void ExternalOperationGrader::ReportHang(const GradingContext& run, std::int32_t question_no,
                                         std::int16_t type) {
  try {
    if (!run.grading_db) throw textnum::Error(textnum::err::kObjectRequired);
    auto account = run.grading_db->OpenRecordset("select * from tbl_Account where I_QuestionNo=" +
                                                 std::to_string(question_no));
    if (!account->Eof()) {
      run.log.WriteGradingLog(std::string(opmsg::kHangReportPrefix) +
                              account->Get("I_RecNo").ToText() + "|" + std::to_string(type));
    }
    account->Close();
  } catch (const textnum::Error& error) {
    // The hang is still in the question's notes; the report is what failed.
    run.log.WriteScoreLog(error.number(), "错误来自RunExternalGrader  " + error.description());
  }
}

}  // namespace pingfen::engine
