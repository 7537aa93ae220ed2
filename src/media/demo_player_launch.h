// Starts the demonstration player executable and waits for it while the
// calling window keeps repainting.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace pingfen::platform {
class Platform;
struct ProcessHandle;
}  // namespace pingfen::platform

namespace pingfen::media {

class DemoMessageSink;

struct DemoPlayerRequest {
  std::string player_program;   // pingfen-demo-player
  std::string movie;            // native path of the found movie
  std::string title_rtf;        // the question text (rich text or plain)
  std::string examinee_folder;  // replaces the first "%user%" of the text
  std::uint64_t max_bytes = 0;  // the largest movie to play; 0: the player's default
  std::string code_page;        // of the text's \'hh bytes: the AnsiCodePage setting
  // A player still open after this long is ended (a hung browser engine
  // must not hold the results window for ever).
  std::chrono::milliseconds limit = std::chrono::minutes(100);
};

// How a player run ended.
enum class PlayerRunResult { kClosed, kNotStarted, kEnded };

// pingfen-demo-player MOVIE --title-file FILE --examinee-folder FOLDER
//                     --max-bytes N --code-page NAME
// The title goes through a temporary file (removed afterwards) rather than
// the command line, where any user could read it and its length is bounded.
// Waits in short steps, letting `sink` run the window's message loop.
PlayerRunResult RunDemoPlayer(platform::Platform& platform, DemoMessageSink& sink,
                              const DemoPlayerRequest& request);

// Waits for a started player in short steps, letting `sink` run the
// window's message loop; ends it after `limit` (kEnded).
PlayerRunResult WaitForPlayer(platform::Platform& platform, DemoMessageSink& sink,
                              platform::ProcessHandle player, std::chrono::milliseconds limit);

}  // namespace pingfen::media
