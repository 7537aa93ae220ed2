// What the Linux platform reads about running processes from /proc, and the
// rules built on it: whose a process is, which login session it belongs to,
// and which processes are left of a process group.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pingfen::platform {

// One process as /proc shows it.
struct ProcEntry {
  int pid = 0;
  std::string comm;  // the kernel's name for it, at most 15 bytes
  char state = '?';  // 'R', 'S', ..., 'Z' (zombie), 'X' (dead)
  int process_group = 0;
  std::optional<uid_t> real_uid;
  // The login session (/proc/<pid>/sessionid), which a login gives every
  // process started in it, through sudo, setsid and a new process group
  // alike. nullopt when the process is in none or it cannot be read.
  std::optional<std::uint32_t> login_session;

  bool Running() const { return state != 'Z' && state != 'X' && state != '?'; }
};

// The fields of a /proc/<pid>/stat text this module uses (pid, comm, state,
// process group); nullopt for a text that does not parse. The name may hold
// blanks and parentheses: it ends at the last ')'.
std::optional<ProcEntry> ParseProcStat(std::string_view stat);
// The real user id from a /proc/<pid>/status text (first number of "Uid:").
std::optional<uid_t> ParseRealUid(std::string_view status);
// A /proc/<pid>/sessionid text; nullopt for the "no session" value.
std::optional<std::uint32_t> ParseLoginSession(std::string_view text);

// Reads one process (pid 0: this process); nullopt when it is gone.
std::optional<ProcEntry> ReadProcEntry(int pid);
// Every process /proc lists (those that vanish meanwhile are skipped).
std::vector<ProcEntry> ReadProcEntries();
// A process's names: the kernel's (comm) and its executable file's, the
// link's last part without " (deleted)" ("" when the link cannot be read,
// as for another user's process or a kernel thread).
struct ProcName {
  int pid = 0;
  std::string comm;
  std::string exe;
};
// The names of every process /proc lists that runs a program: kernel
// threads and zombies, which have no executable link, are left out, as are
// those that vanish meanwhile. The cheap first look at a long list, read
// from the exe link and the comm file alone.
std::vector<ProcName> ReadProcNames();

// True when `other` may be closed on behalf of `self`, as Windows closes only
// the windows of the user's own desktop: the same real user, and the same
// login session whenever `self` is in one. A process whose owner cannot be
// read is never another user's to close.
bool SameUserAndSession(const ProcEntry& self, const ProcEntry& other);

// Pids of the processes of `process_group` that have not ended (zombies,
// which can no longer do anything, are left out).
std::vector<int> RunningGroupMembers(int process_group);

}  // namespace pingfen::platform
