/*
 * Drives the player model, the play clock and the two free functions with plain numbers, without a
 * window, a movie or real time. The model tests check both the returned action and the controls
 * after it, since the window relies on both. The clock test passes its own millisecond values, and
 * the tables for slider and dragging sit on the exact limits.
 */
#include "media/flash_player_model.h"

#include <gtest/gtest.h>

namespace pingfen::media {
namespace {

TEST(FlashPlayerModel, PlayPauseContinueStop) {
  FlashPlayerModel model;
  model.Start(40);
  // A reference, so c follows each later command without being fetched again.
  const FlashControls& c = model.controls();
  EXPECT_FALSE(c.play_enabled);
  EXPECT_TRUE(c.stop_enabled);
  EXPECT_TRUE(c.timer_on);
  EXPECT_EQ(c.slider_max, 40);
  EXPECT_EQ(c.pause_caption, "暂停");

  model.OnTimer(12);
  EXPECT_EQ(model.OnPause(), MovieAction::kPause);
  EXPECT_EQ(c.pause_caption, "继续");
  EXPECT_EQ(c.pause_tag, "1");
  EXPECT_FALSE(c.timer_on);
  EXPECT_EQ(c.slider_value, 12);

  EXPECT_EQ(model.OnPause(), MovieAction::kPlay);  // continue where it stood
  EXPECT_EQ(c.pause_caption, "暂停");
  EXPECT_TRUE(c.timer_on);

  EXPECT_EQ(model.OnStop(), MovieAction::kRewindStopped);
  EXPECT_EQ(c.slider_value, 0);
  EXPECT_TRUE(c.play_enabled);
  EXPECT_FALSE(c.pause_enabled);
  EXPECT_FALSE(c.stop_enabled);
  EXPECT_FALSE(c.timer_on);

  EXPECT_EQ(model.OnPlay(), MovieAction::kPlay);
  EXPECT_FALSE(c.play_enabled);
  EXPECT_TRUE(c.pause_enabled);
  EXPECT_TRUE(c.stop_enabled);
  EXPECT_TRUE(c.timer_on);
}

TEST(FlashPlayerModel, TheTimerEndsItselfAtTheLastFrame) {
  FlashPlayerModel model;
  model.Start(10);
  // One frame short of the end the timer goes on; reaching slider_max ends it.
  model.OnTimer(9);
  EXPECT_TRUE(model.controls().timer_on);
  model.OnTimer(10);
  EXPECT_FALSE(model.controls().timer_on);
  EXPECT_EQ(model.controls().slider_value, 10);
}

TEST(FlashPlayerModel, SliderOnAFlashMovieCanOnlyRewind) {
  struct Case {
    int value;
    bool playing;
    MovieAction action;
    int target;
  } cases[] = {
      {0, true, MovieAction::kRewindAndPlay, 0},
      {0, false, MovieAction::kRewindStopped, 0},
      {-5, true, MovieAction::kRewindAndPlay, 0},  // clamped to the first frame
      {25, true, MovieAction::kNone, 7},           // springs back to the movie's frame
  };
  for (const Case& c : cases) {
    FlashPlayerModel model;
    model.Start(30);
    // A value OnSlider cannot return, which proves that target is written even when the action is
    // kNone.
    int target = -1;
    EXPECT_EQ(model.OnSlider(c.value, c.playing, false, 7, target), c.action) << c.value;
    EXPECT_EQ(target, c.target) << c.value;
    EXPECT_EQ(model.controls().slider_value, c.target) << c.value;
  }
}

TEST(FlashPlayerModel, SliderOnAVideoSeeksClampedToTheLastFrame) {
  FlashPlayerModel model;
  model.Start(250);
  int target = -1;
  EXPECT_EQ(model.OnSlider(120, true, true, 7, target), MovieAction::kSeek);
  EXPECT_EQ(target, 120);
  // The playing flag is false here and true above, yet both give kSeek: a video ignores it.
  EXPECT_EQ(model.OnSlider(999, false, true, 7, target), MovieAction::kSeek);
  EXPECT_EQ(target, 250);
  EXPECT_EQ(model.controls().slider_value, 250);
}

TEST(FlashPlayerModel, QuestionPanelButtons) {
  FlashPlayerModel model;
  EXPECT_FALSE(model.controls().panel_visible);
  model.TogglePanel();
  EXPECT_TRUE(model.controls().panel_visible);
  EXPECT_EQ(model.controls().panel_button_caption, "隐藏题面");
  model.HidePanel();
  EXPECT_FALSE(model.controls().panel_visible);
  EXPECT_EQ(model.controls().panel_button_caption, "显示题面");
}

TEST(PlayClock, RunsOnlyWhilePlayingAndRewindsToZero) {
  PlayClock clock;
  EXPECT_EQ(clock.Seconds(1000), 0);
  clock.SetPlaying(true, 1000);
  EXPECT_DOUBLE_EQ(clock.Seconds(3500), 2.5);
  clock.SetPlaying(false, 4000);
  // The run from 1000 to 4000 is banked as 3 seconds, and the pause up to 9000 adds nothing.
  EXPECT_DOUBLE_EQ(clock.Seconds(9000), 3.0);
  clock.SetPlaying(true, 10000);
  clock.SetPlaying(true, 10500);  // no second start
  // 3 banked seconds plus 1 since 10000. Had the repeated start counted, the result would be 3.5.
  EXPECT_DOUBLE_EQ(clock.Seconds(11000), 4.0);
  clock.Rewind(11000);
  // The rewind clears the banked time but keeps the clock running, so 250 ms later it reads 0.25.
  EXPECT_DOUBLE_EQ(clock.Seconds(11250), 0.25);
  clock.SetPlaying(false, 11500);
  clock.SeekTo(8, 12000);
  EXPECT_DOUBLE_EQ(clock.Seconds(20000), 8.0);
}

TEST(DerivedFrame, TimeTimesFrameRateUpToTheLastFrame) {
  EXPECT_EQ(DerivedFrame(0, 12, 40), 0);
  EXPECT_EQ(DerivedFrame(1.0, 12, 40), 12);
  // 1.99 * 12 is 23.88, which is rounded down: a frame counts once it is reached.
  EXPECT_EQ(DerivedFrame(1.99, 12, 40), 23);
  EXPECT_EQ(DerivedFrame(10, 12, 40), 40);
  EXPECT_EQ(DerivedFrame(1, 0, 40), 0);  // a movie without a rate
  EXPECT_EQ(DerivedFrame(1, 12, 0), 0);
}

TEST(DragQuestionPanel, AtLeastTwoHundredTwipsStayInsideTheMovieArea) {
  const TwipRect start{1000, 1000, 5775, 3000};
  struct Case {
    int dx, dy;
    int left, top;
  } cases[] = {
      {500, 400, 1500, 1400},    // free move
      {7800, 0, 8800, 1000},     // left = width - 200 is the last allowed
      {7801, 0, 1000, 1000},     // one more: left stays
      {-6575, 0, -5575, 1000},   // left = 200 - panel width
      {-6576, 0, 1000, 1000},    // one more: left stays
      {0, 5339, 1000, 6339},     // top just below height - 100
      {0, 5340, 1000, 1000},     // top = height - 100: refused
      {0, -1199, 1000, -199},    // top just above -200
      {0, -1200, 1000, 1000},    // top = -200: refused
      {-9999, 300, 1000, 1300},  // each axis on its own
  };
  // In an area of 9000 x 6440 with a panel 5775 wide, left may run from -5575 to 8800 and top from
  // -199 to 6339. Each case starts from the same rectangle, so a refused axis shows 1000 again.
  for (const Case& c : cases) {
    const TwipRect moved = DragQuestionPanel(start, c.dx, c.dy, 9000, 6440);
    EXPECT_EQ(moved.left, c.left) << c.dx << "," << c.dy;
    EXPECT_EQ(moved.top, c.top) << c.dx << "," << c.dy;
  }
}

}  // namespace
}  // namespace pingfen::media
