/*
 * Checks the command line and runs a batch from finding the examinees to the exit status. Parsing
 * only fills the options or words a refusal; the run becomes a worker at once, or finds the
 * examinees, picks the output folder, locks the job folder and hands the examinees to the pool.
 * Results come back through one callback that feeds the room collector, the page spool and the
 * progress counts. The outputs are made from the collected room after grading, and a failed write
 * is reported only once the others were tried. An interrupt travels through one shared flag, so a
 * stopped batch still reaches its outputs.
 */
#include "batch/batch_command.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "batch/batch_worker.h"
#include "batch/examinee_pages.h"
#include "batch/examinees.h"
#include "batch/job_folders.h"
#include "batch/paper_results.h"
#include "batch/progress.h"
#include "batch/report_html.h"
#include "batch/room_results.h"
#include "batch/score_sheet.h"
#include "batch/score_workbook.h"
#include "batch/worker_pool.h"
#include "platform/linux_platform.h"
#include "runcontrol/platform_options.h"
#include "runtime/settings.h"
#include "textnum/textnum.h"

extern char** environ;

namespace pingfen::batch {
namespace {

namespace fs = std::filesystem;

constexpr const char* kScoreSheetName = "scores.csv";
constexpr const char* kReportName = "report.html";
constexpr const char* kWorkbookName = "scores.xlsx";
constexpr const char* kPagesSpoolName = "pages.spool";
constexpr const char* kOutFolderPrefix = "评分结果-";

// Set by the signal handler, lent to the pool by pointer and read again for the exit status.
// Nothing here clears it.
std::atomic<bool> g_interrupted{false};

void OnInterrupt(int) { g_interrupted.store(true); }

// Items are trimmed and empty ones dropped: "1, ,2" gives "1" and "2". The loop also runs with
// start equal to the size, where substr still yields an empty item.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string item = textnum::Trim(text.substr(start, end - start));
    if (!item.empty()) items.push_back(item);
    start = end + 1;
  }
  return items;
}

// The text must fit 64 bytes with its terminator, or strftime leaves the buffer undefined; the
// formats used here give 10 and 16 characters.
std::string LocalTime(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// Purely lexical after the current folder is prepended: the path need not exist and links are not
// followed. On an error the path comes back as given.
std::string Absolute(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

// The size test keeps the root: "/a//" becomes "/a", but "/" stays "/".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Only these three files count. A folder in which a batch left just its job folder or pages is
// still free to use.
bool HasOutputs(const platform::Platform& platform, const std::string& folder) {
  return platform.FileExists(folder + "/" + kScoreSheetName) ||
         platform.FileExists(folder + "/" + kWorkbookName) ||
         platform.FileExists(folder + "/" + kReportName);
}

// The output folder: the one given (refused when it already holds a score
// sheet or report: nothing is overwritten), or <base>/评分结果-<date>, with
// "-2", "-3", ... when an earlier batch of the day has its outputs there.
platform::StatusOr<std::string> ChooseOutFolder(const platform::Platform& platform,
                                                const BatchOptions& options,
                                                const std::string& base) {
  if (!options.out_folder.empty()) {
    const std::string folder = WithoutTrailingSlash(Absolute(options.out_folder));
    if (HasOutputs(platform, folder)) {
      return platform::Status::Failure(
          EEXIST, folder,
          "输出文件夹中已有 scores.csv、scores.xlsx 或 report.html,请另选输出文件夹: " + folder);
    }
    return folder;
  }
  const std::string stem = base + "/" + kOutFolderPrefix + LocalTime("%Y-%m-%d");
  std::string folder = stem;
  // The first name tried has no number: with outputs in the plain folder and in "-2", the loop
  // stops at "-3".
  for (int n = 2; HasOutputs(platform, folder); ++n) folder = stem + "-" + std::to_string(n);
  return folder;
}

// The settings this batch was given in its environment (PINGFEN_<KEY>),
// for its workers.
std::vector<std::string> SettingsEnvironment() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    // rfind from position 0 is a prefix test. The whole NAME=value entry is kept, since the worker
    // splits it at the first '='.
    if (std::string_view(*entry).rfind("PINGFEN_", 0) == 0) entries.emplace_back(*entry);
  }
  return entries;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "pingfen-batch: %s\n", message.c_str());
  return batchexit::kNotRun;
}

}  // namespace

