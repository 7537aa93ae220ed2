// Child processes: posix_spawn with an argument vector (never a shell),
// waits bounded by a deadline through a pidfd, SIGKILL on termination. The
// platform remembers the status of every child it reaped, so a stale handle
// can never signal a recycled pid.
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <thread>

#include "platform/linux_platform.h"
#include "platform/linux_util.h"
#include "textnum/textnum.h"

extern char** environ;

namespace pingfen {

namespace {

using Clock = std::chrono::steady_clock;

int ExitCodeOf(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

// Blocks until `pid` is readable (exited) or the deadline passes.
// Returns false on time-out; true when the child should be reapable.
bool AwaitExit(int pid, std::chrono::milliseconds timeout) {
  // The syscall directly: glibc 2.36's <sys/pidfd.h> lacks C linkage for C++.
  UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  bool forever = timeout.count() < 0;
  auto deadline = Clock::now() + (forever ? std::chrono::milliseconds(0) : timeout);
  for (;;) {
    int wait_ms = -1;
    if (!forever) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      wait_ms = static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
    }
    if (pidfd.valid()) {
      struct pollfd item = {pidfd.get(), POLLIN, 0};
      int ready = ::poll(&item, 1, wait_ms);
      if (ready < 0 && errno == EINTR) continue;
      return ready != 0;
    }
    // No pidfd (old kernel): poll waitpid.
    siginfo_t info = {};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
      return true;  // not waitable: let waitpid report it
    }
    if (info.si_pid == pid) return true;
    if (wait_ms == 0) return false;
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::min(wait_ms < 0 ? 10 : wait_ms, 10)));
  }
}

// The environment a started program gets: this process's, without the
// module's settings given as PINGFEN_<KEY> (access code, passwords, cipher
// keys), which are no business of a grader. PINGFEN_WINDOWS stays: it is
// where every peer finds the windows, no secret.
std::vector<char*> ChildEnvironment() {
  constexpr std::string_view kSettingPrefix = "PINGFEN_";
  constexpr std::string_view kWindowFolder = "PINGFEN_WINDOWS=";
  std::vector<char*> variables;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    if (text.substr(0, kSettingPrefix.size()) == kSettingPrefix &&
        text.substr(0, kWindowFolder.size()) != kWindowFolder) {
      continue;
    }
    variables.push_back(*entry);
  }
  variables.push_back(nullptr);
  return variables;
}

}  // namespace

void LinuxPlatform::RecordExit(int pid, int wait_status) {
  Child& child = children_[pid];
  child.reaped = true;
  child.exit_code = ExitCodeOf(wait_status);
}

ProcessHandle LinuxPlatform::StartProcess(const std::string& program,
                                          const std::vector<std::string>& args, bool hidden,
                                          const std::string& working_folder) {
  // `hidden` asks Windows to hide the first window; a Linux child has none.
  std::string native = NativePath(program);
  if (native.empty()) return {};
  std::vector<std::string> argv_text;
  argv_text.push_back(native);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& text : argv_text) argv.push_back(text.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  std::string folder = working_folder.empty() ? std::string() : NativePath(working_folder);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // The child starts with a clean signal state, whatever this process ignores.
  sigset_t empty_set, default_set;
  sigemptyset(&empty_set);
  sigemptyset(&default_set);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&default_set, sig);
  posix_spawnattr_setsigmask(&attributes, &empty_set);
  posix_spawnattr_setsigdefault(&attributes, &default_set);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  bool search_path = native.find('/') == std::string::npos;
  std::vector<char*> environment = ChildEnvironment();
  char* const* envp = environment.data();
  int error = search_path
                  ? ::posix_spawnp(&pid, native.c_str(), &actions, &attributes, argv.data(), envp)
                  : ::posix_spawn(&pid, native.c_str(), &actions, &attributes, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0 || pid <= 0) return {};
  std::lock_guard<std::mutex> lock(children_mutex_);
  children_[pid] = Child{};
  return ProcessHandle{pid};
}

