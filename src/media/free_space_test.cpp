#include "media/free_space.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace pingfen {
namespace {

StatvfsFunction Reporting(unsigned long fragment, unsigned long available) {
  return [=](const char*, struct statvfs* info) {
    info->f_frsize = fragment;
    info->f_bavail = available;
    info->f_bfree = available * 2;  // blocks kept for root are not ours
    return 0;
  };
}

TEST(FreeSpaceKb, FragmentSizeTimesAvailableBlocks) {
  EXPECT_EQ(FreeSpaceKb("/x", Reporting(4096, 1280)), 5120);
  EXPECT_EQ(FreeSpaceKb("/x", Reporting(512, 3)), 1);  // 1536 bytes
  EXPECT_EQ(FreeSpaceKb("/x", Reporting(4096, 0)), 0);
}

TEST(FreeSpaceKb, BeyondThirtyTwoBitsOrUnreadableGivesMinusOne) {
  EXPECT_EQ(FreeSpaceKb("/x", Reporting(4096, 1ul << 40)), -1);
  EXPECT_EQ(FreeSpaceKb("/x", Reporting(1024, 2147483647ul)), 2147483647);
  EXPECT_EQ(FreeSpaceKb("/x", Reporting(1024, 2147483648ul)), -1);
  EXPECT_EQ(FreeSpaceKb("/x",
                        [](const char*, struct statvfs*) {
                          errno = ENOENT;
                          return -1;
                        }),
            -1);
}

TEST(FreeSpaceKb, AFolderThatDoesNotExistGivesMinusOne) {
  EXPECT_EQ(FreeSpaceKb("/nonexistent-pingfen-folder/x"), -1);
}

}  // namespace
}  // namespace pingfen
