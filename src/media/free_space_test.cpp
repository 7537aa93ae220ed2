#include "media/free_space.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_platform.h"

namespace pingfen::media {
namespace {

TEST(FreeSpaceKb, WholeKilobytesWhileTheyFitThirtyTwoBits) {
  platform::testing::FakePlatform platform;
  const struct {
    std::optional<std::uint64_t> bytes;
    std::int32_t kb;
  } cases[] = {
      {5120ull * 1024, 5120},
      {1536, 1},  // part of a kilobyte is not counted
      {0, 0},
      {2147483647ull * 1024, 2147483647},
      {2147483648ull * 1024, -1},  // beyond 32 bits: not told
      {1ull << 60, -1},
      {std::nullopt, -1},  // cannot be read
  };
  for (const auto& c : cases) {
    platform.SetFreeSpace(c.bytes);
    EXPECT_EQ(FreeSpaceKb(platform, platform.Root()), c.kb) << c.bytes.value_or(0);
  }
}

}  // namespace
}  // namespace pingfen::media