// An option that takes a value matches only when an argument follows, so a trailing "--out" ends
// in the unknown-option branch. A repeated option keeps its last value.
platform::StatusOr<BatchOptions> ParseBatchArguments(const std::vector<std::string>& args) {
  const auto usage = [](std::string text) {
    return platform::Status::Failure(EINVAL, "", std::move(text));
  };
  BatchOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool has_value = i + 1 < args.size();
    // Moves i onto the value itself, so callers must not step again. The final comparison refuses
    // fractions: "2.5" is cut to 2, which is in range but differs from 2.5.
    auto number = [&](long low, long high, long& value) {
      const std::string text = args[++i];
      if (!textnum::IsNumeric(text)) return false;
      value = static_cast<long>(textnum::ToNumber(text));
      return value >= low && value <= high && static_cast<double>(value) == textnum::ToNumber(text);
    };
    long value = 0;
    if (arg == kWorkerOption && has_value) {
      options.worker_folder = args[++i];
    } else if (arg == "--out" && has_value) {
      options.out_folder = args[++i];
    } else if (arg == "--list" && has_value) {
      options.list_file = args[++i];
    } else if (arg == "--only" && has_value) {
      options.only = SplitList(args[++i]);
      // An empty list means no filter in RunBatch, so "--only ," would grade the whole room if it
      // were let through.
      if (options.only.empty()) {
        return usage("--only 需要至少一个准考证号");
      }
    } else if (arg == "--jobs" && has_value) {
      if (!number(1, 256, value)) {
        return usage("--jobs 需要 1 到 256 之间的整数");
      }
      options.jobs = static_cast<int>(value);
    } else if (arg == "--timeout" && has_value) {
      // The upper bound is seven days, 604800 seconds; 0 stands for no limit.
      if (!number(0, 7 * 24 * 3600, value)) {
        return usage("--timeout 需要不小于 0 的整数秒数");
      }
      options.timeout = std::chrono::seconds(value);
    } else if (arg == "--pass-mark" && has_value) {
      const std::optional<PassMark> mark = ParsePassMark(args[++i]);
      if (!mark) {
        return usage("--pass-mark 需要满分的百分比(如 60%)或分数(如 48)");
      }
      options.pass_mark = *mark;
    } else if (arg.rfind("--", 0) == 0 || arg.empty()) {
      // Tested after the known options and before the base folder, so a mistyped option is not
      // taken for a folder. An empty argument is refused too, because "" means no base folder was
      // given.
      return usage("未知的选项或缺少值: " + arg);
    } else if (options.base_folder.empty()) {
      options.base_folder = arg;
    } else {
      return usage("多余的参数: " + arg);
    }
  }
  if (options.worker_folder.empty() && options.base_folder.empty() && options.list_file.empty()) {
    return usage("需要基础文件夹或 --list 名单");
  }
  return options;
}

