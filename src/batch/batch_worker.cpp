#include "batch/batch_worker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>

#include "batch/paper_results.h"
#include "batch/worker_pool.h"
#include "engine/operation_grader.h"
#include "platform/child_groups.h"
#include "platform/linux_platform.h"
#include "platform/platform.h"
#include "platform/write_all.h"
#include "runcontrol/grading_run.h"
#include "runcontrol/platform_options.h"
#include "runcontrol/run_main.h"
#include "runtime/exit_codes.h"
#include "runtime/settings.h"
#include "session/session.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::batch {
namespace {

constexpr const char* kRunLogName = "KRScore.log";

// main's hooks for a run without an exam shell: the grading run's hand-in
// becomes reading the scores into `result`.
class BatchHooks : public runcontrol::MainHooks {
 public:
  // Keeps only a reference, so the result must outlive the hooks; GradeExaminee declares it before
  // the block that holds them.
  explicit BatchHooks(ExamineeResult& result) : result_(result) {}

  void GenerateAnswers(session::Session&) override {}  // the command line never asks for it

  // The status depends on whether the hand-in callback ran, not on whether the scores could be
  // read: a run that returns without calling it gives kFatal, while an unreadable score gives kOk
  // with the failure text in the result.
  int RunGrading(session::Session& session) override {
    engine::GraderWaitScreen wait_screen;
    engine::ExternalOperationGrader operations(&wait_screen);
    runcontrol::GradingRunServices services{operations, wait_screen, paras,
                                            session.settings.Get(runtime::key::kEditionComment)};
    services.hand_in = [this](session::Session& run, const runcontrol::GradingRunResult& totals) {
      TakeResult(run, totals);
    };
    pingfen::runcontrol::RunGrading(session, services);
    return handed_in_ ? runtime::exitcode::kOk : runtime::exitcode::kFatal;
  }

  int ManualStart(session::Session&) override { return runtime::exitcode::kNotAvailable; }
  std::optional<std::string> AskAccessCode(const std::string&) override { return std::nullopt; }

 private:
  void TakeResult(session::Session& session, const runcontrol::GradingRunResult& totals) {
    handed_in_ = true;
    try {
      // The options' count is the batch's business, once per paper: a
      // second opening of the question bank here would cost each examinee
      // its password check again.
      result_.questions = ReadPaperResults(session.Grading(), {});
      result_.level_scores[0] = totals.level1;
      result_.level_scores[1] = totals.level2;
      result_.level_scores[2] = totals.level3;
      result_.base_score = session.context.base_score;
      result_.total = totals.total;
      result_.score_line = session.context.score_line;
      result_.graded = true;
    } catch (const textnum::Error& e) {
      result_ = FailedResult("成绩已评出,但无法读取各题得分: " + e.description());
    }
    // As the hand-in does: the run's database is closed before it ends.
    try {
      session.grading_db->Close();
    } catch (const textnum::Error&) {
    }
    session.grading_db.reset();
  }

  ExamineeResult& result_;
  bool handed_in_ = false;
};

std::string RunLogPath(const Examinee& examinee) {
  std::string folder = examinee.examinee_folder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + kRunLogName;
}

// The text of the last record written into KRScore.log after `offset`:
// `number,"text"` decoded from the code page.
std::string LastRunLogRecord(const platform::Platform& platform, const std::string& path,
                             std::uint64_t offset, const std::string& code_page) {
  // The whole file is read, but only the bytes past the offset are used. A missing file, or one
  // that did not grow, gives "", so a record of an earlier run is not reported as this run's
  // reason.
  std::optional<std::string> bytes = platform.ReadFile(path);
  if (!bytes || bytes->size() <= offset) return "";
  std::string_view tail(*bytes);
  tail.remove_prefix(offset);
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.remove_suffix(1);
  const std::size_t start = tail.find_last_of('\n');
  std::string_view line = start == std::string_view::npos ? tail : tail.substr(start + 1);
  std::string text = textnum::AnsiToUtf8Lossy(line, code_page).value_or(std::string(line));
  // `number,"text"`: the text without its quotes, the number before it.
  const std::size_t comma = text.find(',');
  // For 53,"No table" the comma is at 2 and the size is 13, so the text is 8 characters from
  // position 4 and the result is: No table (53). The size test demands two separate quotes; with
  // 53," alone the length would wrap below zero.
  if (comma != std::string::npos && text.size() >= comma + 3 && text[comma + 1] == '"' &&
      text.back() == '"') {
    return text.substr(comma + 2, text.size() - comma - 3) + " (" + text.substr(0, comma) + ")";
  }
  return text;
}

std::string StatusText(int status) {
  switch (status) {
    case runtime::exitcode::kFolderBusy:
      return "评分文件夹正被另一个评分程序使用";
    default:
      return "评分失败,状态 " + std::to_string(status);
  }
}

bool ReadLine(std::FILE* in, std::string& line) {
  line.clear();
  for (;;) {
    // Held as an int so that a 0xFF byte stays distinct from EOF.
    const int c = std::fgetc(in);
    // A last line without a line feed still counts. An empty line returns true, so false means the
    // input ended with nothing pending.
    if (c == EOF) return !line.empty();
    if (c == '\n') return true;
    line += static_cast<char>(c);
  }
}

bool Answer(int fd, std::string_view record) {
  const std::string line = std::string(record) + "\n";
  return platform::WriteAll(fd, line.data(), line.size());
}

}  // namespace

