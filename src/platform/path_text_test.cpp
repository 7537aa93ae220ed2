#include "platform/path_text.h"

#include <gtest/gtest.h>

namespace pingfen {
namespace {

TEST(PathTextTest, TrailingSeparatorAndJoin) {
  struct Case {
    const char* folder;
    const char* with_separator;  // WithTrailingSeparator(folder)
    const char* joined;          // JoinPath(folder, "b")
  };
  const Case cases[] = {
      {"/a", "/a/", "/a/b"},
      {"/a/", "/a/", "/a/b"},
      {"C:\\ks\\", "C:\\ks\\", "C:\\ks\\b"},
      {"C:\\ks", "C:\\ks/", "C:\\ks/b"},
      {"/", "/", "/b"},
      // A folder not given stays not given: never the file-system root.
      {"", "", "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(WithTrailingSeparator(c.folder), c.with_separator);
    EXPECT_EQ(JoinPath(c.folder, "b"), c.joined);
    EXPECT_TRUE(EndsWithSeparator(c.with_separator) || *c.folder == '\0');
  }
  EXPECT_FALSE(EndsWithSeparator(""));
  EXPECT_FALSE(EndsWithSeparator("a.b"));
}

}  // namespace
}  // namespace pingfen
