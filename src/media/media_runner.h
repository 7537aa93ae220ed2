// The multimedia explanation of a question: an Authorware piece
// (<program folder>/xtras/<name>.a5r) played by the runtime runa5w32.exe,
// which the question-and-convention window starts and waits for.
//
// The runtime is a Windows program. The command is therefore settings:
//   MediaRunner          the runtime; a relative name is taken from the
//                        program folder (default "runa5w32.exe")
//   MediaLauncher        a program that runs it, such as "wine" (default
//                        none: the runtime is started itself)
//   MediaTimeoutMinutes  how long a piece may play before it is ended
//                        (default 100; fractions allowed)
// giving the argument vector [launcher] runner piece, never a shell line.
// The window keeps repainting during the wait (the sink's yield) while it
// accepts no other command.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace pingfen::platform {
class Platform;
}
namespace pingfen::runtime {
class RunLog;
class Settings;
}  // namespace pingfen::runtime

namespace pingfen::media {

class DemoMessageSink;
class ScreenSaverState;

namespace media_text {
inline constexpr const char* kTitle = "评分";
inline constexpr const char* kNoName = "无法确认多媒体文件名，请确认多媒体文件位置是否正确？";
inline constexpr const char* kNotFoundBefore = "文件";
inline constexpr const char* kNotFoundAfter = " 未找到！";
inline constexpr const char* kUnsafeName = "多媒体文件名中含有不允许的名称:";
inline constexpr const char* kNotStarted = "无法启动多媒体讲解程序：";
inline constexpr const char* kEnded = "多媒体讲解运行超时，已被结束：";
}  // namespace media_text

// The folder below the program folder that holds the pieces.
inline constexpr const char* kMediaFolder = "xtras";

enum class MediaRunResult {
  kNoName,      // the name is empty: a message, nothing started
  kUnsafeName,  // the name would leave the xtras folder: logged, nothing started
  kNotFound,    // no such piece: logged, nothing started
  kNotStarted,  // the runtime could not be started
  kClosed,      // the runtime ended by itself
  kEnded,       // still running at the time-out: ended
};

// The piece's file name: the trimmed name, with ".a5r" appended unless it
// already holds ".a5r" in any letter case ("intro" and "intro.a5r" name the
// same piece).
std::string MediaPieceName(std::string_view media_name);

// Program and arguments that play `piece` (a full path), from the settings.
struct MediaCommand {
  std::string program;
  std::vector<std::string> args;
};
MediaCommand MediaRunnerCommand(const runtime::Settings& settings,
                                const std::string& program_folder, const std::string& piece);

// MediaTimeoutMinutes; 100 minutes when the setting is not a positive number.
std::chrono::milliseconds MediaTimeout(const runtime::Settings& settings);

// Plays the explanation named `media_name` (C_Media) and waits for it. The
// screen saver counts as running from the name check to the end, whichever
// way the run ends. Messages go to `sink`, which also yields to the window
// every step of the wait; log lines go to pinglog.log.
MediaRunResult RunMediaExplanation(platform::Platform& platform, const runtime::Settings& settings,
                                   runtime::RunLog& log, DemoMessageSink& sink,
                                   ScreenSaverState& screen_saver, std::string_view media_name);

}  // namespace pingfen::media
