/*
 * Finds a multimedia piece by name below the program folder, starts the configured runtime on it
 * and waits for it to close or run out of time. RunMediaExplanation checks the name, the piece and
 * the runtime in that order, and each failed check returns its own result before there is anything
 * to wait for. The helpers above it depend on their arguments alone, so command and time-out can
 * be worked out without starting a process.
 */
#include "media/media_runner.h"

#include <optional>

#include "media/demo_message_sink.h"
#include "media/demo_paths.h"
#include "media/screen_saver.h"
#include "platform/platform.h"
#include "runtime/run_log.h"
#include "runtime/settings.h"
#include "textnum/textnum.h"

namespace pingfen::media {
namespace {

constexpr const char* kPieceExtension = ".a5r";
// Sets how often the window gets to repaint, and also about how far a run can overshoot its
// deadline.
constexpr std::chrono::milliseconds kWaitStep{100};
constexpr double kDefaultTimeoutMinutes = 100;

// Resets the screen-saver state however the run ends.
class ScreenSaverRunning {
 public:
  explicit ScreenSaverRunning(ScreenSaverState& state) : state_(state) { state_.SetRunning(true); }
  ~ScreenSaverRunning() { state_.SetRunning(false); }
  ScreenSaverRunning(const ScreenSaverRunning&) = delete;
  ScreenSaverRunning& operator=(const ScreenSaverRunning&) = delete;

 private:
  ScreenSaverState& state_;
};

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

}  // namespace

std::string MediaPieceName(std::string_view media_name) {
  std::string name = textnum::Trim(media_name);
  if (textnum::FindNoCase(name, kPieceExtension) == std::string::npos) name += kPieceExtension;
  return name;
}

MediaCommand MediaRunnerCommand(const runtime::Settings& settings,
                                const std::string& program_folder, const std::string& piece) {
  std::string runner = textnum::Trim(settings.Get(runtime::key::kMediaRunner));
  // Default-constructed settings supply the built-in name, so an empty value acts like one that
  // was never set.
  if (runner.empty()) runner = runtime::Settings().Get(runtime::key::kMediaRunner);
  if (!IsAbsolute(runner)) runner = program_folder + "/" + runner;
  const std::string launcher = textnum::Trim(settings.Get(runtime::key::kMediaLauncher));
  // The launcher is not joined to the program folder, so a bare name such as "wine" is passed on
  // as it stands.
  if (launcher.empty()) return {runner, {piece}};
  return {launcher, {runner, piece}};
}

std::chrono::milliseconds MediaTimeout(const runtime::Settings& settings) {
  const std::string text = textnum::Trim(settings.Get(runtime::key::kMediaTimeoutMinutes));
  double minutes = textnum::IsNumeric(text) ? textnum::LeadingNumber(text) : 0;
  // The negated test also catches NaN, and the upper bound keeps the conversion to milliseconds
  // within 64 bits. "0.5" gives 30000, "-3" the default.
  if (!(minutes > 0) || minutes > 1e6) minutes = kDefaultTimeoutMinutes;
  return std::chrono::milliseconds(static_cast<std::int64_t>(minutes * 60'000));
}

MediaRunResult RunMediaExplanation(platform::Platform& platform, const runtime::Settings& settings,
                                   runtime::RunLog& log, DemoMessageSink& sink,
                                   ScreenSaverState& screen_saver, std::string_view media_name) {
  if (textnum::Trim(media_name).empty()) {
    sink.ShowMessage(MessageIcon::kInformation, media_text::kTitle, media_text::kNoName);
    return MediaRunResult::kNoName;
  }
  const std::string piece_name = MediaPieceName(media_name);
  // Needs a name: an unnamed temporary would be destroyed at once and reset the state before the
  // run.
  const ScreenSaverRunning running(screen_saver);

  // The name comes from the paper: it may name one file in xtras, nothing else.
  if (!platform::IsPlainName(piece_name)) {
    log.WriteGradingLog(media_text::kUnsafeName + piece_name);
    return MediaRunResult::kUnsafeName;
  }
  const std::string program_folder = platform.ProgramFolder();
  const std::optional<std::string> piece =
      FindPathNoCase(platform, program_folder, {kMediaFolder, piece_name});
  if (!piece || !platform.FileExists(*piece)) {
    log.WriteGradingLog(std::string(media_text::kNotFoundBefore) + program_folder + "/" +
                        kMediaFolder + "/" + piece_name + media_text::kNotFoundAfter);
    return MediaRunResult::kNotFound;
  }

  const MediaCommand command = MediaRunnerCommand(settings, program_folder, *piece);
  // With a launcher the runner is the first of two arguments, otherwise it is the program itself.
  // Only the runner's file is checked; a missing launcher shows up as a failed start.
  const std::string& runner = command.args.size() > 1 ? command.args.front() : command.program;
  const bool runner_exists = platform.FileExists(runner);
  const platform::ProcessHandle process =
      runner_exists ? platform.StartProcess(command.program, command.args, false)
                    : platform::ProcessHandle{};
  if (!process) {
    const std::string text = media_text::kNotStarted + (runner_exists ? command.program : runner);
    log.WriteGradingLog(text);
    sink.ShowMessage(MessageIcon::kError, media_text::kTitle, text);
    return MediaRunResult::kNotStarted;
  }

  const std::int64_t deadline = platform.MonotonicMs() + MediaTimeout(settings).count();
  for (;;) {
    const platform::WaitOutcome outcome = platform.WaitProcess(process, kWaitStep);
    // Tested before the deadline, so a runtime that ends during the last step still counts as
    // closed.
    if (outcome.result != platform::WaitResult::kTimedOut) return MediaRunResult::kClosed;
    if (platform.MonotonicMs() >= deadline) {
      platform.TerminateProcess(process);
      log.WriteGradingLog(media_text::kEnded + *piece);
      return MediaRunResult::kEnded;
    }
    sink.YieldToMessages();
  }
}

}  // namespace pingfen::media
