/*
 * Runs the lookup on real files in a temporary folder through the Linux implementation, checking
 * which spelling is returned and what counts as not found.
 */
#include "platform/find_file.h"

#include <gtest/gtest.h>

#include "platform/linux_platform.h"
#include "platform/testing/test_support.h"

namespace pingfen::platform {
namespace {

class FindFileNoCaseTest : public ::testing::Test {
 protected:
  testing::ScopedTempFolder temp_;
  LinuxPlatform platform_;
};

TEST_F(FindFileNoCaseTest, ExactNameFirstThenAnyLetterCase) {
  ASSERT_TRUE(platform_.WriteFile(temp_.Sub("runtorvex.XML"), "x"));
  EXPECT_EQ(FindFileNoCase(platform_, temp_.path(), "RunTorvex.xml"), temp_.Sub("runtorvex.XML"));

  // With both spellings present, the exact name is returned before the folder is listed.
  ASSERT_TRUE(platform_.WriteFile(temp_.Sub("RunTorvex.xml"), "y"));
  EXPECT_EQ(FindFileNoCase(platform_, temp_.path(), "RunTorvex.xml"), temp_.Sub("RunTorvex.xml"));
  // A folder given with its trailing separator gives the same path.
  EXPECT_EQ(FindFileNoCase(platform_, temp_.path() + "/", "RunTorvex.xml"),
            temp_.Sub("RunTorvex.xml"));
}

TEST_F(FindFileNoCaseTest, FoldersAndMissingNamesAreNotFound) {
  // This name matches apart from case, so only the is_folder test keeps it out.
  ASSERT_TRUE(platform_.CreateFolders(temp_.Sub("Score.dat")));
  EXPECT_EQ(FindFileNoCase(platform_, temp_.path(), "score.dat"), std::nullopt);
  EXPECT_EQ(FindFileNoCase(platform_, temp_.path(), "other.dat"), std::nullopt);
  // A folder that cannot be opened lists as empty, hence nullopt.
  EXPECT_EQ(FindFileNoCase(platform_, temp_.Sub("missing"), "score.dat"), std::nullopt);
}

}  // namespace
}  // namespace pingfen::platform
