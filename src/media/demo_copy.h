// Fetching a demonstration from the server share into the local tree.
#pragma once

#include <cstdint>
#include <string>

#include "platform/status.h"

namespace pingfen::platform {
class Platform;
}
namespace pingfen::runtime {
class RunLog;
}

namespace pingfen::media {

// What a fetch needs: where the local tree and the share lie.
struct DemoCopyPlaces {
  // The program folder (native); the local tree lies in its parent.
  std::string program_folder;
  // Folder under which server shares appear: <share_root>/<server>/等级考试/...
  std::string share_root;
};

// Minimum free space, in KB, for a copy to be tried.
inline constexpr std::int32_t kDemoCopyMinFreeKb = 5120;

// Copies `file_name` of `relative_folder` (for example "MediaFile\1A\Word")
// from the server share into the local tree unless it is there already.
// The copy goes to a temporary name in the target folder and is renamed
// when complete, so an interrupted copy never passes for a demonstration.
// Fails when the share cannot be reached (EHOSTUNREACH), the file is not on
// it (ENOENT), the disk is (nearly) full (ENOSPC) or the copy fails (its
// errno, logged with the reason); the message is the text the examinee is
// shown.
platform::Status CopyDemoFile(platform::Platform& platform, runtime::RunLog& log,
                              const DemoCopyPlaces& places, const std::string& server,
                              const std::string& file_name, const std::string& relative_folder);

}  // namespace pingfen::media
