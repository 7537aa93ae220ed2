/*
 * Checks the choice as a table of argument text, display and features, then with each feature off,
 * then the silent-run test by itself. Display and features are passed as parameters, so the cases
 * do not depend on the environment of the test run.
 */
#include "frontend_choice.h"

#include <gtest/gtest.h>

namespace pingfen::app {
namespace {

constexpr WindowFeatures kAll{.results_window = true, .start_form = true, .wait_screen = true};
// With the wait screen out, kWindow can come only from the results window or the start form.
constexpr WindowFeatures kNoWaitScreen{
    .results_window = true, .start_form = true, .wait_screen = false};

// Two rows differ in field 16 alone: "1" there sends a line with field 1 "0" to the window, while
// "abc" must not count as set.
TEST(ChooseFrontend, WindowRunsManualStartAndWaitScreenNeedADisplay) {
  const struct {
    const char* arguments;
    bool display;
    WindowFeatures features;
    Frontend expected;
  } cases[] = {
      {"1,/e/,/g,001,0", true, kNoWaitScreen, Frontend::kWindow},
      {" 1 ,/e/,/g,001,0", true, kNoWaitScreen, Frontend::kWindow},
      {"1,/e/,/g,001,0", false, kAll, Frontend::kSilent},
      // A silent run shows the wait screen only when the setting is on.
      {"0,/e/,/g,001,0", true, kNoWaitScreen, Frontend::kSilent},
      {"0,/e/,/g,001,0", true, kAll, Frontend::kWindow},
      {"0,/e/,/g,001,0", false, kAll, Frontend::kSilent},
      {"yes,/e/,/g,001,0", true, kNoWaitScreen, Frontend::kSilent},
      {"0,/e/,/g,001,0,0,1,0,1,0,0,,0,0,1,1,1", true, kNoWaitScreen,
       Frontend::kWindow},  // subjective marking
      {"0,/e/,/g,001,0,0,1,0,1,0,0,,0,0,1,abc", true, kNoWaitScreen,
       Frontend::kSilent},  // main reports it
      // The manual start: the access-code dialog and the start form.
      {"1,/e/,/g", true, kNoWaitScreen, Frontend::kWindow},
      {"", true, kNoWaitScreen, Frontend::kWindow},
      {"", false, kAll, Frontend::kSilent},  // the terminal prompt, no Qt
  };
  for (const auto& c : cases) {
    // The argument text is printed on failure to tell which row broke.
    EXPECT_EQ(ChooseFrontend(c.arguments, c.display, c.features), c.expected) << c.arguments;
  }
}

// The three lines reach the start form, results window and wait screen branches in turn.
TEST(ChooseFrontend, AWindowLeftOutStaysOnTheSilentSide) {
  WindowFeatures none{.results_window = false, .start_form = false, .wait_screen = false};
  EXPECT_EQ(ChooseFrontend("", true, none), Frontend::kSilent);
  EXPECT_EQ(ChooseFrontend("1,/e/,/g,001,0", true, none), Frontend::kSilent);
  EXPECT_EQ(ChooseFrontend("0,/e/,/g,001,0", true, none), Frontend::kSilent);
}

TEST(IsSilentRun, FiveFieldsWithoutAResultsWindow) {
  EXPECT_TRUE(IsSilentRun("0,/e/,/g,001,0"));
  EXPECT_FALSE(IsSilentRun("1,/e/,/g,001,0"));
  // Field 1 is "0", so field 16 alone makes this false.
  EXPECT_FALSE(IsSilentRun("0,/e/,/g,001,0,0,1,0,1,0,0,,0,0,1,1,1"));  // subjective marking
  EXPECT_FALSE(IsSilentRun("0,/e/,/g"));                               // manual start
  EXPECT_FALSE(IsSilentRun(""));
}

}  // namespace
}  // namespace pingfen::app
