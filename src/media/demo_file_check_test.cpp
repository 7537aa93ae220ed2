#include "media/demo_file_check.h"

#include <gtest/gtest.h>

namespace pingfen {
namespace {

std::string FlashHead(const char* signature, std::uint32_t length) {
  std::string head(signature);
  head += '\x0a';
  for (int i = 0; i < 4; ++i) head += static_cast<char>(length >> (8 * i) & 0xFF);
  return head;
}

TEST(CheckDemoFile, TellsFlashVideoAndEverythingElse) {
  struct Case {
    const char* name;
    std::string head;
    std::uint64_t size;
    DemoKind kind;
    const char* problem;
  } cases[] = {
      {"17.Swf", FlashHead("FWS", 120), 120, DemoKind::kFlash, ""},
      {"17.swf", FlashHead("CWS", 5000), 300, DemoKind::kFlash, ""},  // compressed: smaller
      {"17.swf", FlashHead("ZWS", 5000), 300, DemoKind::kFlash, ""},
      {"17.mp4", "\0\0\0 ftypisom", 4096, DemoKind::kVideo, ""},
      {"17.WEBM", "\x1a\x45\xdf\xa3", 4096, DemoKind::kVideo, ""},
      {"17.Swf", "", 0, DemoKind::kInvalid, "演示文件是空文件，无法播放：17.Swf"},
      {"17.Swf", FlashHead("FWS", 120), 100, DemoKind::kInvalid,
       "演示文件不完整，无法播放：17.Swf"},
      {"17.Swf", "FWS", 3, DemoKind::kInvalid, "演示文件不完整，无法播放：17.Swf"},
      {"17.Swf", "<html>", 6, DemoKind::kInvalid,
       "演示文件不是Flash动画或视频文件，无法播放：17.Swf"},
      {"17.Swf", FlashHead("FWS", 8), kMaxDemoBytes + 1, DemoKind::kInvalid,
       "演示文件太大，无法播放：17.Swf"},
  };
  for (const Case& c : cases) {
    const DemoFileCheck check = CheckDemoFile(c.name, c.head, c.size);
    EXPECT_EQ(check.kind, c.kind) << c.name << " " << c.size;
    EXPECT_EQ(check.problem, c.problem) << c.name << " " << c.size;
  }
}

}  // namespace
}  // namespace pingfen