WaitOutcome LinuxPlatform::WaitProcess(ProcessHandle process, std::chrono::milliseconds timeout) {
  {
    std::lock_guard<std::mutex> lock(children_mutex_);
    auto found = children_.find(process.id);
    if (found == children_.end()) return {WaitResult::kFailed, -1};
    if (found->second.reaped) return {WaitResult::kExited, found->second.exit_code};
  }
  if (!AwaitExit(process.id, timeout)) return {WaitResult::kTimedOut, -1};
  int status = 0;
  pid_t reaped;
  do {
    reaped = ::waitpid(process.id, &status, timeout.count() == 0 ? WNOHANG : 0);
  } while (reaped < 0 && errno == EINTR);
  std::lock_guard<std::mutex> lock(children_mutex_);
  auto found = children_.find(process.id);
  if (found != children_.end() && found->second.reaped) {
    return {WaitResult::kExited, found->second.exit_code};  // another thread reaped it
  }
  if (reaped == 0) return {WaitResult::kTimedOut, -1};
  if (reaped != process.id) return {WaitResult::kFailed, -1};
  RecordExit(process.id, status);
  return {WaitResult::kExited, children_[process.id].exit_code};
}

bool LinuxPlatform::TerminateProcess(ProcessHandle process) {
  std::lock_guard<std::mutex> lock(children_mutex_);
  auto found = children_.find(process.id);
  if (found == children_.end() || found->second.reaped) return false;
  if (::kill(process.id, SIGKILL) != 0) return false;
  int status = 0;
  pid_t reaped;
  do {
    reaped = ::waitpid(process.id, &status, 0);
  } while (reaped < 0 && errno == EINTR);
  if (reaped == process.id) RecordExit(process.id, status);
  return true;
}

namespace {

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) text.pop_back();
  return text;
}

// A process name compared the Windows way: no case, ".exe" optional.
std::string ComparableName(std::string name) {
  name = textnum::ToLowerAscii(name);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
    name.resize(name.size() - 4);
  return name;
}

bool NameMatches(const std::string& wanted, const std::string& comm, const std::string& exe) {
  if (wanted.empty()) return false;
  std::string comm_name = ComparableName(comm);
  if (!exe.empty() && ComparableName(exe) == wanted) return true;
  if (comm_name == wanted) return true;
  // The kernel cuts comm to 15 bytes.
  constexpr std::size_t kCommLength = 15;
  return comm.size() == kCommLength &&
         textnum::ToLowerAscii(comm) == textnum::ToLowerAscii(wanted).substr(0, kCommLength);
}

}  // namespace

std::vector<int> LinuxPlatform::FindProcessesByName(const std::vector<std::string>& names) const {
  std::vector<std::string> wanted;
  for (const std::string& name : names) wanted.push_back(ComparableName(name));
  std::vector<int> pids;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return pids;
  while (struct dirent* item = ::readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(item->d_name, &end, 10);
    if (pid <= 0 || end == nullptr || *end != '\0') continue;
    std::string base = std::string("/proc/") + item->d_name;
    auto stat = ReadWholeFile(base + "/stat");
    if (!stat) continue;
    auto close_paren = stat->rfind(')');
    if (close_paren != std::string::npos && close_paren + 2 < stat->size() &&
        (*stat)[close_paren + 2] == 'Z') {
      continue;  // a zombie is no running process
    }
    std::string comm = Trimmed(ReadWholeFile(base + "/comm").value_or(""));
    std::string exe;
    char target[PATH_MAX];
    ssize_t n = ::readlink((base + "/exe").c_str(), target, sizeof target - 1);
    if (n > 0) {
      exe = BaseName(std::string(target, static_cast<std::size_t>(n)));
      const std::string deleted = " (deleted)";
      if (exe.size() > deleted.size() &&
          exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0) {
        exe.resize(exe.size() - deleted.size());
      }
    }
    for (const std::string& name : wanted) {
      if (NameMatches(name, comm, exe)) {
        pids.push_back(static_cast<int>(pid));
        break;
      }
    }
  }
  ::closedir(proc);
  std::sort(pids.begin(), pids.end());
  return pids;
}

bool LinuxPlatform::KillProcess(int pid) {
  if (pid <= 1 || pid == ::getpid()) return false;
  {
    std::lock_guard<std::mutex> lock(children_mutex_);
    auto found = children_.find(pid);
    // Not a live child of ours (a reaped child's pid may name another
    // process by now): signal it; nobody here reaps it.
    if (found == children_.end() || found->second.reaped) return ::kill(pid, SIGKILL) == 0;
  }
  return TerminateProcess(ProcessHandle{pid});
}

}  // namespace pingfen