// The fields are joined without quoting, and the number goes after the folders: 1001 with
// /r/1001.bak and /r/1001 gives 0,/r/1001.bak,/r/1001,1001,0.
std::string SilentCommandLine(const Examinee& examinee) {
  return "0," + examinee.examinee_folder + "," + examinee.grading_folder + "," +
         examinee.admission_no + ",0";
}

ExamineeResult GradeExaminee(platform::Platform& platform, const runtime::Settings& settings,
                             const std::string& exchange_folder, const Examinee& examinee) {
  if (!platform.FolderExists(examinee.examinee_folder)) {
    return FailedResult("考生文件夹不存在: " + examinee.examinee_folder);
  }
  const std::string log_path = RunLogPath(examinee);
  // Marks where this run's log records will begin; a log that does not exist yet counts as size 0.
  const std::uint64_t log_size = platform.FileSize(log_path).value_or(0);

  ExamineeResult result;
  int status = runtime::exitcode::kFatal;
  {
    // The block ends the session before the log is read below, while result and status live on
    // outside it.
    session::Session session(platform, settings);
    session.context.exchange_folder = exchange_folder;
    BatchHooks hooks(result);
    status = runcontrol::RunMain(session, SilentCommandLine(examinee), hooks);
  }
  if (result.graded || !result.failure.empty()) return result;
  std::string reason =
      LastRunLogRecord(platform, log_path, log_size, settings.Get(runtime::key::kAnsiCodePage));
  return FailedResult(reason.empty() ? StatusText(status) : StatusText(status) + ": " + reason);
}

int RunWorkerLoop(platform::Platform& platform, const runtime::Settings& settings,
                  const std::string& exchange_folder, std::FILE* requests, int answers) {
  std::string line;
  while (ReadLine(requests, line)) {
    std::optional<Examinee> examinee = DecodeExaminee(line);
    if (!Answer(answers, kTakenRecord)) break;
    ExamineeResult result;
    if (!examinee) {
      result = FailedResult("无法识别的评分请求");
    } else {
      try {
        result = GradeExaminee(platform, settings, exchange_folder, *examinee);
      } catch (const std::exception& e) {
        result = FailedResult(std::string("评分出错: ") + e.what());
      }
    }
    if (!Answer(answers, EncodeResult(result))) break;
  }
  return runtime::exitcode::kOk;
}

int RunWorker(const std::string& exchange_folder) {
  // The channel is standard input; the graders the runs start must not
  // hold it, so it moves to a descriptor that closes on exec and standard
  // input becomes /dev/null. What the runs and their graders print goes to
  // the job folder.
  const int channel = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 10);
  const int null_input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (channel < 0 || null_input < 0 || ::dup2(null_input, STDIN_FILENO) < 0) {
    std::perror("pingfen-batch --worker");
    return runtime::exitcode::kFatal;
  }
  ::close(null_input);
  const std::string output_path = exchange_folder + "/" + kWorkerOutputName;
  const int output =
      ::open(output_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (output < 0 || ::dup2(output, STDOUT_FILENO) < 0 || ::dup2(output, STDERR_FILENO) < 0) {
    std::perror(output_path.c_str());
    return runtime::exitcode::kFatal;
  }
  ::close(output);
  std::FILE* requests = ::fdopen(channel, "r");
  if (requests == nullptr) return runtime::exitcode::kFatal;

  // The batch's settings first: the platform keeps PINGFEN_<KEY> from the
  // programs it starts, and the runs must see the settings the batch has.
  std::string line;
  std::optional<std::vector<std::string>> environment;
  if (!ReadLine(requests, line) || !(environment = DecodeEnvironmentRecord(line))) {
    std::fclose(requests);
    return runtime::exitcode::kFatal;
  }
  for (const std::string& entry : *environment) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos || equals == 0) continue;  // no setting: nothing to set
    if (::setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1) != 0) {
      std::perror("setenv");
    }
  }
  const runtime::Settings settings = runtime::Settings::Load(platform::LinuxPlatform());
  platform::LinuxPlatform platform(runcontrol::PlatformOptionsFrom(settings));
  // The batch ends a worker that overran its time or was interrupted with
  // SIGTERM: the grader it is waiting for ends with it.
  platform::EndChildGroupsOnTermination();
  const int status = RunWorkerLoop(platform, settings, exchange_folder, requests, channel);
  std::fclose(requests);
  return status;
}

}  // namespace pingfen::batch
