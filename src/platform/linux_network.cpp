// Network: the exchange goes to the transport the options name.
#include "platform/linux_platform.h"

namespace pingfen::platform {

HttpResult LinuxPlatform::HttpExchange(const HttpRequest& request, const HttpLimits& limits) {
  if (!options_.network) {
    HttpResult result;
    result.error = "本程序没有网络传输";
    return result;
  }
  return options_.network->HttpExchange(request, limits);
}

}  // namespace pingfen::platform
