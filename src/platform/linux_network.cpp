// Network: the exchange goes to the transport the options name.
#include <cerrno>

#include "platform/linux_platform.h"

namespace pingfen::platform {

HttpResult LinuxPlatform::HttpExchange(const HttpRequest& request, const HttpLimits& limits) {
  if (!options_.network) {
    return Status::Failure(ENOTSUP, request.url, "本程序没有网络传输");
  }
  return options_.network->HttpExchange(request, limits);
}

}  // namespace pingfen::platform
