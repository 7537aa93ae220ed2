// What the results window sends a waiting pingfen-demo-player on its private
// input channel: the movie to play and its question text. Each field is
// "<name> <byte count>\n<bytes>"; "play 0\n" ends the request. Byte counts
// rather than separators, so that a title or a path may hold any byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "media/demo_player_launch.h"

namespace pingfen::media {

std::string EncodePlayerRequest(const DemoPlayerRequest& request);

// Collects what the channel brings, in pieces of any size.
class PlayerRequestReader {
 public:
  enum class State { kIncomplete, kComplete, kMalformed };

  // The largest request taken (a question text is a few kilobytes).
  static constexpr std::size_t kMaxBytes = 8 << 20;

  State Add(std::string_view bytes);
  State state() const { return state_; }
  // movie, title_rtf, examinee_folder and max_bytes, once kComplete.
  const DemoPlayerRequest& request() const { return request_; }
  // Why the request was refused, once kMalformed.
  const std::string& problem() const { return problem_; }

 private:
  State Fail(std::string problem);

  State state_ = State::kIncomplete;
  std::string pending_;
  std::size_t received_ = 0;
  DemoPlayerRequest request_;
  std::string problem_;
};

}  // namespace pingfen::media
