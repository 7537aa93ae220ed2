/*
 * Runs the whole export on a fake platform and reads the file back: once for its content and line
 * ends, then with injected failures for the returned status and what is left on disk.
 */
#include "results/question_export.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/testing/fake_platform.h"
#include "textnum/textnum.h"

namespace pingfen::results {
namespace {

TEST(QuestionExport, EntriesInCodePageWithCrLf) {
  platform::testing::FakePlatform platform;
  const std::string path = platform.Root() + "/tk.txt";
  // Old content that must not show up in the result.
  EXPECT_TRUE(platform.WriteFile(path, "old"));
  // The lone "\n" has to come out as CR LF, and the second entry shows that empty texts keep their
  // lines.
  ASSERT_TRUE(WriteQuestionExport(platform, path, {{"题一", "A、甲\nB、乙", "A"}, {"题二", "", ""}},
                                  "GB18030"));
  const auto bytes = platform.ReadFile(path);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(textnum::AnsiToUtf8(*bytes, "GB18030"),
            "题面(1):题一\r\nA、甲\r\nB、乙\r\n答案:A\r\n\r\n"
            "题面(2):题二\r\n\r\n答案:\r\n\r\n");
}

// An export that cannot be written says why; an old one is never appended to.
TEST(QuestionExport, FailureOfEveryWriteIsReported) {
  using platform::testing::FakeOperation;
  struct Case {
    FakeOperation operation;
    int error_number;
  };
  for (const Case& c :
       {Case{FakeOperation::kRemoveFile, EACCES}, Case{FakeOperation::kAppendFile, ENOSPC},
        Case{FakeOperation::kAppendFile, EACCES}}) {
    platform::testing::FakePlatform platform;
    const std::string path = platform.Root() + "/tk.txt";
    EXPECT_TRUE(platform.WriteFile(path, "old"));
    // A failed removal leaves "old" in place. A failed append comes after a successful removal, so
    // the file is then missing or empty.
    platform.FailNext(c.operation, path, c.error_number);
    const platform::Status written =
        WriteQuestionExport(platform, path, {{"题一", "", "A"}}, "GB18030");
    EXPECT_EQ(written.error_number(), c.error_number);
    EXPECT_NE(written.ToString().find("tk.txt"), std::string::npos) << written.ToString();
    const auto bytes = platform.ReadFile(path);
    if (bytes) {
      EXPECT_TRUE(*bytes == "old" || bytes->empty()) << *bytes;
    }
  }
}

}  // namespace
}  // namespace pingfen::results
