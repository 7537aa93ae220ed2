/*
 * Exports two entries over an existing file and compares the decoded bytes, which covers the
 * removal of old content, the line ends and empty fields.
 */
#include "results/question_export.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_platform.h"
#include "textnum/textnum.h"

namespace pingfen::results {
namespace {

TEST(QuestionExport, EntriesInCodePageWithCrLf) {
  platform::testing::FakePlatform platform;
  const std::string path = platform.Root() + "/tk.txt";
  platform.WriteFile(path, "old");
  StartQuestionExport(platform, path);
  ASSERT_TRUE(AppendQuestionExport(platform, path, 1, {"题一", "A、甲\nB、乙", "A"}, "GB18030"));
  // Empty options and an empty answer keep their line breaks, so the entry's frame stays the same.
  ASSERT_TRUE(AppendQuestionExport(platform, path, 2, {"题二", "", ""}, "GB18030"));
  const auto bytes = platform.ReadFile(path);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(textnum::AnsiToUtf8(*bytes, "GB18030"),
            "题面(1):题一\r\nA、甲\r\nB、乙\r\n答案:A\r\n\r\n"
            "题面(2):题二\r\n\r\n答案:\r\n\r\n");
}

}  // namespace
}  // namespace pingfen::results
