/*
 * Keeps the state of the player's buttons, slider and timer, and answers each command with the
 * MovieAction the caller must carry out; no movie or system clock is touched here. Start comes
 * first, since it sets the frame count that limits OnTimer and OnSlider. For a movie that cannot
 * tell its frame, PlayClock supplies the seconds and DerivedFrame turns them into one.
 */
#include "media/flash_player_model.h"

#include <algorithm>
#include <cmath>

namespace pingfen::media {

void FlashPlayerModel::Start(int total_frames) {
  controls_.pause_tag = "0";
  controls_.pause_caption = player_text::kPause;
  controls_.pause_enabled = true;
  controls_.stop_enabled = true;
  controls_.play_enabled = false;
  // Never negative, because std::clamp is undefined when its upper bound lies below the lower.
  controls_.slider_max = std::max(0, total_frames);
  controls_.slider_value = 0;
  controls_.timer_on = true;
}

MovieAction FlashPlayerModel::OnPlay() {
  controls_.pause_tag = "0";
  controls_.pause_caption = player_text::kPause;
  controls_.pause_enabled = true;
  controls_.stop_enabled = true;
  controls_.timer_on = true;
  controls_.play_enabled = false;
  return MovieAction::kPlay;
}

MovieAction FlashPlayerModel::OnPause() {
  if (controls_.pause_tag == "0") {
    controls_.timer_on = false;
    controls_.pause_tag = "1";
    controls_.pause_caption = player_text::kContinue;
    return MovieAction::kPause;
  }
  controls_.timer_on = true;
  controls_.pause_tag = "0";
  controls_.pause_caption = player_text::kPause;
  return MovieAction::kPlay;
}

MovieAction FlashPlayerModel::OnStop() {
  // The pause tag and caption stay as they are: stopping a paused movie leaves "1" until OnPlay
  // resets it.
  controls_.pause_enabled = false;
  controls_.play_enabled = true;
  controls_.stop_enabled = false;
  controls_.timer_on = false;
  controls_.slider_value = 0;
  return MovieAction::kRewindStopped;
}

void FlashPlayerModel::OnTimer(int current_frame) {
  controls_.slider_value = std::clamp(current_frame, 0, controls_.slider_max);
  if (current_frame >= controls_.slider_max) controls_.timer_on = false;
}

MovieAction FlashPlayerModel::OnSlider(int value, bool movie_playing, bool seekable,
                                       int current_frame, int& target) {
  // The timer is off while the movie moves and back as it was afterwards.
  target = std::clamp(value, 0, controls_.slider_max);
  // Tested after clamping, so -5 counts as a rewind to 0. On a Flash movie at frame 7, a move to
  // 25 goes back to 7.
  if (!seekable && target != 0) {
    controls_.slider_value = std::clamp(current_frame, 0, controls_.slider_max);
    target = controls_.slider_value;
    return MovieAction::kNone;
  }
  controls_.slider_value = target;
  if (!seekable) return movie_playing ? MovieAction::kRewindAndPlay : MovieAction::kRewindStopped;
  return MovieAction::kSeek;
}

void FlashPlayerModel::TogglePanel() {
  controls_.panel_visible = !controls_.panel_visible;
  controls_.panel_button_caption =
      controls_.panel_visible ? player_text::kHidePanel : player_text::kShowPanel;
}

void FlashPlayerModel::HidePanel() {
  controls_.panel_visible = false;
  controls_.panel_button_caption = player_text::kShowPanel;
}

void PlayClock::SetPlaying(bool playing, std::int64_t now_ms) {
  // A repeated start must not reset run_started_ms_, or the time since the first would be lost.
  if (playing == playing_) return;
  if (playing) {
    run_started_ms_ = now_ms;
  } else {
    banked_seconds_ += static_cast<double>(now_ms - run_started_ms_) / 1000.0;
  }
  playing_ = playing;
}

void PlayClock::Rewind(std::int64_t now_ms) { SeekTo(0, now_ms); }

void PlayClock::SeekTo(double seconds, std::int64_t now_ms) {
  banked_seconds_ = std::max(0.0, seconds);
  run_started_ms_ = now_ms;
}

double PlayClock::Seconds(std::int64_t now_ms) const {
  if (!playing_) return banked_seconds_;
  return banked_seconds_ + static_cast<double>(now_ms - run_started_ms_) / 1000.0;
}

int DerivedFrame(double seconds, double frame_rate, int total_frames) {
  // The negated comparisons also turn NaN into frame 0.
  if (!(frame_rate > 0) || !(seconds > 0) || total_frames <= 0) return 0;
  const double frame = std::floor(seconds * frame_rate);
  // Compared as double first, since casting a value beyond int is undefined.
  return frame >= total_frames ? total_frames : static_cast<int>(frame);
}

TwipRect DragQuestionPanel(TwipRect panel, int dx, int dy, int area_width, int area_height) {
  const int top = panel.top + dy;
  if (top < area_height - 100 && top > -200) panel.top = top;
  const int left = panel.left + dx;
  // Inclusive at both ends, unlike the strict limits for top.
  if (left <= area_width - 200 && left >= 200 - panel.width) panel.left = left;
  return panel;
}

}  // namespace pingfen::media
