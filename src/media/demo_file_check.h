// Whether a file can be played as a demonstration: a Flash movie (by its
// signature) or a video recording (by its name), whole and of a sane size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pingfen {

enum class DemoKind { kInvalid, kFlash, kVideo };

struct DemoFileCheck {
  DemoKind kind = DemoKind::kInvalid;
  std::string problem;  // the message to show when kInvalid
};

// Files larger than this are refused rather than handed to the emulator.
inline constexpr std::uint64_t kMaxDemoBytes = 2ull << 30;

// `head`: the first bytes of the file (at least 8 when it has them);
// `size`: its full size. An uncompressed Flash movie ("FWS") must be as
// long as its header says; a compressed one is checked by the player.
DemoFileCheck CheckDemoFile(std::string_view file_name, std::string_view head, std::uint64_t size);

// Player messages.
namespace player_text {
inline constexpr const char* kWindowTitle = "操作演示";
inline constexpr const char* kEmptyFile = "演示文件是空文件，无法播放：";
inline constexpr const char* kNotAMovie = "演示文件不是Flash动画或视频文件，无法播放：";
inline constexpr const char* kTruncated = "演示文件不完整，无法播放：";
inline constexpr const char* kTooLarge = "演示文件太大，无法播放：";
inline constexpr const char* kUnreadable = "无法读取演示文件：";
inline constexpr const char* kNoRuffle = "未找到Flash播放组件(Ruffle)，无法播放演示：";
inline constexpr const char* kLoadFailed = "演示文件无法播放：";
}  // namespace player_text

}  // namespace pingfen
