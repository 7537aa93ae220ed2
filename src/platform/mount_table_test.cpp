/*
 * Runs ListCdDrives on hand-written mountinfo texts, covering order, escapes and broken lines, and
 * reads the live table once, which needs Linux with /proc mounted.
 */
#include "platform/mount_table.h"

#include <gtest/gtest.h>

namespace pingfen::platform {
namespace {

// The first udf line has two optional fields, so its "-" stands at index 8 instead of 6 and the
// type at 9.
TEST(ListCdDrives, TakesIso9660AndUdfInMountOrder) {
  const char* mountinfo =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "40 22 11:1 / /media/exam\\040disc ro,nosuid shared:40 master:3 - udf /dev/sr1 ro\n"
      "41 22 0:44 / /mnt/iso rw - tmpfs tmpfs rw\n"
      "42 22 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro,norock\n"
      "43 22 7:0 / /media/udfimg ro - udf /dev/loop0 ro";  // no final newline
  EXPECT_EQ(ListCdDrives(mountinfo),
            (std::vector<std::string>{"/media/exam disc", "/media/cdrom", "/media/udfimg"}));
}

TEST(ListCdDrives, SkipsMalformedLines) {
  const char* mountinfo =
      "\n"
      "garbage\n"
      "44 22 11:0 / /media/a ro iso9660\n"            // no separator
      "45 22 11:0 / /media/b ro -\n"                  // no type after it
      "46 22 11:0 / /media/c\\0 ro - iso9660 x ro\n"  // short escape kept as written
      "  47   22 11:0 / /media/d ro - iso9660 /dev/sr2 ro\n";
  // "/media/c\0" is ten characters with the backslash at index 8; fewer than three follow it, so
  // it stays as written.
  EXPECT_EQ(ListCdDrives(mountinfo), (std::vector<std::string>{"/media/c\\0", "/media/d"}));
}

TEST(ListCdDrives, NoCdsGivesAnEmptyList) {
  EXPECT_TRUE(ListCdDrives("").empty());
  EXPECT_TRUE(ListCdDrives("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n").empty());
}

TEST(ReadMountTable, ReadsThisProcessTable) {
  // Every Linux process has a root mount.
  EXPECT_NE(ReadMountTable().find(" / "), std::string::npos);
}

}  // namespace
}  // namespace pingfen::platform
