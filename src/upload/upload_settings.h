// The upload's limits from the settings.
#pragma once

#include "upload/http_client.h"

namespace pingfen {
class Settings;
}

namespace pingfen::upload {

// UploadConnectTimeoutSeconds, UploadTimeoutSeconds, UploadMaxReplyBytes.
HttpLimits HttpLimitsFrom(const Settings& settings);

}  // namespace pingfen::upload
