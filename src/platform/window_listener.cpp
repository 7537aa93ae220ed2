/*
 * Claims a window title as a Unix stream socket and answers one message line per connection. Open
 * binds the name; then either ServeFor runs the Serve loop on the caller's thread, or Start runs
 * it on a thread of its own until Stop writes to a wake pipe. The two exclude each other by
 * checking thread_, because the loop uses clients_ without a lock. Close ends the thread before it
 * drops the sockets, and removes the socket file only while it is still the one Open created.
 */
#include "platform/window_listener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <vector>

namespace pingfen::platform {

namespace {

using Clock = std::chrono::steady_clock;

// A client that connected but sends no full line in this time is dropped,
// so one stuck peer cannot keep the window from others for long.
constexpr std::chrono::milliseconds kClientTimeout{10000};
constexpr std::size_t kMaxLine = 256;

// The address may hold an open folder descriptor that its path runs through, so it has to live
// until bind has returned.
bool BindAt(int fd, const std::string& folder, const std::string& name) {
  WindowAddress address;
  if (!MakeWindowAddress(folder, name, address)) return false;
  return ::bind(fd, reinterpret_cast<const sockaddr*>(&address.address), address.length) == 0;
}

}  // namespace

WindowListener::~WindowListener() { Close(); }

// Members are set only after listen has succeeded, and Close runs first, so a failed call leaves
// the listener closed, even if it was open before.
bool WindowListener::Open(const std::string& title, const std::string& folder) {
  Close();
  std::string name = WindowSocketName(title);
  if (name.empty()) return false;
  std::string where = folder.empty() ? WindowsFolderFromEnvironment() : folder;
  struct stat st;
  if (::stat(where.c_str(), &st) != 0) {
    std::error_code error;
    std::filesystem::create_directories(where, error);
    if (error) return false;
    ::chmod(where.c_str(), 0700);  // other users must not pose as our windows
  }
  if (!WindowsFolderTrusted(where)) return false;

  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd.valid()) return false;
  std::string path = where + "/" + name;
  if (!BindAt(fd.get(), where, name)) {
    if (errno != EADDRINUSE) return false;
    // Something has the name: a live window keeps it, a stale socket goes.
    if (ConnectWindow(where, title, std::chrono::milliseconds(1000)).valid()) return false;
    // Only a socket may be unlinked; a regular file or a link with this name is left alone and
    // Open fails.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
    ::unlink(path.c_str());
    if (!BindAt(fd.get(), where, name)) return false;
  }
  if (::listen(fd.get(), 64) != 0 || ::lstat(path.c_str(), &st) != 0) {
    ::unlink(path.c_str());
    return false;
  }
  listen_fd_ = std::move(fd);
  folder_ = where;
  socket_name_ = name;
  socket_path_ = path;
  // Device and inode together identify this very file, which lets Close notice that another
  // listener has since taken the path.
  socket_dev_ = st.st_dev;
  socket_ino_ = st.st_ino;
  return true;
}

// Returns 0 at once when not open or when the background thread is serving. A zero timeout also
// serves nothing, since the deadline has passed before the first poll.
int WindowListener::ServeFor(std::chrono::milliseconds timeout, const Handler& handler) {
  if (!IsOpen() || thread_.joinable()) return 0;
  return Serve(Clock::now() + timeout, -1, handler);
}

bool WindowListener::Start(Handler handler) {
  if (!IsOpen() || thread_.joinable()) return false;
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
  wake_read_.Reset(pipe_fds[0]);
  wake_write_.Reset(pipe_fds[1]);
  thread_ = std::thread([this, handler = std::move(handler)] {
    // The largest time point means no deadline, so only the wake pipe or a failing poll ends this
    // loop.
    Serve(Clock::time_point::max(), wake_read_.get(), handler);
  });
  return true;
}

