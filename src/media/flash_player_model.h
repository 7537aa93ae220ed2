// The demonstration player window without the window: the state of its
// buttons, slider and timer, the clock that derives the current frame of a
// Flash movie, and the drag limits of the floating question panel. The Qt
// window (pingfen-demo-player) shows this state and carries out the movie
// actions it returns.
#pragma once

#include <cstdint>
#include <string>

namespace pingfen::media {

// What the window must do to the movie after a command.
enum class MovieAction { kNone, kPlay, kPause, kRewindStopped, kRewindAndPlay, kSeek };

// Captions of the window, as the exam shows them.
namespace player_text {
inline constexpr const char* kExit = "退出";
inline constexpr const char* kShowPanel = "显示题面";
inline constexpr const char* kHidePanel = "隐藏题面";
inline constexpr const char* kPlay = "播放";
inline constexpr const char* kPause = "暂停";
inline constexpr const char* kContinue = "继续";
inline constexpr const char* kStop = "停止";
inline constexpr const char* kPanelCaption = "题面内容";
inline constexpr const char* kPanelClose = "×";
}  // namespace player_text

struct FlashControls {
  bool play_enabled = false;    // CmdPlay "播放"
  bool pause_enabled = true;    // CmdPause
  std::string pause_tag = "0";  // "0": the button pauses; "1": it continues
  std::string pause_caption = player_text::kPause;
  bool stop_enabled = false;  // CmdStop
  bool timer_on = false;      // TimerDispFrame
  int slider_max = 0;         // total frame count
  int slider_value = 0;
  bool panel_visible = false;                                  // Picture1
  std::string panel_button_caption = player_text::kShowPanel;  // Command1
};

class FlashPlayerModel {
 public:
  // PlayFlash: the movie starts playing.
  void Start(int total_frames);
  MovieAction OnPlay();
  MovieAction OnPause();
  // Stop: back to frame 0, stopped.
  MovieAction OnStop();
  // Every 500 ms with the current frame; the timer ends itself at the last.
  void OnTimer(int current_frame);
  // The slider was moved to `value` (clamped to the movie). `seekable`:
  // the movie can go to any frame (a video); a Flash movie can only go back
  // to frame 0, so any other position springs back to `current_frame`.
  // Sets `target` to the frame to go to.
  MovieAction OnSlider(int value, bool movie_playing, bool seekable, int current_frame,
                       int& target);
  void TogglePanel();
  void HidePanel();

  const FlashControls& controls() const { return controls_; }

 private:
  FlashControls controls_;
};

// Playing time of a movie that cannot say its own frame: runs while the
// movie plays, stands while it is paused, starts again at 0 on a rewind.
class PlayClock {
 public:
  void SetPlaying(bool playing, std::int64_t now_ms);
  void Rewind(std::int64_t now_ms);  // time 0, keeps playing or not
  void SeekTo(double seconds, std::int64_t now_ms);
  double Seconds(std::int64_t now_ms) const;
  bool playing() const { return playing_; }

 private:
  bool playing_ = false;
  double banked_seconds_ = 0;  // time played before the current run
  std::int64_t run_started_ms_ = 0;
};

// The frame reached after `seconds` at `frame_rate`, never past the last.
int DerivedFrame(double seconds, double frame_rate, int total_frames);

// A rectangle in twips.
struct TwipRect {
  int left = 0, top = 0, width = 0, height = 0;
};

// Moves the question panel by a drag of (dx, dy) twips inside a movie area
// of `area_width` x `area_height`. Each axis moves only when its new value
// stays in bounds: top below area height - 100 and above -200; left at most
// area width - 200 and at least 200 - panel width, so that at least 200
// twips of the panel stay inside the movie area.
TwipRect DragQuestionPanel(TwipRect panel, int dx, int dy, int area_width, int area_height);

}  // namespace pingfen::media
