#include "media/demo_player_standby.h"

#include "media/demo_player_channel.h"

namespace pingfen::media {
namespace {

constexpr const char* kStandbyOption = "--standby";
// A request is a few kilobytes: a player that does not take it within this
// time is stuck, and the demonstration starts in a fresh player instead.
constexpr std::chrono::milliseconds kHandOverLimit{2000};

}  // namespace

DemoPlayerStandby::DemoPlayerStandby(platform::Platform& platform, std::string player_program)
    : platform_(platform), player_program_(std::move(player_program)) {}

DemoPlayerStandby::~DemoPlayerStandby() { Stop(); }

void DemoPlayerStandby::Start() {
  started_ = true;
  if (Waiting()) return;
  waiting_ = platform_.StartProcessWithInput(player_program_, {kStandbyOption});
}

void DemoPlayerStandby::Stop() {
  started_ = false;
  if (!waiting_) return;
  // Closing the channel is enough for the player; ending its group as well
  // makes sure nothing of it (the browser engine's helpers) outlives this.
  platform_.CloseProcessInput(waiting_);
  platform_.TerminateProcess(waiting_);
  waiting_ = {};
}

bool DemoPlayerStandby::Waiting() {
  if (!waiting_) return false;
  if (platform_.WaitProcess(waiting_, std::chrono::milliseconds(0)).result ==
      platform::WaitResult::kTimedOut)
    return true;
  waiting_ = {};  // it ended (and is reaped now)
  return false;
}

PlayerRunResult DemoPlayerStandby::Run(DemoMessageSink& sink, const DemoPlayerRequest& request) {
  const bool same_program =
      request.player_program.empty() || request.player_program == player_program_;
  if (!same_program || !Waiting()) return RunDemoPlayer(platform_, sink, request);
  const platform::ProcessHandle player = waiting_;
  waiting_ = {};
  if (!platform_.WriteProcessInput(player, EncodePlayerRequest(request), kHandOverLimit)) {
    platform_.CloseProcessInput(player);
    platform_.TerminateProcess(player);
    return RunDemoPlayer(platform_, sink, request);
  }
  const PlayerRunResult result = WaitForPlayer(platform_, sink, player, request.limit);
  if (started_) Start();
  return result;
}

}  // namespace pingfen::media
