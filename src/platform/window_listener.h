// WindowListener: makes this process a top-level window that other
// processes find with WindowExists and reach with SendWindowMessage /
// PostWindowMessage (see window_socket.h for the wire form).
//
//   WindowListener window;
//   if (!window.Open("KRScore")) ...;          // binds $PINGFEN_WINDOWS/KRScore
//   window.Start([](const WindowMessage& m) {  // served on its own thread
//     std::cout << m.msg << "\n";
//   });
//   ...
//   window.Stop();                             // or let the destructor do it
//
// A program with its own loop calls ServeFor(timeout, handler) instead of
// Start. Every message is answered "ok\n" after the handler returned, so a
// SendWindowMessage caller waits exactly as long as the handler runs.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux_util.h"
#include "platform/window_socket.h"

namespace pingfen::platform {

class WindowListener {
 public:
  using Handler = std::function<void(const WindowMessage&)>;

  WindowListener() = default;
  ~WindowListener();
  WindowListener(const WindowListener&) = delete;
  WindowListener& operator=(const WindowListener&) = delete;

  // Binds the window socket for `title` in `folder` (empty: the folder of
  // WindowsFolderFromEnvironment(), created with mode 0700 when missing).
  // A socket file left behind by a dead window is replaced; false when a
  // live window already has the title or binding fails.
  bool Open(const std::string& title, const std::string& folder = {});
  bool IsOpen() const { return listen_fd_.valid(); }
  const std::string& SocketPath() const { return socket_path_; }

  // Serves connections on this thread for `timeout`; returns the number of
  // messages handled.
  int ServeFor(std::chrono::milliseconds timeout, const Handler& handler);

  // Serves on a background thread until Stop() (the handler runs there).
  bool Start(Handler handler);
  void Stop();

  // Stops, closes the socket and removes its file.
  void Close();

 private:
  // Serves until the deadline or until `wake_fd` becomes readable.
  int Serve(std::chrono::steady_clock::time_point deadline, int wake_fd, const Handler& handler);

  struct Client {
    UniqueFd fd;
    std::string buffer;  // what arrived of the message line
    std::chrono::steady_clock::time_point deadline;
  };

  UniqueFd listen_fd_;
  std::vector<Client> clients_;  // touched only by the serving thread
  std::string folder_;
  std::string socket_path_;
  std::string socket_name_;
  dev_t socket_dev_ = 0;
  ino_t socket_ino_ = 0;
  std::thread thread_;
  UniqueFd wake_read_, wake_write_;
};

}  // namespace pingfen::platform
