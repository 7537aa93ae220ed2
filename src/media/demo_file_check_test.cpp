/*
 * Makes small Flash movies in memory, passes them whole, cut or altered to CheckDemoFile, and
 * compares the message word for word. Fws and Cws wrap a MovieBody and can put a false length in
 * the header; Zws needs only filler, since the check does not unpack LZMA data. No file is opened:
 * head and size are separate arguments, so a case can claim a size its bytes do not have. The
 * second test keeps the data and moves the limit.
 */
#include "media/demo_file_check.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace pingfen::media {
namespace {

// Lowest byte first, the order LittleEndian32 reads back: 1000 (0x3E8) becomes E8 03 00 00.
std::string Le32(std::uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
  return bytes;
}

// A movie body after the first 8 bytes: a 15-bit frame rectangle, 12
// frames a second, 50 frames, then `tags` bytes of tag data that pack to
// about half.
std::string MovieBody(std::size_t tags = 64) {
  // 0x78 >> 3 is 15, so the check counts (5 + 4 * 15 + 7) / 8 = 9 rectangle bytes and wants 4 more
  // for rate and count: exactly these 13 bytes.
  std::string body = {'\x78', '\x00', '\x05', '\x5f', '\x00', '\x00', '\x0f',
                      '\xa0', '\x00', '\x00', '\x0c', '\x32', '\x00'};
  // The fixed seed and wrapping unsigned arithmetic give the same bytes on every run. Sixteen
  // letters carry 4 bits per byte, hence the packing to half.
  std::uint32_t noise = 12345;
  for (std::size_t i = 0; i < tags; ++i) {
    noise = noise * 1103515245 + 12345;
    body += static_cast<char>('a' + (noise >> 16) % 16);
  }
  return body;
}

std::string Fws(const std::string& body, std::uint32_t length = 0) {
  // A length of 0 stands for the true one, header included; another value is written as it is.
  return "FWS\x0a" + Le32(length ? length : 8 + body.size()) + body;
}

std::string Cws(const std::string& body, std::uint32_t length = 0) {
  uLongf packed_size = compressBound(body.size());
  std::string packed(packed_size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
           reinterpret_cast<const Bytef*>(body.data()), body.size());
  // compressBound gave only an upper bound; compress stored the real size, and the unused tail
  // must go so that the string's size is the file's size.
  packed.resize(packed_size);
  return "CWS\x0a" + Le32(length ? length : 8 + body.size()) + packed;
}

// The fixed part is 4 + 4 + 4 + 1 + 4 = 17 bytes, so the file is consistent only when `packed`
// equals `data`.
std::string Zws(std::uint32_t packed, char properties = '\x5d', std::size_t data = 40) {
  return "ZWS\x0d" + Le32(1000) + Le32(packed) + properties + std::string(4, '\0') +
         std::string(data, 'z');
}

TEST(CheckDemoFile, TellsFlashVideoAndEverythingElse) {
  const std::string fws = Fws(MovieBody());
  const std::string cws = Cws(MovieBody());
  const std::string big_cws = Cws(MovieBody(300 << 10));  // larger than the part read
  std::string damaged = cws;
  // Starts past the 8 header bytes and the 2-byte zlib header, so the damage lies in the packed
  // data itself.
  for (std::size_t i = 14; i < 30; ++i) damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
  std::string damaged_big = big_cws;
  // Here the zlib header is hit, so the damage shows within the part that is read, however long
  // the movie.
  for (std::size_t i = 8; i < 10; ++i) damaged_big[i] = static_cast<char>(damaged_big[i] ^ 0x5a);
  // The expected problem follows from the numbers. MovieBody() unpacks to 13 + 64 = 77 bytes, so
  // header lengths of 30 and 5000 both disagree with it. Zws(60) needs 77 bytes of a 57-byte file
  // and is cut; Zws(10) accounts for only 27 and is damaged. In "no movie header" 0xf8 >> 3 is 31,
  // which asks for 17 + 4 bytes where the body has 2.
  struct Case {
    const char* what;
    const char* name;
    std::string head;
    std::uint64_t size;
    const char* problem;  // "" for a playable file
  } cases[] = {
      {"plain movie", "17.Swf", fws, fws.size(), ""},
      {"packed movie", "17.swf", cws, cws.size(), ""},
      {"start of a long packed movie", "17.swf", big_cws.substr(0, kDemoHeadBytes), big_cws.size(),
       ""},
      {"LZMA movie", "17.swf", Zws(40), 17 + 40, ""},
      {"video", "17.mp4", std::string("\0\0\0 ftypisom", 12), 4096, ""},
      {"video", "17.WEBM", "\x1a\x45\xdf\xa3", 4096, ""},
      {"empty", "17.Swf", "", 0, "演示文件是空文件，无法播放："},
      {"cut plain movie", "17.Swf", fws.substr(0, 12), 12, "演示文件不完整，无法播放："},
      {"signature only", "17.Swf", "FWS", 3, "演示文件不完整，无法播放："},
      {"cut packed movie", "17.Swf", cws.substr(0, cws.size() / 2), cws.size() / 2,
       "演示文件不完整，无法播放："},
      {"LZMA movie cut", "17.Swf", Zws(60), 17 + 40, "演示文件不完整，无法播放："},
      {"web page", "17.Swf", "<html>", 6, "演示文件不是Flash动画或视频文件，无法播放："},
      {"damaged packed stream", "17.Swf", damaged, damaged.size(), "演示文件已损坏，无法播放："},
      {"damaged start of a long packed movie", "17.Swf", damaged_big.substr(0, kDemoHeadBytes),
       damaged_big.size(), "演示文件已损坏，无法播放："},
      {"packed stream longer than its header says", "17.Swf", Cws(MovieBody(), 30), cws.size(),
       "演示文件已损坏，无法播放："},
      {"packed stream shorter than its header says", "17.Swf", Cws(MovieBody(), 5000), cws.size(),
       "演示文件已损坏，无法播放："},
      {"no movie header", "17.Swf", Fws("\xf8\x01"), 10, "演示文件已损坏，无法播放："},
      {"length of nothing", "17.Swf", Fws(MovieBody(), 8), fws.size(),
       "演示文件已损坏，无法播放："},
      {"LZMA movie with bad properties", "17.Swf", Zws(40, '\xff'), 17 + 40,
       "演示文件已损坏，无法播放："},
      {"LZMA length short of the file", "17.Swf", Zws(10), 17 + 40, "演示文件已损坏，无法播放："},
      {"too large a file", "17.Swf", fws, kDefaultMaxDemoBytes + 1, "演示文件太大，无法播放："},
      {"unpacks to too much", "17.Swf", Cws(MovieBody(), 0xFFFFFFF0u), cws.size(),
       "演示文件太大，无法播放："},
  };
  for (const Case& c : cases) {
    const DemoFileCheck check = CheckDemoFile(c.name, c.head, c.size);
    // CheckDemoFile appends the file name to each problem text, but a playable file gets an empty
    // string without the name.
    const std::string expected = *c.problem ? c.problem + std::string(c.name) : "";
    EXPECT_EQ(check.problem, expected) << c.what;
    EXPECT_EQ(check.kind == DemoKind::kInvalid, *c.problem != '\0') << c.what;
  }
  EXPECT_EQ(CheckDemoFile("17.Swf", fws, fws.size()).kind, DemoKind::kFlash);
  // An empty head matches no signature, so the name alone decides.
  EXPECT_EQ(CheckDemoFile("17.mp4", "", 10).kind, DemoKind::kVideo);
}

TEST(CheckDemoFile, TheSizeLimitIsTheCallersAndBoundsWhatAMovieUnpacksTo) {
  // The header says 8 + 13 + 4000 = 4021 bytes unpacked. That fits 4100 but not 4000, although the
  // packed file itself is well below both.
  const std::string cws = Cws(MovieBody(4000));
  EXPECT_EQ(CheckDemoFile("a.swf", cws, cws.size(), 4100).kind, DemoKind::kFlash);
  EXPECT_EQ(CheckDemoFile("a.swf", cws, cws.size(), 4000).problem, "演示文件太大，无法播放：a.swf");
  EXPECT_EQ(CheckDemoFile("a.mp4", "", 5000, 4000).problem, "演示文件太大，无法播放：a.mp4");
}

}  // namespace
}  // namespace pingfen::media
