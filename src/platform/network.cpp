#include "platform/network.h"

#include "textnum/textnum.h"

namespace pingfen::platform {

bool IsHttpUrl(const std::string& url) {
  const std::string head = textnum::ToLowerAscii(url.substr(0, 8));
  return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

}  // namespace pingfen::platform
