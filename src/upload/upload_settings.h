// The upload's limits from the settings.
#pragma once

#include "platform/network.h"

namespace pingfen::runtime {
class Settings;
}

namespace pingfen::upload {

// UploadConnectTimeoutSeconds, UploadTimeoutSeconds, UploadMaxReplyBytes;
// `idle` runs while a transfer waits.
platform::HttpLimits HttpLimitsFrom(const runtime::Settings& settings,
                                    std::function<void()> idle = {});

}  // namespace pingfen::upload
