#include "media/demo_player_launch.h"

#include <unistd.h>

#include <atomic>
#include <vector>

#include "media/demo_message_sink.h"
#include "platform/platform.h"

namespace pingfen {
namespace {

constexpr std::chrono::milliseconds kWaitStep{100};

std::string TitleFilePath(Platform& platform) {
  static std::atomic<unsigned> counter{0};
  return platform.TempFolder() + "/pingfen-demo-title-" + std::to_string(::getpid()) + "-" +
         std::to_string(counter++) + ".rtf";
}

}  // namespace

PlayerRunResult RunDemoPlayer(Platform& platform, DemoMessageSink& sink,
                              const DemoPlayerRequest& request) {
  std::vector<std::string> args = {request.movie};
  std::string title_file;
  if (!request.title_rtf.empty()) {
    title_file = TitleFilePath(platform);
    if (platform.WriteFile(title_file, request.title_rtf)) {
      args.insert(args.end(), {"--title-file", title_file});
    } else {
      title_file.clear();
    }
  }
  if (!request.examinee_folder.empty())
    args.insert(args.end(), {"--examinee-folder", request.examinee_folder});
  if (request.max_bytes > 0)
    args.insert(args.end(), {"--max-bytes", std::to_string(request.max_bytes)});
  if (!request.code_page.empty()) args.insert(args.end(), {"--code-page", request.code_page});

  PlayerRunResult result = PlayerRunResult::kClosed;
  const ProcessHandle player = platform.StartProcess(request.player_program, args, false);
  if (!player) {
    result = PlayerRunResult::kNotStarted;
  } else {
    const std::int64_t deadline = platform.MonotonicMs() + request.limit.count();
    for (;;) {
      const WaitOutcome outcome = platform.WaitProcess(player, kWaitStep);
      if (outcome.result != WaitResult::kTimedOut) break;
      if (platform.MonotonicMs() >= deadline) {
        platform.TerminateProcess(player);
        result = PlayerRunResult::kEnded;
        break;
      }
      sink.YieldToMessages();
    }
  }
  if (!title_file.empty()) platform.RemoveFile(title_file);
  return result;
}

}  // namespace pingfen
