// Whether a file can be played as a demonstration: a Flash movie (by its
// signature and a look at its header) or a video recording (by its name),
// whole and small enough for the player to start within a moment and with
// bounded memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pingfen::media {

enum class DemoKind { kInvalid, kFlash, kVideo };

struct DemoFileCheck {
  DemoKind kind = DemoKind::kInvalid;
  std::string problem;  // the message to show when kInvalid
};

// Default of the setting MaxDemoBytes: larger files, and Flash movies that
// unpack to more, are refused rather than handed to the player.
inline constexpr std::uint64_t kDefaultMaxDemoBytes = 256ull << 20;
// How much of the file the check reads (the header and the start of a
// compressed movie's stream).
inline constexpr std::size_t kDemoHeadBytes = 64 << 10;

// `head`: the first kDemoHeadBytes bytes of the file (all of a smaller
// one); `size`: its full size. A Flash movie must be as long as its header
// says (uncompressed), unpack to at most `max_bytes`, and begin with a
// sound movie header; the start of a compressed ("CWS") stream is unpacked
// to find damage, and an LZMA one ("ZWS") must hold the length it names.
DemoFileCheck CheckDemoFile(std::string_view file_name, std::string_view head, std::uint64_t size,
                            std::uint64_t max_bytes = kDefaultMaxDemoBytes);

// Player messages.
namespace player_text {
inline constexpr const char* kWindowTitle = "操作演示";
inline constexpr const char* kEmptyFile = "演示文件是空文件，无法播放：";
inline constexpr const char* kNotAMovie = "演示文件不是Flash动画或视频文件，无法播放：";
inline constexpr const char* kTruncated = "演示文件不完整，无法播放：";
inline constexpr const char* kDamaged = "演示文件已损坏，无法播放：";
inline constexpr const char* kTooLarge = "演示文件太大，无法播放：";
inline constexpr const char* kUnreadable = "无法读取演示文件：";
inline constexpr const char* kNoRuffle = "未找到Flash播放组件(Ruffle)，无法播放演示：";
inline constexpr const char* kLoadFailed = "演示文件无法播放：";
}  // namespace player_text

}  // namespace pingfen::media
