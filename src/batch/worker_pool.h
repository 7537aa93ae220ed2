// The batch side of the workers: `jobs` worker processes grade the
// examinees in parallel, each in a private folder of its own that is also
// its runs' exchange folder. Processes, not threads: a run keeps its state
// in one Session, holds file locks and SQLite handles, and may crash on a
// damaged paper; a crashed or hung worker costs its current examinee only
// (recorded with the reason) and a fresh worker takes the next one.
//
// The workers are this executable started again with
//   --worker <exchange folder>
// reading requests on standard input and answering on descriptor 3; their
// standard output and error (and their graders') go to "worker-output.txt"
// in the job folder (not a "*.log": each run there removes those). Each worker leads a process
// group of its own, so a terminal's Ctrl-C reaches the batch only, which ends the workers itself.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "batch/examinee_result.h"

namespace pingfen::batch {

inline constexpr const char* kWorkerOption = "--worker";

struct PoolOptions {
  std::string worker_program;  // the executable to start with kWorkerOption
  std::string jobs_folder;     // job folders "job-<n>" are made in it
  int jobs = 1;
  std::chrono::seconds timeout{0};  // per examinee; 0 = none
  const std::atomic<bool>* interrupted = nullptr;
};

// Called once per examinee, from the job threads one at a time.
using ResultCallback = std::function<void(std::size_t index, const ExamineeResult& result)>;

// Grades every examinee and hands each result to `on_result`, which keeps
// what it needs (nothing is kept here). After an interruption the examinees
// not graded get failed results saying so.
void GradeAll(const std::vector<Examinee>& examinees, const PoolOptions& options,
              const ResultCallback& on_result);

// The text of a worker's wait status that is not a normal end.
std::string WorkerEndText(int wait_status);

}  // namespace pingfen::batch
