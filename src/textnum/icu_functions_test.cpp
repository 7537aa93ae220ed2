// ICU's functions found by their versioned names, and a library that is not
// there said with its reason.
#include "textnum/icu_functions.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

namespace pingfen::textnum {
namespace {

// The loader hands back a bare void*, so the cast must repeat u_toupper's real signature; a wrong
// one would still compile. U+00E9 must become U+00C9, which shows that a working function was
// found and not just some address.
TEST(IcuFunctionsTest, FindsTheFunctionOfTheIcuBuiltWith) {
  using ToUpper = UChar32 (*)(UChar32);
  auto to_upper = reinterpret_cast<ToUpper>(
      IcuFunction(PINGFEN_ICU_LIBRARY("uc"), PINGFEN_ICU_NAME(u_toupper), "unused"));
  ASSERT_NE(to_upper, nullptr);
  EXPECT_EQ(to_upper(U'é'), U'É');
}

// Both ways to fail share one capture: the first call fails at the library, the second opens the
// real one and fails at the name.
TEST(IcuFunctionsTest, AMissingLibraryOrNameIsSaidWithWhatFollows) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(IcuFunction("libicu-not-there.so", "u_nothing", "texts keep their case"), nullptr);
  EXPECT_EQ(IcuFunction(PINGFEN_ICU_LIBRARY("uc"), "u_nothing_at_all", "no such function"),
            nullptr);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("libicu-not-there.so cannot be loaded ("), std::string::npos) << said;
  EXPECT_NE(said.find("): texts keep their case\n"), std::string::npos) << said;
  EXPECT_NE(said.find("u_nothing_at_all"), std::string::npos) << said;
  EXPECT_NE(said.find("): no such function\n"), std::string::npos) << said;
}

}  // namespace
}  // namespace pingfen::textnum
