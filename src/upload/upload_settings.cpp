/*
 * Converts the upload settings into transfer limits. Floors apply before seconds become
 * milliseconds, so a time-out setting of 0 or -5 gives 1000 ms, and a reply limit below 1024 bytes
 * becomes 1024.
 */
#include "upload/upload_settings.h"

#include <algorithm>
#include <utility>

#include "runtime/settings.h"

namespace pingfen::upload {

platform::HttpLimits HttpLimitsFrom(const runtime::Settings& settings, std::function<void()> idle) {
  platform::HttpLimits limits;
  limits.idle = std::move(idle);
  limits.connect_timeout_ms =
      std::max(1L, settings.GetInt(runtime::key::kUploadConnectTimeoutSeconds)) * 1000;
  limits.total_timeout_ms =
      std::max(1L, settings.GetInt(runtime::key::kUploadTimeoutSeconds)) * 1000;
  limits.max_reply_bytes = static_cast<std::size_t>(
      std::max(1024L, settings.GetInt(runtime::key::kUploadMaxReplyBytes)));
  return limits;
}

}  // namespace pingfen::upload
