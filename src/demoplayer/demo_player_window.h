// DemoPlayerWindow: the full-screen, always-on-top, modal window that plays one
// demonstration (a Flash movie through Ruffle, or a video recording) with
// play, pause/continue, stop, a frame slider and a floating, draggable
// panel holding the question text. The state of the controls lives in the
// Qt-free FlashPlayerModel; this class shows it and drives the movie.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <string>

#include "media/demo_file_check.h"
#include "media/flash_player_model.h"

class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class QTextEdit;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace pingfen::demoplayer {

class LocalFileServer;
class LocalOnlyInterceptor;

class DemoPlayerWindow : public QDialog {
  Q_OBJECT

 public:
  // `ruffle_folder`: where ruffle.js and its files lie.
  explicit DemoPlayerWindow(QString ruffle_folder, QWidget* parent = nullptr);
  ~DemoPlayerWindow() override;

  // The movie path: kept only when a file of that name exists.
  void SetMovieFile(const QString& path);
  QString PlayFileName() const { return play_file_name_; }
  void SetQuestionTitle(const QString& rich_text) { question_title_ = rich_text; }
  QString QuestionTitle() const { return question_title_; }
  // Replaces the first "%user%" of the question text.
  void SetExamineeFolder(const QString& folder) { examinee_folder_ = folder; }
  // The largest movie played (a Flash movie also by what it unpacks to).
  void SetMaxBytes(std::uint64_t max_bytes) { max_bytes_ = max_bytes; }
  // Code page of the question text's \'hh bytes when it names none (the
  // AnsiCodePage setting).
  void SetTextCodePage(std::string code_page) { text_code_page_ = std::move(code_page); }

  // Shows the movie modally and returns when the window closes; returns at
  // once, showing nothing, when there is no movie file.
  void PlayFlash();
  // PlayFlash without the modal loop (the window is shown): false when
  // there is no movie file.
  bool OpenMovie();
  // Readies the browser engine and the player's page (Ruffle included)
  // without showing anything, so that OpenMovie later shows the movie at
  // once.
  void Prepare();

  // What the window knows about the movie.
  bool IsReady() const { return ready_; }
  int TotalFrames() const { return model_.controls().slider_max; }
  int CurrentFrame() const { return current_frame_; }
  QString Problem() const { return problem_; }
  bool IsPlaying() const { return clock_.playing(); }
  int BlockedRequests() const;

 signals:
  void MovieReady();
  void MovieFailed(const QString& problem);
  void FrameShown(int frame);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void LayoutControls();
  void ApplyControls();
  void ShowProblem(const QString& text);
  // The local server, the off-the-record profile, the page and its view,
  // once; false when the server cannot start.
  bool BuildPage();
  void LoadPage(bool play_when_ready);
  void PollUntilReady();
  void OnReady(int frames, double frame_rate);
  void OnTimer();
  void OnSliderScroll();
  void DoMovie(media::MovieAction action, int target_frame);
  void RunScript(const QString& script);
  std::int64_t NowMs() const { return elapsed_.elapsed(); }
  int Px(int twips) const;
  int Twips(int px) const;

  QString ruffle_folder_;
  QString play_file_name_;
  QString question_title_;
  QString examinee_folder_;
  std::uint64_t max_bytes_ = media::kDefaultMaxDemoBytes;
  std::string text_code_page_;
  media::DemoKind kind_ = media::DemoKind::kInvalid;
  QString page_url_;

  media::FlashPlayerModel model_;
  media::PlayClock clock_;
  QElapsedTimer elapsed_;
  double frame_rate_ = 0;
  int current_frame_ = 0;
  bool ready_ = false;
  bool started_ = false;  // the controls were set up for the movie
  bool loading_ = false;
  bool page_loaded_ = false;  // the page (waiting or with the movie) has loaded
  bool play_when_ready_ = true;
  int ready_polls_ = 0;
  QString problem_;
  QPoint drag_start_;  // sngNowX, sngNowy (pixels inside the panel)

  LocalFileServer* server_ = nullptr;
  LocalOnlyInterceptor* interceptor_ = nullptr;
  QWebEngineProfile* profile_ = nullptr;
  QWebEnginePage* page_ = nullptr;

  QWidget* view_area_ = nullptr;
  QWebEngineView* flash_ = nullptr;
  QLabel* message_ = nullptr;
  QWidget* controls_ = nullptr;
  QPushButton* exit_button_ = nullptr;
  QPushButton* panel_toggle_button_ = nullptr;
  QPushButton* play_button_ = nullptr;
  QPushButton* pause_button_ = nullptr;
  QPushButton* stop_button_ = nullptr;
  QSlider* slider_ = nullptr;
  QFrame* question_panel_ = nullptr;
  QLabel* panel_caption_ = nullptr;
  QPushButton* panel_close_button_ = nullptr;
  QTextEdit* question_text_ = nullptr;
  QTimer frame_timer_;
  QTimer ready_timer_;
};

// The text the question panel shows: the question's rich text as plain
// text (\'hh bytes in `code_page` when the text names none), its first
// "%user%" replaced by the examinee folder.
QString QuestionPanelText(const QString& rich_text, const QString& examinee_folder,
                          const std::string& code_page);

}  // namespace pingfen::demoplayer
