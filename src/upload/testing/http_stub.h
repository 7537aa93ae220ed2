// A scripted HTTP server on 127.0.0.1 for the upload client's tests: each
// request is answered by a callback with raw response bytes, or held open
// without an answer. Runs on its own thread until destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pingfen::upload::testing {

// Filled by ReadRequest. `headers` starts with the request line, ends before the blank line and
// keeps the client's letter case. If the blank line never arrives, `headers` and `body` stay empty
// and the other two come from what was received.
struct StubRequest {
  std::string method;
  std::string path;
  std::string headers;
  std::string body;
};

struct StubResponse {
  std::string raw;    // full response bytes
  bool hang = false;  // accept, read, never answer
};

// A complete HTTP/1.1 response with the given status and body.
inline StubResponse HttpReply(int status, const std::string& body,
                              const std::string& content_type = "text/xml; charset=utf-8",
                              const std::string& extra_headers = "") {
  // `extra_headers` goes in directly before the blank line, so each header in it must bring its
  // own \r\n. Content-Length counts bytes, not characters, which matters for UTF-8 bodies.
  return {"HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + content_type +
              "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
              extra_headers + "\r\n" + body,
          false};
}

// One thread accepts, reads and answers connections in turn, so a slow handler delays the next
// client. The handler runs on that thread: data it shares with the test needs its own
// synchronisation.
class HttpStub {
 public:
  using Handler = std::function<StubResponse(const StubRequest&)>;

  explicit HttpStub(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    // The port was left at 0, so bind picked a free one; getsockname reads it back for Url(). The
    // thread starts after that, with the socket already listening and `port_` settled.
    socklen_t size = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // The join has to come first: `held_` has no lock and belongs to the server thread while it
  // runs. Closing the held sockets is what finally ends the hung exchanges for their clients.
  ~HttpStub() {
    stop_ = true;
    thread_.join();
    for (int fd : held_) ::close(fd);
    ::close(listener_);
  }
  HttpStub(const HttpStub&) = delete;
  HttpStub& operator=(const HttpStub&) = delete;

  std::string Url(const std::string& path = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::vector<StubRequest> Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      // The 50 ms limit lets the loop look at `stop_` again when no client connects; a blocking
      // accept would stall the destructor's join.
      if (::poll(&p, 1, 50) <= 0) continue;
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      StubRequest request = ReadRequest(fd);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before the handler runs, so a client that has its answer will find its request
        // in Requests().
        requests_.push_back(request);
      }
      StubResponse response = handler_(request);
      if (response.hang) {
        held_.push_back(fd);
        continue;
      }
      std::size_t sent = 0;
      while (sent < response.raw.size()) {
        // send may take part of the data, hence the loop. MSG_NOSIGNAL turns a client that hung up
        // into an error return instead of a SIGPIPE that would end the test process.
        ssize_t n =
            ::send(fd, response.raw.data() + sent, response.raw.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      ::close(fd);
    }
  }

  StubRequest ReadRequest(int fd) {
    std::string data;
    char buffer[4096];
    std::size_t header_end = std::string::npos;
    std::size_t wanted = 0;
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) break;
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      data.append(buffer, static_cast<std::size_t>(n));
      if (header_end == std::string::npos) {
        // Searches all the data so far, since the blank line may be split between two reads.
        header_end = data.find("\r\n\r\n");
        if (header_end == std::string::npos) continue;
        std::string lower = data.substr(0, header_end);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::size_t at = lower.find("content-length:");
        // 15 is the length of "content-length:"; stoul skips the space after it and stops at the
        // line end.
        if (at != std::string::npos) wanted = std::stoul(lower.substr(at + 15));
      }
      // With a 100-byte head and Content-Length 20, reading ends at 100 + 4 + 20 = 124 bytes.
      // Without the header `wanted` stays 0 and the blank line ends the request.
      if (data.size() >= header_end + 4 + wanted) break;
    }
    StubRequest request;
    std::size_t line_end = data.find("\r\n");
    std::string line = data.substr(0, line_end);
    std::size_t space = line.find(' ');
    request.method = line.substr(0, space);
    request.path = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
    if (header_end != std::string::npos) {
      request.headers = data.substr(0, header_end);
      request.body = data.substr(header_end + 4);
    }
    return request;
  }

  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<int> held_;
  mutable std::mutex mutex_;
  std::vector<StubRequest> requests_;
};

}  // namespace pingfen::upload::testing