void WindowListener::Stop() {
  if (!thread_.joinable()) return;
  char byte = 1;
  (void)!::write(wake_write_.get(), &byte, 1);
  // Waits for a handler that is still running, so Stop must not be called from the handler. The
  // pipe ends are closed only afterwards because the thread polls one of them.
  thread_.join();
  wake_read_.Reset();
  wake_write_.Reset();
}

void WindowListener::Close() {
  Stop();
  if (!listen_fd_.valid()) return;
  listen_fd_.Reset();
  clients_.clear();
  // Remove the socket file only if it is still ours (not a successor's).
  struct stat st;
  if (::lstat(socket_path_.c_str(), &st) == 0 && st.st_dev == socket_dev_ &&
      st.st_ino == socket_ino_) {
    ::unlink(socket_path_.c_str());
  }
  socket_path_.clear();
}

int WindowListener::Serve(Clock::time_point deadline, int wake_fd, const Handler& handler) {
  // Connections still open when one ServeFor ends carry over to the next.
  std::vector<Client>& clients = clients_;
  int handled = 0;
  for (;;) {
    auto now = Clock::now();
    if (now >= deadline) break;
    Clock::time_point next = deadline;
    // Wakes for the earliest client deadline too, so a silent client is dropped even when no other
    // traffic arrives.
    for (const Client& client : clients) next = std::min(next, client.deadline);
    long long wait_ms = -1;
    if (next != Clock::time_point::max()) {
      // The cast cuts off fractions: 0.4 ms would become 0 and make the loop spin until the
      // deadline. Adding one waits slightly too long instead.
      wait_ms = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1;
      // A deadline that has just passed may give a negative number, which poll would take as
      // waiting forever; the upper bound keeps the value within an int.
      wait_ms = std::clamp<long long>(wait_ms, 0, INT_MAX);
    }

    std::vector<pollfd> items;
    items.push_back({listen_fd_.get(), POLLIN, 0});
    items.push_back({wake_fd, POLLIN, 0});  // ignored by poll when -1
    for (const Client& client : clients) items.push_back({client.fd.get(), POLLIN, 0});
    int ready = ::poll(items.data(), items.size(), static_cast<int>(wait_ms));
    if (ready < 0 && errno != EINTR) break;
    if (ready < 0) continue;
    if (items[1].revents != 0) break;

    // Read what the clients sent; answer complete lines.
    now = Clock::now();
    // items[i + 2] belongs to clients[i] only while the vector is unchanged. That is why finished
    // clients are merely reset here, erased after the loop, and new ones accepted last.
    for (std::size_t i = 0; i < clients.size(); ++i) {
      Client& client = clients[i];
      bool done = false;
      if (items[i + 2].revents != 0) {
        char buffer[kMaxLine];
        ssize_t n = ::recv(client.fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
          done = true;  // a probe, or a peer that gave up
        } else {
          client.buffer.append(buffer, static_cast<std::size_t>(n));
          auto newline = client.buffer.find('\n');
          if (newline != std::string::npos) {
            // One message per connection: whatever follows the newline is discarded. A malformed
            // line closes the connection without an "ok".
            done = true;
            if (auto message = ParseWindowMessage(client.buffer.substr(0, newline))) {
              if (handler) handler(*message);
              ++handled;
              ::send(client.fd.get(), "ok\n", 3, MSG_NOSIGNAL | MSG_DONTWAIT);
            }
          } else if (client.buffer.size() > kMaxLine) {
            done = true;
          }
        }
      }
      // The deadline runs from the accept and is not extended by partial data, so a slow trickle
      // of bytes cannot hold a place.
      if (done || now >= client.deadline) client.fd.Reset();
    }
    std::erase_if(clients, [](const Client& client) { return !client.fd.valid(); });

    if (items[0].revents != 0) {
      for (;;) {
        int fd = ::accept4(listen_fd_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        // The listening socket is non-blocking, so an empty queue ends the loop instead of
        // blocking it.
        if (fd < 0) break;
        clients.push_back(Client{UniqueFd(fd), {}, Clock::now() + kClientTimeout});
      }
    }
  }
  return handled;
}

}  // namespace pingfen::platform
