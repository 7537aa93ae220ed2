#include "batch/worker_pool.h"

#include <signal.h>
#include <string.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <thread>

#include "batch/job_folders.h"
#include "batch/record_codec.h"
#include "platform/file_system.h"
#include "platform/processes.h"
#include "platform/status_or.h"

namespace pingfen::batch {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kPollSlice{200};
constexpr std::chrono::milliseconds kEndGrace{2000};
constexpr std::chrono::milliseconds kWriteLimit{10000};
// Fresh workers tried for one examinee when each is found dead before it
// takes the examinee (a program that cannot run at all fails it then).
constexpr int kStartAttempts = 3;
constexpr std::string_view kEnvironmentRecord = "environment";
constexpr const char* kInterruptedText = "批量评分被中断,未评完";

// A fresh job folder for each worker that did not end normally: a grader it
// left running (graders lead process groups of their own) may still write
// its score file, which must never reach another examinee's run.
using FolderSource = std::function<platform::StatusOr<std::string>()>;

class WorkerProcess {
 public:
  WorkerProcess(platform::Processes& processes, const PoolOptions& options, FolderSource new_folder)
      : processes_(processes), options_(options), new_folder_(std::move(new_folder)) {}
  ~WorkerProcess() { Stop(); }
  WorkerProcess(const WorkerProcess&) = delete;
  WorkerProcess& operator=(const WorkerProcess&) = delete;

  // Grades one examinee, starting a worker first when none runs, and a
  // fresh one when the worker met is dead before it took the examinee.
  ExamineeResult Grade(const Examinee& examinee) {
    std::string failure;
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
      if (!worker_) {
        if (const platform::Status started = Start(); !started)
          return FailedResult(started.message());
      }
      std::optional<ExamineeResult> result = Send(examinee);
      if (result) return *result;
      failure = Reap();  // gone before it took the examinee
    }
    return FailedResult(failure);
  }

  // Closes the requests; the worker ends after its current examinee.
  void Stop() {
    if (!worker_) return;
    processes_.CloseProcessInput(worker_);
    if (processes_.WaitProcess(worker_, kEndGrace).result != platform::WaitResult::kExited) {
      processes_.TerminateProcess(worker_);
    }
    worker_ = {};
  }

 private:
  enum class LineRead { kLine, kClosed, kTimedOut, kInterrupted };

  // A worker in a job folder; when none can start, the message of the
  // Status is the examinee's failure text.
  platform::Status Start() {
    buffer_.clear();
    if (folder_.empty()) {
      platform::StatusOr<std::string> folder = new_folder_();
      if (!folder) {
        return platform::Status::Failure(folder.status().error_number(), options_.jobs_folder,
                                         "无法建立评分进程文件夹: " + options_.jobs_folder);
      }
      folder_ = std::move(*folder);
    }
    worker_ = processes_.StartProcessWithInput(options_.worker_program, {kWorkerOption, folder_});
    if (!worker_) {
      return platform::Status::Failure(
          worker_.status.error_number(), options_.worker_program,
          platform::WithReason("无法启动评分进程 " + options_.worker_program, worker_.status));
    }
    // Ignoring errors on purpose: a worker that cannot take it is dead, and
    // Send finds that out.
    (void)processes_.WriteProcessInput(
        worker_, EnvironmentRecord(options_.worker_environment) + "\n", kWriteLimit);
    return platform::Status();
  }

  bool Interrupted() const { return options_.interrupted && options_.interrupted->load(); }

