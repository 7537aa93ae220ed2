// Top-level windows and messages over the window sockets (window_socket.h).
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/linux_platform.h"
#include "platform/linux_util.h"
#include "platform/window_socket.h"
#include "textnum/textnum.h"

namespace pingfen::platform {

namespace {

// Probes never wait long for a window that does not accept.
constexpr std::chrono::milliseconds kProbeTimeout{2000};

// Sends the whole line, going round again with the rest whenever send takes only part of it.
bool SendLine(int fd, const std::string& line) {
  const char* data = line.data();
  std::size_t size = line.size();
  while (size > 0) {
    // MSG_NOSIGNAL turns a closed peer into an ordinary error return; without it the SIGPIPE
    // raised here would by default end the process.
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Waits for one answer line; false on time-out or a close without answer.
bool AwaitAnswer(int fd, std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  // One deadline covers every round, so interrupted polls or pieces of an answer without a newline
  // cannot stretch the wait.
  auto deadline = Clock::now() + timeout;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    struct pollfd item = {fd, POLLIN, 0};
    // The cap keeps a very long wait within int: a value that turned negative would make poll wait
    // without limit.
    int ready = ::poll(&item, 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[256];
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // The text of the answer is dropped and only its newline counts; an answer arriving as "o" and
    // then "k\n" takes two rounds.
    if (std::find(buffer, buffer + n, '\n') != buffer + n) return true;
  }
}

}  // namespace

std::string LinuxPlatform::WindowsFolder() const {
  if (!options_.windows_folder.empty()) return options_.windows_folder;
  return WindowsFolderFromEnvironment();
}

// A window exists if something accepts the connection; the temporary descriptor closes as soon as
// the result is known.
bool LinuxPlatform::WindowExists(const std::string& title) const {
  return ConnectWindow(WindowsFolder(), title, kProbeTimeout).valid();
}

bool LinuxPlatform::SendWindowMessage(const std::string& title, int msg, long wparam, long lparam) {
  using Clock = std::chrono::steady_clock;
  // Connecting and sending use up the same budget as the answer: with a timeout of 5000 ms and
  // 1200 ms spent, AwaitAnswer gets 3800. With nothing left it returns false at once, although the
  // message has already gone out.
  auto start = Clock::now();
  UniqueFd fd = ConnectWindow(WindowsFolder(), title, options_.message_timeout);
  if (!fd.valid()) return false;
  if (!SendLine(fd.get(), FormatWindowMessage({msg, wparam, lparam}))) return false;
  auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  return AwaitAnswer(fd.get(), options_.message_timeout - spent);
}

// Returns once the socket has taken the line, so true does not mean that the window has handled
// the message.
bool LinuxPlatform::PostWindowMessage(const std::string& title, int msg, long wparam, long lparam) {
  UniqueFd fd = ConnectWindow(WindowsFolder(), title, kProbeTimeout);
  if (!fd.valid()) return false;
  return SendLine(fd.get(), FormatWindowMessage({msg, wparam, lparam}));
}

int LinuxPlatform::WindowOwnerProcess(const std::string& title) const {
  UniqueFd fd = ConnectWindow(WindowsFolder(), title, kProbeTimeout);
  if (!fd.valid()) return 0;
  struct ucred credentials = {};
  socklen_t length = sizeof credentials;
  // The kernel supplies the peer's pid, so the window need not answer; 0 stands for no window or
  // no credentials.
  if (::getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return 0;
  return credentials.pid;
}

bool LinuxPlatform::AnyWindowClassRuns(const std::vector<std::string>& window_classes) const {
  std::vector<std::string> processes;
  // Names from every matching entry are gathered first, so the process list is searched once, and
  // not at all when no class matches.
  for (const auto& [name, names] : options_.office_processes) {
    for (const std::string& window_class : window_classes) {
      if (textnum::EqualsNoCase(name, window_class))
        processes.insert(processes.end(), names.begin(), names.end());
    }
  }
  return !processes.empty() && !FindProcessesByName(processes).empty();
}

int LinuxPlatform::FindWindowClassProcess(const std::string& window_class) const {
  for (const auto& [name, processes] : options_.office_processes) {
    if (!textnum::EqualsNoCase(name, window_class)) continue;
    std::vector<int> pids = FindProcessesByName(processes);
    // The first matching entry decides, even when none of its processes runs. The lowest pid makes
    // the choice independent of list order: 812 and 340 give 340.
    return pids.empty() ? 0 : *std::min_element(pids.begin(), pids.end());
  }
  return 0;
}

}  // namespace pingfen::platform