int RunBatch(const BatchOptions& options) {
  // Comes before any set-up: the worker loads its settings itself, after the batch has sent them
  // over its channel.
  if (!options.worker_folder.empty()) return RunWorker(options.worker_folder);

  // Loaded through a default platform, because the real one is built from these settings. Problems
  // in them are printed but do not stop the batch.
  const runtime::Settings settings = runtime::Settings::Load(platform::LinuxPlatform());
  if (!settings.Problems().empty()) std::fputs(settings.Problems().c_str(), stderr);
  platform::LinuxPlatform platform(runcontrol::PlatformOptionsFrom(settings));

  // Examinees. Folders are made absolute: graders run in their job folder.
  ExamineeSet set;
  std::string source;
  std::string base =
      options.base_folder.empty() ? "" : WithoutTrailingSlash(Absolute(options.base_folder));
  // Listing a folder needs read permission and entering it needs execute permission, so both are
  // asked for.
  if (!base.empty() && (!platform.FolderExists(base) || ::access(base.c_str(), R_OK | X_OK) != 0)) {
    return Fail("基础文件夹不存在或无法读取: " + base);
  }
  if (!options.list_file.empty()) {
    const std::string list = Absolute(options.list_file);
    std::optional<std::string> text =
        platform.FileExists(list) ? platform.ReadFile(list) : std::nullopt;
    if (!text) return Fail("无法读取考生名单: " + list);
    set = ReadExamineeList(*text, fs::path(list).parent_path().string());
    source = list;
    // Without a base folder the list's own folder takes its place, for the default output folder
    // and the clean-up below.
    if (base.empty()) base = fs::path(list).parent_path().string();
  } else {
    set = DiscoverExaminees(platform, settings, base);
    source = base;
  }
  // Narrowed first, so that duplicates are judged only among the examinees asked for.
  if (!options.only.empty()) KeepOnly(set, options.only);
  RejectDuplicates(set);
  for (const std::string& note : set.notes)
    std::fprintf(stderr, "pingfen-batch: %s\n", note.c_str());
  // A set with nothing but rejected entries goes on, since Finish gets the whole set.
  if (set.examinees.empty() && set.rejected.empty()) return Fail("没有找到考生: " + source);

  // The output folder and the job folders in it.
  const platform::StatusOr<std::string> out = ChooseOutFolder(platform, options, base);
  if (!out) return Fail(out.status().message());
  // What killed batches left in the base's output folders goes first.
  if (!base.empty()) RemoveLeftJobFolders(platform, base, kOutFolderPrefix);
  // sysconf returns -1 when it cannot tell the number of cores; max then gives one job.
  const int jobs = options.jobs > 0
                       ? options.jobs
                       : std::max(1, static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)));
  const std::string jobs_folder = *out + "/" + kJobsFolderName;
  // Held through grading and the outputs. It must be taken before the page spool is created in
  // this folder.
  platform::StatusOr<std::unique_ptr<platform::FolderLock>> jobs_lock =
      MakeJobsFolder(platform, jobs_folder);
  if (!jobs_lock) return Fail(jobs_lock.status().message());

  // Grading, with progress.
  const bool terminal = ::isatty(STDOUT_FILENO) == 1;
  ProgressCounts counts;
  counts.total = set.examinees.size();
  const auto started = std::chrono::steady_clock::now();
  RoomCollector collector(set.examinees);
  // Optional so that it can be destroyed, and its spool with it, before the job folder is removed.
  std::optional<ExamineePages> pages(std::in_place, jobs_folder + "/" + kPagesSpoolName,
                                     set.examinees.size());
  // The index refers to set.examinees, so that vector must keep its order and size until the
  // outputs are done. There is no lock here: calls must not overlap. The done count includes the
  // failed ones.
  auto on_result = [&](std::size_t index, const ExamineeResult& result) {
    collector.Add(index, result);
    pages->Keep(index, result);
    ++counts.done;
    if (!result.graded) ++counts.failed;
    counts.elapsed_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (terminal) {
      // \r returns to the start of the line and ESC[K clears it, so a shorter text leaves no
      // remains of a longer one.
      std::printf("\r\033[K%s", ProgressLine(counts).c_str());
    } else {
      std::printf("%s\n", ExamineeLine(counts, set.examinees[index].admission_no, result).c_str());
    }
    // The terminal line has no newline and a pipe is buffered in blocks; without the flush
    // progress would show late.
    std::fflush(stdout);
  };
  struct sigaction action = {};
  // The flags stay zero: without SA_RESTART a blocking wait can return with EINTR instead of
  // resuming. The old handlers return right after grading, so an interrupt during the outputs has
  // its former effect.
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  struct sigaction old_int = {}, old_term = {};
  ::sigaction(SIGINT, &action, &old_int);
  ::sigaction(SIGTERM, &action, &old_term);

  PoolOptions pool;
  pool.worker_program = platform.ProgramPath();
  pool.jobs_folder = jobs_folder;
  pool.jobs = jobs;
  pool.worker_environment = SettingsEnvironment();
  pool.timeout = options.timeout;
  pool.interrupted = &g_interrupted;
  if (terminal) {
    std::printf("%s", ProgressLine(counts).c_str());
    std::fflush(stdout);
  }
  GradeAll(platform, platform, set.examinees, pool, on_result);
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGTERM, &old_term, nullptr);
  if (terminal) std::printf("\n");

  // Outputs.
  const auto outputs_started = std::chrono::steady_clock::now();
  RoomResults room = collector.Finish(set);
  // The workers send no option counts, so they are filled in once here, before any output reads
  // the room.
  FillOptionCounts(platform, settings.Get(runtime::key::kQuestionBankPassword), set.examinees,
                   room);
  const std::string generated = LocalTime("%Y-%m-%d %H:%M");
  const std::string sheet = *out + "/" + kScoreSheetName;
  const std::string report = *out + "/" + kReportName;
  // One output at a time: each text is gone before the next is made.
  const platform::Status sheet_written = platform.WriteFile(sheet, ScoreSheetCsv(room));
  const platform::Status report_written =
      platform.WriteFile(report, ReportHtml(room, {source, generated, options.pass_mark}));
  const std::string workbook_path = *out + "/" + kWorkbookName;
  // Built in the job folder and only then moved to its final name.
  const platform::StatusOr<std::string> workbook = WriteScoreWorkbook(room, jobs_folder);
  // Without a workbook there is nothing to move and this Status says nothing, which is why the
  // checks below test the workbook first.
  const platform::Status workbook_written =
      workbook ? platform.MoveFile(*workbook, workbook_path) : platform::Status();
  // Not left in the job folder, which then could not be removed.
  if (workbook && !workbook_written) (void)platform.RemoveFile(*workbook);
  const std::string pages_folder = *out + "/" + kPagesFolderName;
  const platform::Status pages_written = pages->Write(platform, room, pages_folder, generated);
  pages.reset();  // the spool goes with it
  const double outputs_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - outputs_started).count();
  jobs_lock->reset();  // RemoveJobFolders takes the lock itself
  // A folder that stays behind is only a warning and leaves the exit status alone.
  if (!RemoveJobFolders(platform, jobs_folder))
    std::fprintf(stderr, "pingfen-batch: 评分进程文件夹已被另一个批量评分占用,未删除: %s\n",
                 jobs_folder.c_str());
  // Checked only now, so one failed output keeps neither the others from being written nor the job
  // folder from being removed. Only the first failure is named.
  if (!sheet_written) return Fail(platform::WithReason("无法写入成绩表: " + sheet, sheet_written));
  if (!report_written) return Fail(platform::WithReason("无法写入报告: " + report, report_written));
  if (!workbook) return Fail(workbook.status().message());
  if (!pages_written)
    return Fail(platform::WithReason("无法写入考生成绩单: " + pages_folder, pages_written));
  if (!workbook_written)
    return Fail(platform::WithReason("无法写入成绩表: " + workbook_path, workbook_written));

  std::printf(
      "已评分 %zu 人,未能评分 %zu 人,用时 %s\n成绩表: %s\n        %s\n报告:   %s\n成绩单: %s\n",
      room.GradedCount(), room.FailedCount(),
      DurationText(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count())
          .c_str(),
      sheet.c_str(), workbook_path.c_str(), report.c_str(), pages_folder.c_str());
  std::printf("输出用时 %.2f 秒\n", outputs_seconds);
  // An interrupt outranks failed examinees: with both, the status is 130, not 1.
  if (g_interrupted.load()) return batchexit::kInterrupted;
  return room.FailedCount() > 0 ? batchexit::kSomeFailed : batchexit::kAllGraded;
}

}  // namespace pingfen::batch