  LineRead NextLine(std::optional<Clock::time_point> deadline, std::string& line) {
    for (;;) {
      if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
        line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return LineRead::kLine;
      }
      if (Interrupted()) return LineRead::kInterrupted;
      std::chrono::milliseconds slice = kPollSlice;
      if (deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
        if (left.count() <= 0) return LineRead::kTimedOut;
        slice = std::min(slice, left);
      }
      if (processes_.ReadProcessOutput(worker_, buffer_, slice) == platform::ChannelRead::kClosed)
        return LineRead::kClosed;
    }
  }

  // The examinee's result; nullopt when the worker was dead before it took
  // the examinee.
  std::optional<ExamineeResult> Send(const Examinee& examinee) {
    if (!processes_.WriteProcessInput(worker_, EncodeExaminee(examinee) + "\n", kWriteLimit))
      return std::nullopt;
    const auto deadline = options_.timeout.count() > 0
                              ? std::optional<Clock::time_point>(Clock::now() + options_.timeout)
                              : std::nullopt;
    bool taken = false;
    for (;;) {
      std::string line;
      switch (NextLine(deadline, line)) {
        case LineRead::kLine:
          break;
        case LineRead::kClosed:
          if (!taken) return std::nullopt;
          folder_.clear();
          return FailedResult(Reap());
        case LineRead::kTimedOut:
          Kill();
          return FailedResult("评分超时(超过" + std::to_string(options_.timeout.count()) +
                              "秒),评分进程已结束");
        case LineRead::kInterrupted:
          Kill();
          return FailedResult(kInterruptedText);
      }
      if (!taken && line == kTakenRecord) {
        taken = true;
        continue;
      }
      if (std::optional<ExamineeResult> result = DecodeResult(line); result && taken) return result;
      Kill();
      return FailedResult("评分进程的回答无法识别");
    }
  }

  // The worker closed its channel: it ended (or crashed). Reaps it and says
  // how it ended.
  std::string Reap() {
    const platform::WaitOutcome outcome = processes_.WaitProcess(worker_, kEndGrace);
    std::string text = outcome.result == platform::WaitResult::kExited
                           ? WorkerEndText(outcome.exit_code)
                           : "评分进程没有回答,已结束";
    if (outcome.result != platform::WaitResult::kExited) processes_.TerminateProcess(worker_);
    worker_ = {};
    return text;
  }

  // Ends the worker's process group and reaps the worker.
  void Kill() {
    processes_.TerminateProcess(worker_);
    worker_ = {};
    folder_.clear();
  }

  platform::Processes& processes_;
  const PoolOptions& options_;
  FolderSource new_folder_;
  std::string folder_;  // "" until the next start takes a fresh one
  platform::ProcessHandle worker_;
  std::string buffer_;
};

}  // namespace

std::string WorkerEndText(int exit_code) {
  if (exit_code > 128 && exit_code < 128 + NSIG) {
    const int sig = exit_code - 128;
    return "评分进程异常结束(信号 " + std::to_string(sig) + " " + ::strsignal(sig) + ")";
  }
  if (exit_code >= 0) return "评分进程意外退出(状态 " + std::to_string(exit_code) + ")";
  return "评分进程意外结束";
}

std::string EnvironmentRecord(const std::vector<std::string>& entries) {
  std::vector<std::string> fields = {std::string(kEnvironmentRecord)};
  fields.insert(fields.end(), entries.begin(), entries.end());
  return JoinRecord(fields);
}

std::optional<std::vector<std::string>> DecodeEnvironmentRecord(std::string_view line) {
  std::vector<std::string> fields = SplitRecord(line);
  if (fields.empty() || fields[0] != kEnvironmentRecord) return std::nullopt;
  fields.erase(fields.begin());
  return fields;
}

void GradeAll(platform::Processes& processes, platform::FileSystem& files,
              const std::vector<Examinee>& examinees, const PoolOptions& options,
              const ResultCallback& on_result) {
  std::vector<bool> done(examinees.size(), false);
  std::mutex mutex;
  std::size_t next = 0;
  int folders = 0;
  const FolderSource new_folder = [&]() -> platform::StatusOr<std::string> {
    int number;
    {
      std::lock_guard<std::mutex> lock(mutex);
      number = ++folders;
    }
    const std::string folder = JobFolder(options.jobs_folder, number);
    // Never a folder elsewhere.
    if (files.IsSymlink(folder)) return platform::Status::Failure(ELOOP, folder);
    if (const platform::Status made = files.CreateFolders(folder); !made) {
      std::fprintf(stderr, "pingfen-batch: %s\n",
                   platform::WithReason("无法建立评分进程文件夹: " + folder, made).c_str());
      return made;
    }
    return folder;
  };

  auto job = [&](int) {
    WorkerProcess worker(processes, options, new_folder);
    for (;;) {
      std::size_t index;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (next >= examinees.size() || (options.interrupted && options.interrupted->load())) break;
        index = next++;
      }
      const ExamineeResult result = worker.Grade(examinees[index]);
      std::lock_guard<std::mutex> lock(mutex);
      done[index] = true;
      if (on_result) on_result(index, result);
    }
  };
  const int jobs = std::max(1, std::min<int>(options.jobs, static_cast<int>(examinees.size())));
  std::vector<std::thread> threads;
  for (int number = 1; number <= jobs; ++number) threads.emplace_back(job, number);
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < examinees.size(); ++i) {
    if (done[i]) continue;
    if (on_result) on_result(i, FailedResult(kInterruptedText));
  }
}

}  // namespace pingfen::batch
