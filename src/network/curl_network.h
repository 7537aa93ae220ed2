// The network role over libcurl. A library of its own, linked only by the
// programs that upload (the window program), so that the platform library,
// and with it every silent run, maps no libcurl and none of the TLS and
// protocol libraries it brings.
#pragma once

#include <string>
#include <vector>

#include "platform/network.h"

namespace pingfen::network {

// Keeps Network's contract with libcurl: certificates verified against the
// system's store, connection and total time-outs and the reply size bounded
// by the limits, redirects checked here (libcurl never follows one itself).
class CurlNetwork : public platform::Network {
 public:
  platform::HttpResult HttpExchange(const platform::HttpRequest& request,
                                    const platform::HttpLimits& limits) override;

 private:
  // One request; `redirect` receives the address a 3xx reply points to.
  platform::HttpResult Transfer(const std::string& url, const platform::HttpRequest& request,
                                const platform::HttpLimits& limits, std::string& redirect) const;
};

}  // namespace pingfen::network
