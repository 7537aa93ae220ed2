/*
 * Holds the rules that listener and sender must agree on: the folder of the sockets, the file name
 * for a title, the text form of a message and the socket address. Both ends build names with
 * WindowSocketName and addresses with MakeWindowAddress, so a title leads both to the same file. A
 * change to either rule has to reach both ends together, or they no longer find each other.
 */
#include "platform/window_socket.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace pingfen::platform {

// An empty variable counts as unset, and XDG_RUNTIME_DIR is used only when absolute. The fallback
// carries the user id so that users sharing /tmp get different folders.
std::string WindowsFolderFromEnvironment() {
  const char* folder = ::getenv("PINGFEN_WINDOWS");
  if (folder != nullptr && *folder != '\0') return folder;
  const char* runtime = ::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime == '/') return std::string(runtime) + "/pingfen-windows";
  return "/tmp/pingfen-windows-" + std::to_string(::getuid());
}

bool WindowsFolderTrusted(const std::string& folder) {
  struct stat st;
  // lstat does not follow links, so a link to a folder is refused as well.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return st.st_uid == ::getuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string WindowSocketName(const std::string& title) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  bool dots_only = title == "." || title == "..";
  std::string name;
  for (unsigned char c : title) {
    // Escaping '%' itself keeps names distinct: "a/b" becomes "a%2Fb", while the title "a%2Fb"
    // becomes "a%252Fb". Dots matter only when the title is "." or "..", which would name a
    // folder.
    if (c == '%' || c == '/' || c == '\0' || (dots_only && c == '.')) {
      name += '%';
      name += kHex[c >> 4];
      name += kHex[c & 15];
    } else {
      name += static_cast<char>(c);
    }
  }
  return name;
}

std::string FormatWindowMessage(const WindowMessage& message) {
  return std::to_string(message.msg) + " " + std::to_string(message.wparam) + " " +
         std::to_string(message.lparam) + "\n";
}

std::optional<WindowMessage> ParseWindowMessage(const std::string& line) {
  std::string text = line;
  if (!text.empty() && text.back() == '\r') text.pop_back();
  long values[3];
  const char* cursor = text.c_str();
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (*cursor != ' ') return std::nullopt;
      while (*cursor == ' ') ++cursor;
    }
    // strtol would skip leading spaces by itself, so they are rejected here; this is what refuses
    // " 1 2 3".
    if (*cursor == '\0' || *cursor == ' ') return std::nullopt;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    values[i] = std::strtol(cursor, &end, 10);
    if (errno != 0 || end == cursor) return std::nullopt;
    cursor = end;
  }
  if (*cursor != '\0' || values[0] < INT_MIN || values[0] > INT_MAX) return std::nullopt;
  return WindowMessage{static_cast<int>(values[0]), values[1], values[2]};
}

bool MakeWindowAddress(const std::string& folder, const std::string& name, WindowAddress& out) {
  if (name.empty()) return false;
  out.address = {};
  out.address.sun_family = AF_UNIX;
  std::string path = folder + "/" + name;
  // Equal is already too long, since the terminating null needs a byte.
  if (path.size() >= sizeof out.address.sun_path) {
    out.folder_fd.Reset(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!out.folder_fd.valid()) return false;
    // The short path, such as /proc/self/fd/7/KRScore, works only while folder_fd is open, so the
    // caller must keep the address alive until bind or connect is done.
    path = "/proc/self/fd/" + std::to_string(out.folder_fd.get()) + "/" + name;
    if (path.size() >= sizeof out.address.sun_path) return false;
  }
  std::memcpy(out.address.sun_path, path.c_str(), path.size() + 1);
  out.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  return true;
}

UniqueFd ConnectWindow(const std::string& folder, const std::string& title,
                       std::chrono::milliseconds timeout) {
  WindowAddress address;
  if (!WindowsFolderTrusted(folder)) return UniqueFd();
  if (!MakeWindowAddress(folder, WindowSocketName(title), address)) return UniqueFd();
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return UniqueFd();
  // A full backlog makes connect wait; the send time-out bounds that wait.
  if (timeout.count() > 0) {
    struct timeval tv;
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    // 1500 ms splits into 1 second and 500000 microseconds.
    tv.tv_usec = static_cast<suseconds_t>(timeout.count() % 1000 * 1000);
    ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  }
  int result;
  do {
    result =
        ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address.address), address.length);
  } while (result != 0 && errno == EINTR);
  // A socket file that nobody listens on also ends here, since connect is refused.
  if (result != 0) return UniqueFd();
  return fd;
}

}  // namespace pingfen::platform
