#include "batch/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

extern char** environ;

namespace pingfen::batch {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kResponseFd = 3;
constexpr std::chrono::milliseconds kPollSlice{200};
constexpr std::chrono::milliseconds kEndGrace{2000};
constexpr const char* kInterruptedText = "批量评分被中断,未评完";

class WorkerProcess {
 public:
  WorkerProcess(const PoolOptions& options, std::string folder)
      : options_(options), folder_(std::move(folder)) {}
  ~WorkerProcess() { Stop(); }

  // Grades one examinee, starting the worker first when none runs.
  ExamineeResult Grade(const Examinee& examinee) {
    if (pid_ <= 0) {
      if (std::string failure = Start(); !failure.empty()) return FailedResult(failure);
    }
    if (!WriteAll(EncodeExaminee(examinee) + "\n")) return Ended();
    const auto deadline = options_.timeout.count() > 0
                              ? std::optional<Clock::time_point>(Clock::now() + options_.timeout)
                              : std::nullopt;
    for (;;) {
      if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
        const std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        if (std::optional<ExamineeResult> result = DecodeResult(line)) return *result;
        Kill();
        return FailedResult("评分进程的回答无法识别");
      }
      if (options_.interrupted && options_.interrupted->load()) {
        Kill();
        return FailedResult(kInterruptedText);
      }
      if (deadline && Clock::now() >= *deadline) {
        Kill();
        return FailedResult("评分超时(超过" + std::to_string(options_.timeout.count()) +
                            "秒),评分进程已结束");
      }
      struct pollfd item = {from_, POLLIN, 0};
      const int ready = ::poll(&item, 1, static_cast<int>(kPollSlice.count()));
      if (ready < 0 && errno != EINTR) return Ended();
      if (ready <= 0) continue;
      char chunk[4096];
      const ssize_t n = ::read(from_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Ended();
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // Closes the requests; the worker ends after its current examinee.
  void Stop() {
    if (pid_ <= 0) return;
    CloseFds();
    const auto deadline = Clock::now() + kEndGrace;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() >= deadline) {
        Kill();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
  }

 private:
  std::string Start() {
    int requests[2], responses[2];
    if (::pipe2(requests, O_CLOEXEC) != 0)
      return std::string("无法建立评分进程: ") + std::strerror(errno);
    if (::pipe2(responses, O_CLOEXEC) != 0) {
      ::close(requests[0]);
      ::close(requests[1]);
      return std::string("无法建立评分进程: ") + std::strerror(errno);
    }
    const std::string output = folder_ + "/worker-output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, requests[0], 0);
    posix_spawn_file_actions_adddup2(&actions, responses[1], kResponseFd);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    sigset_t empty_set, default_set;
    sigemptyset(&empty_set);
    sigemptyset(&default_set);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&default_set, sig);
    posix_spawnattr_setsigmask(&attributes, &empty_set);
    posix_spawnattr_setsigdefault(&attributes, &default_set);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    std::vector<std::string> argv_text = {options_.worker_program, kWorkerOption, folder_};
    std::vector<char*> argv;
    for (std::string& text : argv_text) argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The workers keep this process's environment, PINGFEN_<KEY> settings
    // included: they must run with the settings the batch was started with.
    const int error = ::posix_spawn(&pid, options_.worker_program.c_str(), &actions, &attributes,
                                    argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(requests[0]);
    ::close(responses[1]);
    if (error != 0) {
      ::close(requests[1]);
      ::close(responses[0]);
      return "无法启动评分进程 " + options_.worker_program + ": " + std::strerror(error);
    }
    pid_ = pid;
    to_ = requests[1];
    from_ = responses[0];
    buffer_.clear();
    return "";
  }

  bool WriteAll(const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
      const ssize_t n = ::write(to_, bytes.data() + written, bytes.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      written += static_cast<std::size_t>(n);
    }
    return true;
  }

  // The worker closed its answers: it ended (or crashed) mid-examinee.
  ExamineeResult Ended() {
    CloseFds();
    int status = 0;
    pid_t reaped;
    const auto deadline = Clock::now() + kEndGrace;
    while ((reaped = ::waitpid(pid_, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (reaped == 0) {
      Kill();
      return FailedResult("评分进程没有回答,已结束");
    }
    pid_ = -1;
    return FailedResult(WorkerEndText(status));
  }

  // Ends the worker's process group and reaps the worker.
  void Kill() {
    CloseFds();
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    const auto deadline = Clock::now() + kEndGrace;
    int status = 0;
    pid_t reaped;
    while ((reaped = ::waitpid(pid_, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (reaped == 0) {
      ::kill(-pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }

  void CloseFds() {
    if (to_ >= 0) ::close(to_);
    if (from_ >= 0) ::close(from_);
    to_ = from_ = -1;
  }

  const PoolOptions& options_;
  std::string folder_;
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  std::string buffer_;
};

}  // namespace

std::string WorkerEndText(int wait_status) {
  if (WIFSIGNALED(wait_status)) {
    const int sig = WTERMSIG(wait_status);
    return "评分进程异常结束(信号 " + std::to_string(sig) + " " + ::strsignal(sig) + ")";
  }
  if (WIFEXITED(wait_status)) {
    return "评分进程意外退出(状态 " + std::to_string(WEXITSTATUS(wait_status)) + ")";
  }
  return "评分进程意外结束";
}

void GradeAll(const std::vector<Examinee>& examinees, const PoolOptions& options,
              const ResultCallback& on_result) {
  std::vector<bool> done(examinees.size(), false);
  std::mutex mutex;
  std::size_t next = 0;
  // A write to a worker that has just died must fail, not end the batch.
  ::signal(SIGPIPE, SIG_IGN);

  auto job = [&](int number) {
    const std::string folder = options.jobs_folder + "/job-" + std::to_string(number);
    ::mkdir(folder.c_str(), 0700);
    WorkerProcess worker(options, folder);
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
