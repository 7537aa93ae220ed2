/*
 * Runs the player as a separate process and blocks until it is gone, while the calling window
 * stays alive. RunDemoPlayer turns the request into command line options, puts the question text
 * in a temporary file and starts the program. WaitForPlayer then alternates short waits with turns
 * of the window's message loop; it takes any started process, so DemoPlayerStandby uses it as
 * well.
 */
#include "media/demo_player_launch.h"

#include <unistd.h>

#include <atomic>
#include <vector>

#include "media/demo_message_sink.h"
#include "platform/platform.h"

namespace pingfen::media {
namespace {

// Also bounds how long the window goes without a turn of its message loop while the player is
// open.
constexpr std::chrono::milliseconds kWaitStep{100};

// The process id separates programs running at once, the counter separates calls within one:
// process 412 gets ...-412-0.rtf, then ...-412-1.rtf.
std::string TitleFilePath(platform::Platform& platform) {
  static std::atomic<unsigned> counter{0};
  return platform.TempFolder() + "/pingfen-demo-title-" + std::to_string(::getpid()) + "-" +
         std::to_string(counter++) + ".rtf";
}

}  // namespace

PlayerRunResult RunDemoPlayer(platform::Platform& platform, DemoMessageSink& sink,
                              const DemoPlayerRequest& request) {
  std::vector<std::string> args = {request.movie};
  std::string title_file;
  if (!request.title_rtf.empty()) {
    title_file = TitleFilePath(platform);
    // A title that cannot be written does not stop the demonstration; the player starts without
    // the option.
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

  const platform::ProcessHandle player = platform.StartProcess(request.player_program, args, false);
  const PlayerRunResult result =
      player ? WaitForPlayer(platform, sink, player, request.limit) : PlayerRunResult::kNotStarted;
  // Ignoring errors on purpose: a title file in the temporary folder that
  // stays costs a few bytes; its name is never used again.
  if (!title_file.empty()) (void)platform.RemoveFile(title_file);
  return result;
}

PlayerRunResult WaitForPlayer(platform::Platform& platform, DemoMessageSink& sink,
                              platform::ProcessHandle player, std::chrono::milliseconds limit) {
  const std::int64_t deadline = platform.MonotonicMs() + limit.count();
  for (;;) {
    const platform::WaitOutcome outcome = platform.WaitProcess(player, kWaitStep);
    // Checked before the deadline, so a player that closes during the last step still counts as
    // kClosed. Its exit status is not looked at.
    if (outcome.result != platform::WaitResult::kTimedOut) return PlayerRunResult::kClosed;
    if (platform.MonotonicMs() >= deadline) {
      platform.TerminateProcess(player);
      return PlayerRunResult::kEnded;
    }
    sink.YieldToMessages();
  }
}

}  // namespace pingfen::media
