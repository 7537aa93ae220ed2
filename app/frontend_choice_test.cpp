#include "frontend_choice.h"

#include <gtest/gtest.h>

namespace pingfen {
namespace {

TEST(ChooseFrontend, WindowOnlyForWindowRunsOnADisplay) {
  const struct {
    const char* arguments;
    bool display;
    Frontend expected;
  } cases[] = {
      {"1,/e/,/g,001,0", true, Frontend::kWindow},
      {" 1 ,/e/,/g,001,0", true, Frontend::kWindow},
      {"1,/e/,/g,001,0", false, Frontend::kSilent},
      {"0,/e/,/g,001,0", true, Frontend::kSilent},
      {"yes,/e/,/g,001,0", true, Frontend::kSilent},
      {"0,/e/,/g,001,0,0,1,0,1,0,0,,0,0,1,1,1", true, Frontend::kWindow},  // subjective marking
      {"0,/e/,/g,001,0,0,1,0,1,0,0,,0,0,1,abc", true, Frontend::kSilent},  // main reports it
      {"1,/e/,/g", true, Frontend::kSilent},  // manual start: no start form yet
      {"", true, Frontend::kSilent},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseFrontend(c.arguments, c.display), c.expected) << c.arguments;
  }
}

TEST(ChooseFrontend, LaterWindowsJoinThroughTheirFeatures) {
  WindowFeatures all{.results_window = true, .start_form = true, .wait_screen = true};
  EXPECT_EQ(ChooseFrontend("", true, all), Frontend::kWindow);
  EXPECT_EQ(ChooseFrontend("0,/e/,/g,001,0", true, all), Frontend::kWindow);
  EXPECT_EQ(ChooseFrontend("0,/e/,/g,001,0", false, all), Frontend::kSilent);
}

}  // namespace
}  // namespace pingfen
