// pingfen-batch's command line and the whole batch: examinees found or
// listed, graded by the workers, scores.csv and report.html written.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "batch/pass_mark.h"
#include "platform/status_or.h"

namespace pingfen::batch {

// Exit statuses of pingfen-batch.
namespace batchexit {
inline constexpr int kAllGraded = 0;
inline constexpr int kSomeFailed = 1;     // outputs written; some examinees not graded
inline constexpr int kNotRun = 2;         // bad base folder, list or output folder: nothing graded
inline constexpr int kInterrupted = 130;  // Ctrl-C: outputs written for what was graded
inline constexpr int kUsage = 64;
}  // namespace batchexit

struct BatchOptions {
  std::string base_folder;  // "" when --list names the examinees
  std::string list_file;
  std::string out_folder;  // "" = <base>/评分结果-<date>
  int jobs = 0;            // 0 = the number of cores
  std::vector<std::string> only;
  std::chrono::seconds timeout{0};
  PassMark pass_mark;         // default 60% of the full marks
  std::string worker_folder;  // set in the worker mode
};

// The options, or (EINVAL) the reason the arguments make no batch as the
// message, the text pingfen-batch shows above its usage.
platform::StatusOr<BatchOptions> ParseBatchArguments(const std::vector<std::string>& args);

inline constexpr const char* kUsageText =
    "用法: pingfen-batch 基础文件夹 [--out 输出文件夹] [--jobs N] [--only 考号,...]\n"
    "                    [--timeout 秒] [--pass-mark 60%|分数]\n"
    "      pingfen-batch --list 名单.csv [基础文件夹] [--out ...] [--jobs N] [--only ...]\n"
    "\n"
    "Grades every examinee of a room as a silent run does and writes scores.csv\n"
    "and report.html into the output folder (default: 基础文件夹/评分结果-<date>).\n"
    "  --list FILE.csv  examinees from a list: admission number, examinee folder,\n"
    "                   grading folder (relative folders from the list's folder)\n"
    "  --only NO,...    only these admission numbers\n"
    "  --jobs N         examinees graded at once (default: the number of cores)\n"
    "  --timeout S      end an examinee's run after S seconds (default: no limit;\n"
    "                   each grader has its own time-out, GraderTimeoutSeconds)\n"
    "  --pass-mark P    the pass mark of the report: a share of the full marks\n"
    "                   (\"60%\", the default) or points (\"48\")\n"
    "  --version        the program's version\n"
    "Exit status: 0 all graded, 1 some not graded, 2 nothing graded (bad input),\n"
    "130 interrupted, 64 usage.\n";

// Runs the batch (or, with the worker folder set, the worker) and returns
// the exit status. Messages go to standard error, progress to standard
// output.
int RunBatch(const BatchOptions& options);

}  // namespace pingfen::batch
