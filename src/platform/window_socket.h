// Top-level windows on Linux: a window titled T is a Unix-domain stream
// socket named after T in the windows folder. A message is one ASCII line
// "msg wparam lparam\n" on a fresh connection; the window answers "ok\n"
// once it has handled the message, then closes. A connection that writes
// nothing is a probe (does the window exist, who owns it).
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/linux_util.h"

namespace pingfen::platform {

struct WindowMessage {
  int msg = 0;
  long wparam = 0;
  long lparam = 0;
  friend bool operator==(const WindowMessage&, const WindowMessage&) = default;
};

// $PINGFEN_WINDOWS, else $XDG_RUNTIME_DIR/pingfen-windows, else
// /tmp/pingfen-windows-<uid>.
std::string WindowsFolderFromEnvironment();

// True when `folder` may hold our windows and clipboard: a real folder (no
// link) owned by this user, or one that nobody else can write to. A folder
// another user planted (for instance the /tmp fallback) could let that user
// pose as the exam shell or read the score line, so it is refused.
bool WindowsFolderTrusted(const std::string& folder);

// File name of the socket of a window title: '%', '/' and NUL are
// percent-encoded, as are the dots of "." and "..". Empty for an empty title.
std::string WindowSocketName(const std::string& title);

// The ASCII line of a message, with its newline.
std::string FormatWindowMessage(const WindowMessage& message);
// Parses a line (newline already removed); nullopt when malformed.
std::optional<WindowMessage> ParseWindowMessage(const std::string& line);

// A socket address for folder/name. Paths longer than sun_path go through
// /proc/self/fd/N/name, with `folder_fd` holding the folder open meanwhile.
struct WindowAddress {
  sockaddr_un address{};
  socklen_t length = 0;
  UniqueFd folder_fd;
};
bool MakeWindowAddress(const std::string& folder, const std::string& name, WindowAddress& out);

// Connects to the window `title` in `folder`; an invalid fd when no window
// listens. The connect itself is bounded by `timeout`.
UniqueFd ConnectWindow(const std::string& folder, const std::string& title,
                       std::chrono::milliseconds timeout);

}  // namespace pingfen::platform
