/*
 * Writes a player request as length-prefixed fields and reads it back from pieces of any size. The
 * reader keeps unparsed bytes in pending_, and each Add takes as many whole fields off its front
 * as have arrived. Fields go into request_ as they come, so it is complete only after the end
 * field. A refusal is final, and even a completed request becomes malformed if more bytes follow.
 */
#include "media/demo_player_channel.h"

#include <charconv>

namespace pingfen::media {
namespace {

constexpr std::string_view kEnd = "play";

// The count is in bytes, not characters, and nothing follows the value: "/m/1.Swf" as movie gives
// "movie 8\n/m/1.Swf".
void AppendField(std::string& out, std::string_view name, std::string_view value) {
  out.append(name).append(" ").append(std::to_string(value.size())).append("\n").append(value);
}

}  // namespace

std::string EncodePlayerRequest(const DemoPlayerRequest& request) {
  std::string out;
  AppendField(out, "movie", request.movie);
  AppendField(out, "title", request.title_rtf);
  AppendField(out, "examinee-folder", request.examinee_folder);
  // A zero limit or empty code page is not sent, and the reader then keeps its default. The three
  // fields above are sent even when empty.
  if (request.max_bytes > 0) AppendField(out, "max-bytes", std::to_string(request.max_bytes));
  if (!request.code_page.empty()) AppendField(out, "code-page", request.code_page);
  AppendField(out, kEnd, "");
  return out;
}

// Takes its own string, since callers build the text from views into pending_, which is cleared
// here.
PlayerRequestReader::State PlayerRequestReader::Fail(std::string problem) {
  problem_ = std::move(problem);
  pending_.clear();
  return state_ = State::kMalformed;
}

PlayerRequestReader::State PlayerRequestReader::Add(std::string_view bytes) {
  if (state_ != State::kIncomplete) {
    // Nothing may follow the request.
    return bytes.empty() || state_ == State::kMalformed ? state_ : Fail("bytes after the request");
  }
  received_ += bytes.size();
  // Counts everything received, field headers included, and is tested before appending, so
  // pending_ cannot outgrow the limit.
  if (received_ > kMaxBytes) return Fail("request too large");
  pending_.append(bytes);
  for (;;) {
    const std::size_t line_end = pending_.find('\n');
    if (line_end == std::string::npos) return state_;
    const std::string_view line(pending_.data(), line_end);
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return Fail("field without a length");
    const std::string_view name = line.substr(0, space);
    const std::string_view count_text = line.substr(space + 1);
    std::size_t count = 0;
    const auto [end, error] =
        std::from_chars(count_text.data(), count_text.data() + count_text.size(), count);
    // from_chars accepts no sign or leading space for an unsigned type, but stops quietly at the
    // first other character; the end test is what refuses "12x".
    if (error != std::errc() || end != count_text.data() + count_text.size() || count_text.empty())
      return Fail("bad length of field " + std::string(name));
    // Must precede the sum below, which a huge count could overflow. It also refuses at once,
    // without waiting for the value.
    if (count > kMaxBytes) return Fail("request too large");
    // The header line stays in pending_ and is parsed again on the next Add.
    if (pending_.size() < line_end + 1 + count) return state_;
    const std::string value = pending_.substr(line_end + 1, count);
    // line and name point into pending_, so value and name are copied before the erase.
    const std::string field(name);
    pending_.erase(0, line_end + 1 + count);
    // A repeated field replaces the earlier value.
    if (field == "movie") {
      request_.movie = value;
    } else if (field == "title") {
      request_.title_rtf = value;
    } else if (field == "examinee-folder") {
      request_.examinee_folder = value;
    } else if (field == "code-page") {
      request_.code_page = value;
    } else if (field == "max-bytes") {
      std::uint64_t max_bytes = 0;
      const auto [at, bad] = std::from_chars(value.data(), value.data() + value.size(), max_bytes);
      if (bad != std::errc() || at != value.data() + value.size() || value.empty())
        return Fail("bad max-bytes");
      request_.max_bytes = max_bytes;
    } else if (field == kEnd) {
      if (count != 0) return Fail("bad end of request");
      if (request_.movie.empty()) return Fail("no movie");
      if (!pending_.empty()) return Fail("bytes after the request");
      return state_ = State::kComplete;
    } else {
      return Fail("unknown field " + field);
    }
  }
}

}  // namespace pingfen::media
