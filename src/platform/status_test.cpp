/*
 * Pins the exact log text of a failure, with and without a message of its own, and checks that a
 * StatusOr gives back either its value or its failure, move-only values included.
 */
#include "platform/status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/status_or.h"

namespace pingfen::platform {
namespace {

TEST(StatusTest, TextSaysPathReasonAndErrnoName) {
  EXPECT_EQ(Status().ToString(), "");
  EXPECT_EQ(Status::Failure(ENOSPC, "/ks/a.doc").ToString(),
            "/ks/a.doc: No space left on device (ENOSPC)");
  EXPECT_EQ(Status::Failure(0, "/ks").error_number(), EIO);  // a failure always has a number
  // The message replaces the system's text for EBUSY, but the errno name still follows.
  EXPECT_EQ(Status::Failure(EBUSY, "/pf", "正被另一个评分程序使用").ToString(),
            "/pf: 正被另一个评分程序使用 (EBUSY)");
  EXPECT_EQ(WithReason("无法写入", Status()), "无法写入");
  EXPECT_EQ(WithReason("无法写入", Status::Failure(EACCES, "/x")),
            "无法写入 (/x: Permission denied (EACCES))");
}

TEST(StatusOrTest, HoldsAValueOrTheReason) {
  const StatusOr<std::string> value = std::string("bytes");
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, "bytes");
  EXPECT_EQ(value->size(), 5u);
  EXPECT_TRUE(value.status().ok());

  const StatusOr<std::string> failure = Status::Failure(EACCES, "/ks/a");
  EXPECT_FALSE(failure);
  EXPECT_EQ(failure.status().error_number(), EACCES);

  StatusOr<std::unique_ptr<int>> moved = std::make_unique<int>(7);  // move-only values
  // Only the rvalue overload of value() lets the pointer be moved out; on an lvalue it gives a
  // reference, and a unique_ptr cannot be copied.
  std::unique_ptr<int> taken = std::move(moved).value();
  EXPECT_EQ(*taken, 7);
}

}  // namespace
}  // namespace pingfen::platform
