// The upload's limits from the settings.
#pragma once

#include "upload/http_client.h"

namespace pingfen {
class Settings;
}

namespace pingfen::upload {

// UploadConnectTimeoutSeconds, UploadTimeoutSeconds, UploadMaxReplyBytes;
// `idle` runs while a transfer waits.
HttpLimits HttpLimitsFrom(const Settings& settings, std::function<void()> idle = {});

}  // namespace pingfen::upload
