// Child processes, the processes of this user's desktop, and the calling
// thread's priority.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/status.h"

namespace pingfen::platform {

// A started child process. id 0 means "not started"; `status` then says why.
struct ProcessHandle {
  ProcessHandle() = default;
  explicit ProcessHandle(int pid) : id(pid) {}
  ProcessHandle(int pid, Status why) : id(pid), status(std::move(why)) {}

  int id = 0;
  Status status;
  explicit operator bool() const { return id != 0; }
};

// Whether the process group of a started program ends with the program.
enum class ProcessGroupEnd {
  kNever,        // what it starts may outlive it (a launcher, a desktop tool)
  kWithProgram,  // ended as soon as the program exits or is terminated
};

// Resource limits a started program runs under, a wall around programs that
// read outside input (graders): 0 means no limit. Its children inherit them.
struct ProcessLimits {
  // Address space (RLIMIT_AS): an allocation beyond it fails.
  std::uint64_t address_space_bytes = 0;
  // Processor time (RLIMIT_CPU): the program is ended once it has used this
  // much, whether or not it handles the first signal.
  std::uint64_t cpu_seconds = 0;
  bool any() const { return address_space_bytes != 0 || cpu_seconds != 0; }
};

enum class WaitResult { kExited, kTimedOut, kFailed };

// What ReadProcessOutput found on a child's channel.
enum class ChannelRead { kData, kTimedOut, kClosed };

struct WaitOutcome {
  WaitResult result = WaitResult::kFailed;
  int exit_code = -1;
};

// Time-critical thread priority as Windows numbers it.
inline constexpr int kThreadPriorityTimeCritical = 15;
inline constexpr int kThreadPriorityNormal = 0;

class Processes {
 public:
  virtual ~Processes() = default;

  // Starts `program` with the given argument vector (argv[1..]); never
  // through a shell. The child leads a process group of its own, which
  // whatever it starts joins. With ProcessGroupEnd::kWithProgram that group
  // ends together with the program: once WaitProcess reports kExited (or
  // TerminateProcess returns), nothing of the group runs any more, so that
  // nothing a finished grader left behind can write another grader's files.
  // `limits` bound what the program may use; a program they cannot be put
  // on does not run. Returns a handle with id 0 when the start failed (no
  // such program, not executable, limits refused), its status carrying the
  // reason.
  virtual ProcessHandle StartProcess(const std::string& program,
                                     const std::vector<std::string>& args, bool hidden,
                                     const std::string& working_folder = {},
                                     ProcessGroupEnd group_end = ProcessGroupEnd::kNever,
                                     const ProcessLimits& limits = {}) = 0;
  // StartProcess with ProcessGroupEnd::kWithProgram, the child's standard
  // input being one end of a private channel (a socket pair) that no other
  // process holds. WriteProcessInput sends on it; the child reads end of
  // file once CloseProcessInput closes it, the child is reaped, or this
  // process ends in any way.
  virtual ProcessHandle StartProcessWithInput(const std::string& program,
                                              const std::vector<std::string>& args) = 0;
  // Sends all of `bytes` within `timeout`; false when the channel is closed,
  // the child no longer reads it or the time ran out.
  virtual bool WriteProcessInput(ProcessHandle process, std::string_view bytes,
                                 std::chrono::milliseconds timeout) = 0;
  virtual void CloseProcessInput(ProcessHandle process) = 0;
  // The channel goes both ways: what the child writes to its standard input
  // descriptor comes back here. Appends what arrived within `timeout` to
  // `bytes` (kData); kTimedOut when nothing did; kClosed when the child
  // closed its end (it ended, or crashed), its input was closed, or it has
  // no channel.
  virtual ChannelRead ReadProcessOutput(ProcessHandle process, std::string& bytes,
                                        std::chrono::milliseconds timeout) = 0;
  // Waits for a child started by StartProcess; timeout < 0 waits forever.
  // kExited carries the exit code (128 + signal for a killed child), and
  // for kWithProgram the rest of the group has been ended (as by
  // TerminateProcess) before it returns; kTimedOut leaves the child running;
  // kFailed for a handle that is no child of this process (or was reaped
  // already).
  virtual WaitOutcome WaitProcess(ProcessHandle process, std::chrono::milliseconds timeout) = 0;
  // Ends a child started by StartProcess together with its process group:
  // asks them to end, kills what is left after a short grace, and reaps the
  // child. False for a handle that is no running child.
  virtual bool TerminateProcess(ProcessHandle process) = 0;
  // Process ids of running processes whose executable name matches one of
  // `names` (case-insensitive), in ascending order; empty when none. Only
  // processes of the calling user's own desktop are listed: the same real
  // user, and the same login session where that can be told.
  virtual std::vector<int> FindProcessesByName(const std::vector<std::string>& names) const = 0;
  // Terminates a process by id (only used for window owners). Refuses
  // pids <= 1, the calling process and another user's process; false when
  // refused or not allowed.
  virtual bool KillProcess(int pid) = 0;

  // Priorities as Windows numbers them (kThreadPriority*).
  virtual int GetThreadPriority() const = 0;
  virtual bool SetThreadPriority(int priority) = 0;
};

}  // namespace pingfen::platform
