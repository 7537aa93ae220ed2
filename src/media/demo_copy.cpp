#include "media/demo_copy.h"

#include <cctype>
#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

#include "media/demo_messages.h"
#include "media/demo_paths.h"
#include "media/free_space.h"
#include "platform/platform.h"
#include "runtime/run_log.h"
#include "textnum/textnum.h"

namespace pingfen::media {
namespace {

constexpr const char* kShareName = "等级考试";
constexpr std::string_view kPartSuffix = ".part";
// The platform's copy writes "." + target + ".tmpXXXXXX" beside its target.
constexpr std::string_view kCopyTempInfix = ".tmp";
constexpr std::size_t kCopyTempRandom = 6;

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// "." + <demonstration file> + ".part", the fetch's partial name.
bool IsPartialName(std::string_view name) {
  if (name.size() < 2 || name[0] != '.' || !EndsWith(name, kPartSuffix)) return false;
  const std::string_view file = name.substr(1, name.size() - 1 - kPartSuffix.size());
  const std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  for (const std::string& candidate : DemoFileNames(file.substr(0, dot))) {
    if (textnum::EqualsNoCase(candidate, file)) return true;
  }
  return false;
}

// What a fetch killed half-way leaves in the target folder: its partial
// file, or the platform copy's temporary of that partial file
// ("." + partial + ".tmpXXXXXX").
bool IsLeftByInterruptedFetch(std::string_view name) {
  if (IsPartialName(name)) return true;
  const std::size_t tail = kCopyTempInfix.size() + kCopyTempRandom;
  if (name.size() <= tail + 1 || name[0] != '.') return false;
  const std::string_view infix = name.substr(name.size() - tail, kCopyTempInfix.size());
  if (infix != kCopyTempInfix) return false;
  for (char c : name.substr(name.size() - kCopyTempRandom)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return IsPartialName(name.substr(1, name.size() - 1 - tail));
}

}  // namespace

platform::Status CopyDemoFile(platform::Platform& platform, runtime::RunLog& log,
                              const DemoCopyPlaces& places, const std::string& server,
                              const std::string& file_name, const std::string& relative_folder) {
  const std::vector<std::string> folder_names = platform::SplitRelativeFolder(relative_folder);
  std::vector<std::string> file_names = folder_names;
  file_names.push_back(file_name);
  const std::string local_root = DemoLocalRoot(places.program_folder);

  // 1. Present locally already: never copied again.
  if (FindPathNoCase(platform, local_root, file_names)) return {};

  // 2. The source on the share. A share that cannot be reached is told
  // apart from a demonstration that is not on it.
  const std::optional<std::string> share =
      FindPathNoCase(platform, places.share_root, {server, kShareName});
  if (!share) {
    return platform::Status::Failure(EHOSTUNREACH, places.share_root + "/" + server,
                                     demo_text::kShareUnreachable);
  }
  const std::optional<std::string> source = FindPathNoCase(platform, *share, file_names);
  if (!source || !platform.FileExists(*source)) {
    return platform::Status::Failure(ENOENT, *share + "/" + relative_folder + "/" + file_name,
                                     demo_text::kNoDemo);
  }

  // 3. Room for it on the program folder's file system.
  const std::int32_t free_kb = FreeSpaceKb(platform, places.program_folder);
  if (free_kb != -1 && free_kb <= kDemoCopyMinFreeKb) {
    return platform::Status::Failure(ENOSPC, places.program_folder, demo_text::kDiskFull);
  }

  // 4. Copy to a temporary name beside the target, then rename.
  const std::optional<std::string> target_folder =
      FindPathNoCase(platform, local_root, folder_names);
  std::string failure;
  platform::Status why;
  if (!target_folder) {
    failure = "目标目录不存在";
    why = platform::Status::Failure(ENOENT, local_root + "/" + relative_folder);
  } else {
    const std::string target = *target_folder + "/" + file_name;
    const std::string partial = *target_folder + "/." + file_name + std::string(kPartSuffix);
    // What fetches killed half-way left here (each of them up to a whole
    // movie). One run at a time holds the program folder, so no other
    // fetch into this tree is under way.
    // Ignoring errors on purpose: what stays is tried again by the next fetch.
    (void)platform.RemoveFilesInFolder(*target_folder, [](const platform::FolderFile& file) {
      return IsLeftByInterruptedFetch(file.name);
    });
    if (const platform::Status copied = platform.CopyFile(*source, partial, true); !copied) {
      failure = platform::WithReason("复制" + *source + "失败", copied);
      why = copied;
    } else if (const platform::Status moved = platform.MoveFile(partial, target);
               !moved && !platform.FileExists(target)) {
      failure = platform::WithReason("改名为" + target + "失败", moved);
      why = moved;
    }
    // Ignoring errors on purpose: gone after a rename; what stays is removed
    // by the next fetch into this folder.
    (void)platform.RemoveFile(partial);
  }
  if (failure.empty()) return {};
  log.WriteScoreLog(demo_text::kLogCode, std::string(demo_text::kLogCopy) + failure);
  return platform::Status::Failure(why.error_number(), why.path(), demo_text::kCopyFailed);
}

}  // namespace pingfen::media
