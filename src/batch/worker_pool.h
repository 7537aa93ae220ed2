// The batch side of the workers: `jobs` worker processes grade the
// examinees in parallel, each in a private folder of its own that is also
// its runs' exchange folder. Processes, not threads: a run keeps its state
// in one Session, holds file locks and SQLite handles, and may crash on a
// damaged paper; a crashed or hung worker costs its current examinee only
// (recorded with the reason) and a fresh worker takes the next one. A
// worker found dead before it took an examinee (it acknowledges each one)
// is replaced and the examinee handed to the new one.
//
// The workers are this executable started again with
//   --worker <exchange folder>
// through platform::Processes::StartProcessWithInput: requests and answers
// go both ways on the private channel that is the worker's standard input,
// never through a pipe that could raise SIGPIPE. The first request hands on
// the batch's own settings (PINGFEN_<KEY>), which the platform keeps from
// the programs it starts. The worker sends its standard output and error
// (and its graders') to "worker-output.txt" in the job folder (not a
// "*.log": each run there removes those). Each worker leads a process group
// of its own, so a terminal's Ctrl-C reaches the batch only, which ends the
// workers itself.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/examinee_result.h"

namespace pingfen::platform {
class FileSystem;
class Processes;
}  // namespace pingfen::platform

namespace pingfen::batch {

inline constexpr const char* kWorkerOption = "--worker";
inline constexpr const char* kWorkerOutputName = "worker-output.txt";

struct PoolOptions {
  std::string worker_program;  // the executable to start with kWorkerOption
  std::string jobs_folder;     // job folders "job-<n>" are made in it (JobFolder)
  int jobs = 1;
  std::chrono::seconds timeout{0};  // per examinee; 0 = none
  const std::atomic<bool>* interrupted = nullptr;
  // "NAME=value" entries the workers set in their environment first.
  std::vector<std::string> worker_environment;
};

// Called once per examinee, from the job threads one at a time.
using ResultCallback = std::function<void(std::size_t index, const ExamineeResult& result)>;

// Grades every examinee and hands each result to `on_result`, which keeps
// what it needs (nothing is kept here). After an interruption the examinees
// not graded get failed results saying so.
// Job folders are made in options.jobs_folder as workers start, one per
// worker, and a fresh one after a worker that did not end normally.
void GradeAll(platform::Processes& processes, platform::FileSystem& files,
              const std::vector<Examinee>& examinees, const PoolOptions& options,
              const ResultCallback& on_result);

// The text of a worker's end that was no normal one, from its exit code as
// platform::WaitOutcome gives it (128 + signal for a killed worker).
std::string WorkerEndText(int exit_code);

// The records of the channel between the batch and a worker, one per line.
// Batch to worker: the environment first, then one examinee per request
// (EncodeExaminee). Worker to batch: an acknowledgement when it takes an
// examinee, then the result (EncodeResult).
std::string EnvironmentRecord(const std::vector<std::string>& entries);
// nullopt when the line is no environment record.
std::optional<std::vector<std::string>> DecodeEnvironmentRecord(std::string_view line);
inline constexpr std::string_view kTakenRecord = "taken";

}  // namespace pingfen::batch
