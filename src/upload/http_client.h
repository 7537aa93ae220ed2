// HTTP(S) exchanges of the upload client, over libcurl. Certificates are
// verified against the system's store; connection and total time-outs and
// the largest accepted reply are bounded; a redirect is followed only to
// the same scheme, host and port (a few times at most), and never for a
// POST unless the server asks to repeat the POST (307, 308).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace pingfen::upload {

struct HttpLimits {
  long connect_timeout_ms = 10000;
  long total_timeout_ms = 30000;
  std::size_t max_reply_bytes = 1 << 20;
  // Called every few tens of milliseconds while a transfer runs, so that a
  // window can repaint during the wait.
  std::function<void()> idle;
};

struct HttpResult {
  bool ok = false;    // an HTTP answer arrived (any status)
  long status = 0;    // HTTP status code
  std::string body;   // reply body
  std::string error;  // why no answer arrived
};

class HttpClient {
 public:
  explicit HttpClient(HttpLimits limits) : limits_(limits) {}

  HttpResult Get(const std::string& url) const;
  HttpResult Post(const std::string& url, const std::string& body,
                  const std::vector<std::string>& headers) const;

 private:
  // The exchange with its redirects.
  HttpResult Exchange(const std::string& url, const std::string* post_body,
                      const std::vector<std::string>& headers) const;
  // One request; `redirect` receives the address a 3xx reply points to.
  HttpResult Transfer(const std::string& url, const std::string* post_body,
                      const std::vector<std::string>& headers, std::string& redirect) const;
  HttpLimits limits_;
};

// True for an http:// or https:// address (letter case ignored).
bool IsHttpUrl(const std::string& url);

}  // namespace pingfen::upload
