// A question's demonstration: whether one exists (DemoAvailable, asked each
// time an operation question is shown) and playing it (PlayQuestionDemo, the
// button "操作演示").
//
// Look-up order for question q of level L and type T:
//   1. network mode (IsNet, not LocalDemoOnly): fetch
//      <ShareRoot>/<SvrName>/等级考试/MediaFile/L/T/<recno>.Swf into the local
//      tree unless it is there;
//   2. the local tree <program folder>/../MediaFile/L/T/<recno>.Swf;
//   3. stand-alone: the first mounted CD (ISO 9660/UDF) holding "MediaFile".
// Every name is matched without regard to letter case, and a recording made
// as a video (<recno>.mp4, <recno>.webm) is taken after the Flash name.
// Names from the paper that could leave the tree ("..", separators) find
// nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "media/demo_copy.h"
#include "media/demo_message_sink.h"
#include "media/demo_player_launch.h"

namespace pingfen::platform {
class Environment;
}

namespace pingfen::runtime {
class Settings;
}

namespace pingfen::session {
struct Session;
}

namespace pingfen::media {

// The parameter file's demonstration settings (ExamParameters).
struct DemoSource {
  std::string grade_desc;
  bool is_net = false;
  std::string server_name;
};

// The machine around the module: replaceable in tests.
struct DemoSystem {
  std::string share_root = "/net";
  std::string player_program;  // empty: beside the program
  // Starts the player and waits; replaceable so that tests see the request.
  std::function<PlayerRunResult(const DemoPlayerRequest&)> run_player;
};

// The system the settings describe: ShareRoot, pingfen-demo-player in the
// program folder. (Free space and mounted discs come from the platform.)
DemoSystem DefaultDemoSystem(const runtime::Settings& settings,
                             const platform::Environment& environment);

class Demonstrations {
 public:
  Demonstrations(session::Session& session, DemoSource source, DemoMessageSink& sink,
                 DemoSystem system);

  // True when question `question_no` has a demonstration to play (or, in
  // network mode, may get one). In network mode a fetch happens here, with
  // its messages.
  bool DemoAvailable(int question_no);
  // Plays the question's demonstration in the player, or tells why not.
  void PlayQuestionDemo(int question_no);
  // The button's entry: the grid's column 0 of the current row. A text that
  // is not a number does nothing.
  void PlayQuestionDemo(std::string_view grid_question_no);

 private:
  enum class Outcome { kNoLevel, kFetchFailed, kFound, kMissingNetwork, kNotFound };
  struct Resolution {
    Outcome outcome = Outcome::kNotFound;
    std::string file;     // native path when found
    std::string message;  // when the fetch failed
  };

  Resolution Resolve(int question_no);
  // The first existing candidate below `base`/MediaFile/level/type.
  std::string FindBelow(const std::string& base, const std::vector<std::string>& folders,
                        const std::vector<std::string>& file_names) const;
  std::string SearchCdDrives(const std::vector<std::string>& folders,
                             const std::vector<std::string>& file_names) const;
  // The demonstration copied from the share unless it is here already; the
  // failure's message is what the examinee is shown.
  platform::Status Fetch(const std::vector<std::string>& folders,
                         const std::vector<std::string>& file_names);
  void Play(int question_no, const std::string& file);

  session::Session& session_;
  DemoSource source_;
  DemoMessageSink& sink_;
  DemoSystem system_;
};

}  // namespace pingfen::media
