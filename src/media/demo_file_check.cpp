#include "media/demo_file_check.h"

#include <zlib.h>

#include <optional>

#include "textnum/little_endian.h"
#include "textnum/textnum.h"

namespace pingfen::media {
namespace {

constexpr std::size_t kFlashHeaderBytes = 8;  // signature, version, length
constexpr std::size_t kZwsHeaderBytes = 17;   // + packed length, LZMA properties
// The movie header after the first 8 bytes: the frame rectangle (at most 17
// bytes), frame rate and frame count.
constexpr std::size_t kMovieHeaderPeek = 32;
// Unpacking the start of a stream stops after this much output, however
// well the stream packs (a few milliseconds of work).
constexpr std::size_t kInflateLimit = 16 << 20;

bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
  return name.size() >= suffix.size() &&
         textnum::EqualsNoCase(name.substr(name.size() - suffix.size()), suffix);
}

// True when `body` (the movie after its first 8 bytes, unpacked) begins
// with a frame rectangle, a frame rate and a frame count, within
// `body_length` bytes.
bool IsSoundMovieHeader(std::string_view body, std::uint64_t body_length) {
  if (body.empty()) return false;
  const unsigned bits = static_cast<unsigned char>(body[0]) >> 3;
  const std::size_t rect_bytes = (5 + 4 * bits + 7) / 8;
  const std::size_t needed = rect_bytes + 4;
  return needed <= body.size() && needed <= body_length;
}

// Unpacks the zlib stream that starts `packed` (as far as it goes). nullopt
// when the stream is damaged; otherwise the first unpacked bytes, with
// `ended` telling whether the stream ended and `total` its unpacked size.
std::optional<std::string> InflateStart(std::string_view packed, bool& ended,
                                        std::uint64_t& total) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  std::string start;
  char buffer[16384];
  int status = Z_OK;
  while (status == Z_OK && stream.total_out < kInflateLimit) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = sizeof buffer - stream.avail_out;
    if (start.size() < kMovieHeaderPeek)
      start.append(buffer, std::min(produced, kMovieHeaderPeek - start.size()));
    if (status == Z_BUF_ERROR && stream.avail_in == 0) status = Z_OK;  // more input needed
    if (status == Z_OK && stream.avail_in == 0 && produced < sizeof buffer) break;
  }
  ended = status == Z_STREAM_END;
  total = stream.total_out;
  inflateEnd(&stream);
  if (status != Z_OK && status != Z_STREAM_END) return std::nullopt;
  return start;
}

// Empty when the Flash movie looks playable, else the problem's text.
const char* FlashProblem(std::string_view signature, std::string_view head, std::uint64_t size,
                         std::uint64_t max_bytes) {
  if (head.size() < kFlashHeaderBytes || size < kFlashHeaderBytes) return player_text::kTruncated;
  const std::uint64_t length =
      textnum::LittleEndian32(head.data() + 4);  // unpacked, header included
  if (length <= kFlashHeaderBytes) return player_text::kDamaged;
  if (length > max_bytes) return player_text::kTooLarge;  // the player holds it unpacked
  const std::uint64_t body_length = length - kFlashHeaderBytes;
  const bool whole_head = head.size() == size;
  if (signature == "FWS") {
    if (length > size) return player_text::kTruncated;
    return IsSoundMovieHeader(head.substr(kFlashHeaderBytes), body_length) ? ""
                                                                           : player_text::kDamaged;
  }
  if (signature == "ZWS") {
    if (size < kZwsHeaderBytes || head.size() < kZwsHeaderBytes) return player_text::kTruncated;
    const std::uint64_t packed = textnum::LittleEndian32(head.data() + 8);
    if (packed + kZwsHeaderBytes > size) return player_text::kTruncated;
    if (packed + kZwsHeaderBytes < size) return player_text::kDamaged;
    // LZMA properties: lc/lp/pb in one byte below 9 * 5 * 5.
    if (static_cast<unsigned char>(head[12]) >= 225) return player_text::kDamaged;
    return "";
  }
  bool ended = false;
  std::uint64_t total = 0;
  const std::optional<std::string> start =
      InflateStart(head.substr(kFlashHeaderBytes), ended, total);
  if (!start) return player_text::kDamaged;
  if (ended && total != body_length) return player_text::kDamaged;
  if (!ended && whole_head && total < kInflateLimit) return player_text::kTruncated;
  if (total > body_length) return player_text::kDamaged;
  return IsSoundMovieHeader(*start, body_length) ? "" : player_text::kDamaged;
}

}  // namespace

DemoFileCheck CheckDemoFile(std::string_view file_name, std::string_view head, std::uint64_t size,
                            std::uint64_t max_bytes) {
  const std::string name(file_name);
  if (size == 0) return {DemoKind::kInvalid, player_text::kEmptyFile + name};
  if (size > max_bytes) return {DemoKind::kInvalid, player_text::kTooLarge + name};
  const std::string_view signature = head.substr(0, 3);
  if (signature == "FWS" || signature == "CWS" || signature == "ZWS") {
    const char* problem = FlashProblem(signature, head, size, max_bytes);
    if (*problem != '\0') return {DemoKind::kInvalid, problem + name};
    return {DemoKind::kFlash, ""};
  }
  if (EndsWithNoCase(file_name, ".mp4") || EndsWithNoCase(file_name, ".webm"))
    return {DemoKind::kVideo, ""};
  return {DemoKind::kInvalid, player_text::kNotAMovie + name};
}

}  // namespace pingfen::media
