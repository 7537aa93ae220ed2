#include "platform/proc_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>

#include "platform/linux_util.h"

namespace pingfen::platform {
namespace {

// The "no login session" value of /proc/<pid>/sessionid.
constexpr std::uint32_t kNoLoginSession = 0xFFFFFFFFu;

// Reads one number and moves `at` behind it, so that successive calls walk along a line. Blanks
// and tabs are skipped by hand because std::from_chars does not skip them; a number too large for
// `Number` gives nullopt.
template <typename Number>
std::optional<Number> NumberAt(std::string_view text, std::size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  Number value{};
  auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  at = static_cast<std::size_t>(end - text.data());
  return value;
}

std::string ProcFolder(int pid) {
  return pid == 0 ? std::string("/proc/self") : "/proc/" + std::to_string(pid);
}

}  // namespace

std::optional<ProcEntry> ParseProcStat(std::string_view stat) {
  // "pid (comm) state ppid pgrp session ..."
  const std::size_t open = stat.find(" (");
  // In "17 (a) b (c) R 2 99 99 0" the first " (" is at 2 and the last ')' at 11, so the name is
  // the 7 characters from index 4: "a) b (c".
  const std::size_t close = stat.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return std::nullopt;
  }
  ProcEntry entry;
  std::size_t at = 0;
  auto pid = NumberAt<int>(stat.substr(0, open), at);
  // The number must fill everything before the " (", so "12x (name)" is refused.
  if (!pid || at != open) return std::nullopt;
  entry.pid = *pid;
  entry.comm = std::string(stat.substr(open + 2, close - open - 2));
  at = close + 1;
  if (at + 2 > stat.size() || stat[at] != ' ') return std::nullopt;
  entry.state = stat[at + 1];
  at += 2;
  // The parent pid is not stored; it is read to bring `at` to the process group behind it.
  auto parent = NumberAt<int>(stat, at);
  auto group = NumberAt<int>(stat, at);
  if (!parent || !group) return std::nullopt;
  entry.process_group = *group;
  return entry;
}

std::optional<uid_t> ParseRealUid(std::string_view status) {
  constexpr std::string_view kUidLine = "Uid:";
  std::size_t line = 0;
  while (line < status.size()) {
    std::size_t end = status.find('\n', line);
    if (end == std::string_view::npos) end = status.size();
    std::string_view text = status.substr(line, end - line);
    if (text.substr(0, kUidLine.size()) == kUidLine) {
      std::size_t at = kUidLine.size();
      return NumberAt<uid_t>(text, at);
    }
    line = end + 1;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> ParseLoginSession(std::string_view text) {
  std::size_t at = 0;
  auto session = NumberAt<std::uint32_t>(text, at);
  if (!session || *session == kNoLoginSession) return std::nullopt;
  return session;
}

std::optional<ProcEntry> ReadProcEntry(int pid) {
  const std::string folder = ProcFolder(pid);
  std::optional<std::string> stat = ReadWholeFile(folder + "/stat");
  if (!stat) return std::nullopt;
  std::optional<ProcEntry> entry = ParseProcStat(*stat);
  if (!entry) return std::nullopt;
  // Only stat is required. Without status the owner stays unknown, and SameUserAndSession then
  // answers false.
  if (auto status = ReadWholeFile(folder + "/status")) entry->real_uid = ParseRealUid(*status);
  if (auto session = ReadWholeFile(folder + "/sessionid")) {
    entry->login_session = ParseLoginSession(*session);
  }
  return entry;
}

namespace {

// Calls `visit` with the pid of every process /proc lists and the
// descriptor of /proc.
template <typename Visit>
void ForEachPid(Visit visit) {
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return;
  while (struct dirent* item = ::readdir(proc)) {
    int pid = 0;
    const std::string_view name(item->d_name);
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size() || pid <= 0) continue;
    visit(pid, ::dirfd(proc));
  }
  ::closedir(proc);
}

// A one-line file of /proc/<pid>, opened below /proc and read in one go: a
// scan reads one per process, and the kernel makes the whole line at the
// first read.
std::optional<std::string> ReadSmallFile(int proc, const std::string& path) {
  UniqueFd fd(::openat(proc, path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    text.append(buffer, static_cast<std::size_t>(n));
    // A short read is the end of the one line (no second read for it).
    if (static_cast<std::size_t>(n) < sizeof buffer) break;
  }
  return text;
}

}  // namespace

std::vector<ProcEntry> ReadProcEntries() {
  std::vector<ProcEntry> entries;
  ForEachPid([&](int pid, int) {
    if (auto entry = ReadProcEntry(pid)) entries.push_back(std::move(*entry));
  });
  return entries;
}

std::vector<ProcName> ReadProcNames() {
  std::vector<ProcName> names;
  ForEachPid([&](int pid, int proc) {
    const std::string folder = std::to_string(pid);
    // The link first: a kernel thread has none (nor has a zombie), and a
    // kernel thread is never a program looked for by name; its comm file is
    // left unread (on a desktop, a third of the list or more).
    char target[PATH_MAX];
    const ssize_t n = ::readlinkat(proc, (folder + "/exe").c_str(), target, sizeof target - 1);
    if (n < 0 && errno == ENOENT) return;
    // The comm file, not stat: the kernel makes no statistics for it (at a
    // thousand processes, 4.4 ms a look against 7.6 ms).
    std::optional<std::string> comm = ReadSmallFile(proc, folder + "/comm");
    if (!comm) return;
    if (!comm->empty() && comm->back() == '\n') comm->pop_back();
    ProcName name{pid, std::move(*comm), {}};
    if (n > 0) {
      name.exe = BaseName(std::string(target, static_cast<std::size_t>(n)));
      constexpr std::string_view kDeleted = " (deleted)";
      if (name.exe.size() > kDeleted.size() && name.exe.ends_with(kDeleted))
        name.exe.resize(name.exe.size() - kDeleted.size());
    }
    names.push_back(std::move(name));
  });
  return names;
}

bool SameUserAndSession(const ProcEntry& self, const ProcEntry& other) {
  if (!self.real_uid || !other.real_uid || *self.real_uid != *other.real_uid) return false;
  if (!self.login_session) return true;  // no session to tell them apart by
  // A process in no session, or whose session could not be read, differs from every session number
  // and is refused.
  return other.login_session == self.login_session;
}

std::vector<int> RunningGroupMembers(int process_group) {
  std::vector<int> pids;
  if (process_group <= 0) return pids;
  // This runs at the end of every program started in a group of its own and
  // every few milliseconds while a group ends. getpgid(2) tells a process's
  // group without the kernel making a stat text, so only the group's own
  // processes (usually the unreaped leader alone) have their stat file read,
  // for their state and to confirm the group /proc shows.
  ForEachPid([&](int pid, int proc) {
    // Another group's is passed by; a member, or one whose group cannot be
    // told (gone meanwhile, or hidden by a security module), is read.
    const pid_t group = ::getpgid(pid);
    if (group >= 0 && group != process_group) return;
    std::optional<std::string> stat = ReadSmallFile(proc, std::to_string(pid) + "/stat");
    if (!stat) return;
    std::optional<ProcEntry> entry = ParseProcStat(*stat);
    if (entry && entry->process_group == process_group && entry->Running()) {
      pids.push_back(entry->pid);
    }
  });
  return pids;
}

}  // namespace pingfen::platform
