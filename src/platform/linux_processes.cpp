// Child processes: posix_spawn with an argument vector (never a shell), each
// child the leader of a process group of its own; waits bounded by a
// deadline through a pidfd; a group is ended with SIGTERM, a short grace,
// then SIGKILL. The platform remembers the status of every child it reaped,
// so a stale handle can never signal a recycled pid, and a group is only
// signalled while its leader is still unreaped (its id then cannot name
// anybody else's group) or through the leader's pidfd, which names the
// group itself.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <thread>

#include "platform/child_groups.h"
#include "platform/linux_platform.h"
#include "platform/linux_util.h"
#include "platform/proc_entries.h"
#include "textnum/textnum.h"

extern char** environ;

namespace pingfen::platform {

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

// The program file a start would run: a name without a folder is looked up
// on PATH as posix_spawnp does. nullopt (errno set) when there is none that
// may be run.
std::optional<std::string> ExecutableFile(const std::string& program) {
  auto runnable = [](const std::string& path) {
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0) return false;
    if (!S_ISREG(info.st_mode)) {
      errno = EACCES;
      return false;
    }
    return ::access(path.c_str(), X_OK) == 0;
  };
  if (program.find('/') != std::string::npos) {
    if (runnable(program)) return program;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/usr/local/bin:/bin:/usr/bin";
  int error = ENOENT;
  while (true) {
    const std::size_t colon = folders.find(':');
    std::string folder(folders.substr(0, colon));
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
    if (runnable(candidate)) return candidate;
    if (errno == EACCES) error = EACCES;
    if (colon == std::string_view::npos) break;
    folders.remove_prefix(colon + 1);
  }
  errno = error;
  return std::nullopt;
}

// The argument vector that starts `file` under its limits. posix_spawn has
// no attribute for resource limits, and setting them with prlimit(2) once the
// child runs comes too late for whatever it starts at once (a grader that is
// a script). So the child is util-linux's prlimit(1), which sets them on
// itself and then executes the program: they hold from its first
// instruction on. A limit above the one this process may give is lowered to
// that.
std::vector<std::string> LimitedArgv(const std::string& helper, const std::string& file,
                                     const std::vector<std::string>& args,
                                     const ProcessLimits& limits) {
  auto bounded = [](int resource, std::uint64_t wanted) {
    struct rlimit own = {};
    if (::getrlimit(resource, &own) == 0 && own.rlim_max != RLIM_INFINITY)
      wanted = std::min<std::uint64_t>(wanted, own.rlim_max);
    return std::to_string(wanted);
  };
  std::vector<std::string> argv = {helper};
  if (limits.address_space_bytes != 0) {
    const std::string bytes = bounded(RLIMIT_AS, limits.address_space_bytes);
    argv.push_back("--as=" + bytes + ":" + bytes);
  }
  if (limits.cpu_seconds != 0) {
    // At the soft limit SIGXCPU, which ends the program unless it handles
    // it; one second later SIGKILL.
    argv.push_back("--cpu=" + bounded(RLIMIT_CPU, limits.cpu_seconds) + ":" +
                   bounded(RLIMIT_CPU, limits.cpu_seconds + 1));
  }
  argv.push_back("--");
  argv.push_back(file);
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// pidfd_send_signal's flag that signals the group whose id is the pidfd's
// process id (Linux 6.9; glibc 2.36's headers lack it).
constexpr unsigned kPidfdSignalProcessGroup = 1u << 2;

// Sends `signal` (0: none, only the check) to every process of the group the
// pidfd's process led. The pidfd names the group itself, not its number:
// once the leader is reaped, the number may name someone else's group the
// moment this one is empty, the pidfd never does. false with ESRCH when
// nobody is left in it (zombies count as in it), with EPERM when nobody
// left may be signalled by this process (kill(-group) answers alike).
bool SignalLedGroup(int pidfd, int signal) {
  return ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, kPidfdSignalProcessGroup) == 0;
}

// A pidfd of the exited, unreaped leader `pid` through which its group can
// be signalled; invalid on a kernel that cannot (the group is then ended
// by its number before the leader is reaped).
UniqueFd LedGroupHandle(int pid) {
  UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  // The leader, a zombie, is still in the group: the check succeeds where
  // the flag is known.
  if (pidfd.valid() && !SignalLedGroup(pidfd.get(), 0)) pidfd.Reset();
  return pidfd;
}

// Waits until no process of the group runs (zombies aside) or the time is
// up. `pidfd`, when given, names the group (SignalLedGroup): a group it
// finds empty needs no look through /proc.
bool AwaitGroupEnd(int group, std::chrono::milliseconds limit, int pidfd = -1) {
  constexpr std::chrono::milliseconds kPollStep{5};
  const auto deadline = Clock::now() + limit;
  for (;;) {
    if (pidfd >= 0 && !SignalLedGroup(pidfd, 0)) return true;
    if (RunningGroupMembers(group).empty()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
}

// Ends every process of the group: SIGTERM, then SIGKILL for what is left
// after the grace. Returns once nothing of it runs, or after a bounded wait
// for processes the kernel has not let go of yet. The caller keeps the
// leader unreaped, so that the group id names this group only.
void EndProcessGroup(int group, std::chrono::milliseconds grace) {
  constexpr std::chrono::milliseconds kKillWait{2000};
  if (group <= 1 || group == ::getpgrp()) return;
  if (::kill(-group, SIGTERM) != 0) return;  // no process left in it
  if (AwaitGroupEnd(group, grace)) return;
  ::kill(-group, SIGKILL);
  AwaitGroupEnd(group, kKillWait);
}

// The same end for the group of a reaped leader, signalled through the
// leader's pidfd (LedGroupHandle), so that it reaches this group only. The
// usual case, a program that left nothing behind, is one call: no look
// through every process (1.5 ms of the kernel's time at a thousand).
// While anyone is left the group keeps its number, which the looks for
// running members use; should it empty meanwhile, the pidfd tells.
void EndLedGroup(int pidfd, int group, std::chrono::milliseconds grace) {
  constexpr std::chrono::milliseconds kKillWait{2000};
  if (!SignalLedGroup(pidfd, SIGTERM)) return;  // no process left in it
  if (AwaitGroupEnd(group, grace, pidfd)) return;
  SignalLedGroup(pidfd, SIGKILL);
  AwaitGroupEnd(group, kKillWait, pidfd);
}

}  // namespace

void LinuxPlatform::RecordExit(int pid, int wait_status) {
  Child& child = children_[pid];
  if (!child.reaped) ForgetChildGroup(pid);  // its number may name another group from now on
  child.reaped = true;
  if (child.input >= 0) ::close(child.input);
  child.input = -1;
  child.exit_code = ExitCodeOf(wait_status);
}

ProcessHandle LinuxPlatform::StartProcess(const std::string& program,
                                          const std::vector<std::string>& args, bool hidden,
                                          const std::string& working_folder,
                                          ProcessGroupEnd group_end, const ProcessLimits& limits) {
  // `hidden` asks Windows to hide the first window; a Linux child has none.
  return Spawn(program, args, working_folder, group_end, -1, limits);
}

ProcessHandle LinuxPlatform::StartProcessWithInput(const std::string& program,
                                                   const std::vector<std::string>& args) {
  // Both ends close on exec: only the child's copy on its standard input
  // survives, so no grader started later holds the channel open.
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return {};
  UniqueFd ours(ends[0]);
  UniqueFd theirs(ends[1]);
  const ProcessHandle child = Spawn(program, args, {}, ProcessGroupEnd::kWithProgram, theirs.get());
  if (!child) return {};
  std::lock_guard<std::mutex> lock(children_mutex_);
  children_[child.id].input = ours.Release();
  return child;
}

bool LinuxPlatform::WriteProcessInput(ProcessHandle process, std::string_view bytes,
                                      std::chrono::milliseconds timeout) {
  int fd = -1;
  {
    std::lock_guard<std::mutex> lock(children_mutex_);
    auto found = children_.find(process.id);
    if (found == children_.end() || found->second.input < 0) return false;
    fd = found->second.input;
  }
  const auto deadline = Clock::now() + timeout;
  while (!bytes.empty()) {
    // MSG_NOSIGNAL: a child that is gone gives EPIPE, never SIGPIPE.
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    struct pollfd item = {fd, POLLOUT, 0};
    ::poll(&item, 1, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
  }
  return true;
}

void LinuxPlatform::CloseProcessInput(ProcessHandle process) {
  std::lock_guard<std::mutex> lock(children_mutex_);
  auto found = children_.find(process.id);
  if (found == children_.end() || found->second.input < 0) return;
  ::close(found->second.input);
  found->second.input = -1;
}

ChannelRead LinuxPlatform::ReadProcessOutput(ProcessHandle process, std::string& bytes,
                                             std::chrono::milliseconds timeout) {
  int fd = -1;
  {
    std::lock_guard<std::mutex> lock(children_mutex_);
    auto found = children_.find(process.id);
    if (found == children_.end() || found->second.input < 0) return ChannelRead::kClosed;
    fd = found->second.input;
  }
  struct pollfd item = {fd, POLLIN, 0};
  const int ready =
      ::poll(&item, 1, static_cast<int>(std::clamp<long long>(timeout.count(), 0, INT_MAX)));
  if (ready == 0 || (ready < 0 && errno == EINTR)) return ChannelRead::kTimedOut;
  if (ready < 0) return ChannelRead::kClosed;
  char chunk[4096];
  ssize_t received;
  do {
    received = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
  } while (received < 0 && errno == EINTR);
  if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ChannelRead::kTimedOut;
  if (received <= 0) return ChannelRead::kClosed;
  bytes.append(chunk, static_cast<std::size_t>(received));
  return ChannelRead::kData;
}

ProcessHandle LinuxPlatform::Spawn(const std::string& program, const std::vector<std::string>& args,
                                   const std::string& working_folder, ProcessGroupEnd group_end,
                                   int input, const ProcessLimits& limits) {
  std::string native = NativePath(program);
  if (native.empty()) return ProcessHandle{0, Status::Failure(ENOENT, program)};
  std::vector<std::string> argv_text;
  std::string folder = working_folder.empty() ? std::string() : NativePath(working_folder);
  if (limits.any()) {
    // A program that cannot be run fails to start here, as it would without
    // the helper in front of it. A relative path names a file of the folder
    // the child starts in.
    const bool relative = native.find('/') != std::string::npos && native[0] != '/';
    const std::optional<std::string> file =
        ExecutableFile(relative && !folder.empty() ? folder + "/" + native : native);
    if (!file) return ProcessHandle{0, Status::Failure(errno, native)};
    argv_text = LimitedArgv(options_.limit_helper, *file, args, limits);
    native = options_.limit_helper;
  } else {
    argv_text.push_back(native);
    argv_text.insert(argv_text.end(), args.begin(), args.end());
  }
  std::vector<char*> argv;
  for (std::string& text : argv_text) argv.push_back(text.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  // The child starts with a clean signal state, whatever this process ignores.
  sigset_t empty_set, default_set;
  sigemptyset(&empty_set);
  sigemptyset(&default_set);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&default_set, sig);
  posix_spawnattr_setsigmask(&attributes, &empty_set);
  posix_spawnattr_setsigdefault(&attributes, &default_set);
  // A process group of its own (group id = its pid), so that it can be
  // ended with everything it starts.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  pid_t pid = 0;
  bool search_path = native.find('/') == std::string::npos;
  std::vector<char*> environment = ChildEnvironment();
  char* const* envp = environment.data();
  int error = search_path
                  ? ::posix_spawnp(&pid, native.c_str(), &actions, &attributes, argv.data(), envp)
                  : ::posix_spawn(&pid, native.c_str(), &actions, &attributes, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0 || pid <= 0) return ProcessHandle{0, Status::Failure(error, native)};
  std::lock_guard<std::mutex> lock(children_mutex_);
  children_[pid] = Child{false, -1, group_end, -1};
  RememberChildGroup(pid);  // the group it leads (setpgroup 0 above)
  return ProcessHandle{pid};
}

WaitOutcome LinuxPlatform::WaitProcess(ProcessHandle process, std::chrono::milliseconds timeout) {
  ProcessGroupEnd group_end;
  {
    std::lock_guard<std::mutex> lock(children_mutex_);
    auto found = children_.find(process.id);
    if (found == children_.end()) return {WaitResult::kFailed, -1};
    if (found->second.reaped) return {WaitResult::kExited, found->second.exit_code};
    group_end = found->second.group_end;
  }
  if (!AwaitExit(process.id, timeout)) return {WaitResult::kTimedOut, -1};
  // The program has exited but is not reaped yet: its group id is still
  // its own, so what it left running can be ended without any risk. Where
  // the kernel signals a group through the leader's pidfd, that is done
  // after the reaping instead, and costs no look through /proc.
  UniqueFd led_group;
  if (group_end == ProcessGroupEnd::kWithProgram) {
    led_group = LedGroupHandle(process.id);
    if (!led_group.valid()) EndProcessGroup(process.id, options_.process_group_grace);
  }
  int status = 0;
  pid_t reaped;
  do {
    reaped = ::waitpid(process.id, &status, timeout.count() == 0 ? WNOHANG : 0);
  } while (reaped < 0 && errno == EINTR);
  if (led_group.valid()) EndLedGroup(led_group.get(), process.id, options_.process_group_grace);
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
  EndProcessGroup(process.id, options_.process_group_grace);
  // A child that left its group is ended on its own; unreaped, it is ours.
  if (::kill(process.id, SIGKILL) != 0 && errno != ESRCH) return false;
  int status = 0;
  pid_t reaped;
  do {
    reaped = ::waitpid(process.id, &status, 0);
  } while (reaped < 0 && errno == EINTR);
  if (reaped == process.id) RecordExit(process.id, status);
  return true;
}

namespace {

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
  const std::optional<ProcEntry> self = ReadProcEntry(0);
  if (!self) return pids;  // whose desktop this is cannot be told
  // The names first, from the comm file and the executable's link: state,
  // owner and session are read only of the few processes whose name is
  // wanted (on a desktop with a thousand processes, a scan that reads every
  // stat or status file costs milliseconds of the kernel's time).
  for (const ProcName& name : ReadProcNames()) {
    const bool name_wanted = std::any_of(wanted.begin(), wanted.end(), [&](const std::string& w) {
      return NameMatches(w, name.comm, name.exe);
    });
    if (!name_wanted) continue;
    // A zombie is no program; another user's or another login's program is
    // not on this desktop.
    const std::optional<ProcEntry> owned = ReadProcEntry(name.pid);
    if (owned && owned->Running() && owned->comm == name.comm && SameUserAndSession(*self, *owned))
      pids.push_back(name.pid);
  }
  std::sort(pids.begin(), pids.end());
  return pids;
}

bool LinuxPlatform::KillProcess(int pid) {
  if (pid <= 1 || pid == ::getpid()) return false;
  bool live_child = false;
  {
    std::lock_guard<std::mutex> lock(children_mutex_);
    auto found = children_.find(pid);
    live_child = found != children_.end() && !found->second.reaped;
  }
  if (live_child) return TerminateProcess(ProcessHandle{pid});
  // Not a live child of ours (a reaped child's pid may name another process
  // by now). The pidfd pins the process: the owner read after opening it is
  // the owner of the process signalled, whatever pid reuse happens meanwhile.
  UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  if (!pidfd.valid() && errno == ESRCH) return false;
  const std::optional<ProcEntry> self = ReadProcEntry(0);
  const std::optional<ProcEntry> target = ReadProcEntry(pid);
  if (!self || !target || !self->real_uid || target->real_uid != self->real_uid) return false;
  if (!pidfd.valid()) return ::kill(pid, SIGKILL) == 0;  // a kernel without pidfds
  return ::syscall(SYS_pidfd_send_signal, pidfd.get(), SIGKILL, nullptr, 0) == 0;
}

}  // namespace pingfen::platform
