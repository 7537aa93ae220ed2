// HTTP(S) exchanges with a service (the score upload's SOAP calls).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/status_or.h"

namespace pingfen::platform {

struct HttpLimits {
  long connect_timeout_ms = 10000;
  long total_timeout_ms = 30000;
  std::size_t max_reply_bytes = 1 << 20;
  // Called every few tens of milliseconds while a transfer runs, so that a
  // window can repaint during the wait.
  std::function<void()> idle;
};

struct HttpRequest {
  std::string url;
  std::optional<std::string> post_body;  // nullopt: a GET
  std::vector<std::string> headers;      // "Name: value"
};

// An HTTP answer (any status).
struct HttpAnswer {
  long status = 0;   // HTTP status code
  std::string body;  // reply body
};

// The answer, or why none arrived: the errno nearest to the transport's
// reason (ETIMEDOUT, ECONNREFUSED, EFBIG for a reply over the limit, EPERM
// for a refused redirect, ...) with the address, its text as the message.
using HttpResult = StatusOr<HttpAnswer>;

class Network {
 public:
  virtual ~Network() = default;

  // One exchange, bounded by `limits` (connection and total time, the
  // largest reply accepted). Only http and https addresses are accepted;
  // certificates are verified against the system's store. A redirect is
  // followed only to the same scheme, host and port (a few times at most),
  // and never for a POST unless the server asks to repeat the POST (307,
  // 308). A failure, with the reason, when no answer arrived.
  virtual HttpResult HttpExchange(const HttpRequest& request, const HttpLimits& limits) = 0;
};

// True for an http:// or https:// address (letter case ignored).
bool IsHttpUrl(const std::string& url);

}  // namespace pingfen::platform
