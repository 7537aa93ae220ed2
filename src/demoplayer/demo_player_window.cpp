#include "demoplayer/demo_player_window.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cmath>

#include "demoplayer/local_file_server.h"
#include "demoplayer/local_only_interceptor.h"
#include "richtext/document_edit.h"
#include "richtext/rich_text.h"

// The page lives in a static library, whose resources must be registered
// by name; Q_INIT_RESOURCE cannot stand inside a namespace.
static void InitPlayerResources() { Q_INIT_RESOURCE(player); }

namespace pingfen::demoplayer {
namespace {

constexpr int kTimerMs = 500;      // TimerDispFrame
constexpr int kReadyPollMs = 100;  // while the movie loads
constexpr int kReadyLimitMs = 30000;

// Design sizes in twips.
constexpr int kBarHeight = 888;
constexpr int kPanelWidth = 5775;
constexpr int kPanelHeight = 3000;

// Passes the page's console errors to the log (stderr).
class PlayerPage : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  // Errors are logged regardless of settings; the other levels need the debug environment
  // variable.
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override {
    if (level == ErrorMessageLevel || qEnvironmentVariableIsSet("PINGFEN_PLAYER_DEBUG"))
      qWarning().noquote() << "pingfen-demo-player: page:" << message << source << line;
  }
};

// A resource that cannot be opened gives an empty array, so the caller sees no error.
QByteArray Resource(const char* path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The text is parsed first and %user% replaced in the parsed document, so backslashes in a folder
// path are not read as RTF control words. Trailing blanks are trimmed for RTF input; plain text
// keeps its own ending.
QString QuestionPanelText(const QString& rich_text, const QString& examinee_folder,
                          const std::string& code_page) {
  const richtext::RichTextOptions options(code_page);
  QTextDocument document;
  const std::string stored = rich_text.toStdString();
  richtext::LoadRichText(stored, document, options);
  richtext::ReplaceFirst(document, QStringLiteral("%user%"), examinee_folder);
  QString text = document.toPlainText();
  // The closing paragraph mark of an RTF text is no line of the panel.
  if (richtext::IsRtf(stored)) {
    while (text.endsWith(u'\n') || text.endsWith(u' ')) text.chop(1);
  }
  return text;
}

// Sets up the widgets and both timers but starts neither timer and builds no page. The browser
// engine is left to BuildPage, which is why other methods must allow for flash_, page_ and
// interceptor_ being null.
DemoPlayerWindow::DemoPlayerWindow(QString ruffle_folder, QWidget* parent)
    : QDialog(parent), ruffle_folder_(std::move(ruffle_folder)) {
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint);
  setWindowTitle(media::player_text::kWindowTitle);
  setAccessibleName(media::player_text::kWindowTitle);
  setModal(true);
  InitPlayerResources();
  elapsed_.start();
  BuildControls();
  frame_timer_.setInterval(kTimerMs);
  connect(&frame_timer_, &QTimer::timeout, this, &DemoPlayerWindow::OnTimer);
  ready_timer_.setInterval(kReadyPollMs);
  connect(&ready_timer_, &QTimer::timeout, this, &DemoPlayerWindow::PollUntilReady);
}

// The view is deleted by hand although view_area_ is its parent: child widgets are otherwise
// destroyed in the base destructor, which runs after the page and profile are gone. If no page was
// built, the pointers are null and the deletes do nothing.
DemoPlayerWindow::~DemoPlayerWindow() {
  // The page goes before the profile it was made with.
  delete flash_;
  flash_ = nullptr;
  delete page_;
  delete profile_;
}

// A twip is 1/1440 inch, so at 96 dpi 15 twips make one pixel: the bar's 888 twips give 59.2,
// rounded to 59.
int DemoPlayerWindow::Px(int twips) const {
  return static_cast<int>(std::lround(twips * logicalDpiX() / 1440.0));
}

// Undoes Px up to rounding: at 96 dpi 59 pixels give 885 twips, not the 888 they came from.
int DemoPlayerWindow::Twips(int px) const {
  return static_cast<int>(std::lround(px * 1440.0 / logicalDpiX()));
}

// Zero until BuildPage has created the interceptor.
int DemoPlayerWindow::BlockedRequests() const { return interceptor_ ? interceptor_->blocked() : 0; }

void DemoPlayerWindow::BuildControls() {
  auto name = [](QWidget* widget, const char* object, const QString& accessible) {
    widget->setObjectName(object);
    widget->setAccessibleName(accessible);
  };
  view_area_ = new QWidget(this);
  name(view_area_, "PicView", "演示画面");
  view_area_->setAutoFillBackground(true);
  QPalette palette = view_area_->palette();
  palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xFF));  // &HFFC0C0
  view_area_->setPalette(palette);

  message_ = new QLabel(view_area_);
  name(message_, "Message", "提示");
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  message_->setTextFormat(Qt::PlainText);  // file names and reader texts
  message_->hide();

  controls_ = new QWidget(this);
  name(controls_, "FrameTools", "播放控制");
  auto button = [&](QPushButton*& target, const char* object, const char* caption) {
    target = new QPushButton(QString::fromUtf8(caption), controls_);
    name(target, object, QString::fromUtf8(caption));
  };
  button(exit_button_, "CmdExit", media::player_text::kExit);
  button(panel_toggle_button_, "Command1", media::player_text::kShowPanel);
  button(play_button_, "CmdPlay", media::player_text::kPlay);
  button(pause_button_, "CmdPause", media::player_text::kPause);
  button(stop_button_, "CmdStop", media::player_text::kStop);
  slider_ = new QSlider(Qt::Horizontal, controls_);
  name(slider_, "SliderProgress", "播放进度");
  // An empty range until ApplyControls sets the maximum from the model.
  slider_->setRange(0, 0);

  question_panel_ = new QFrame(view_area_);
  name(question_panel_, "Picture1", media::player_text::kPanelCaption);
  question_panel_->setAutoFillBackground(true);
  QPalette caption_palette = question_panel_->palette();
  caption_palette.setColor(QPalette::Window, caption_palette.color(QPalette::Highlight));
  question_panel_->setPalette(caption_palette);
  question_panel_->hide();
  panel_caption_ = new QLabel(media::player_text::kPanelCaption, question_panel_);
  name(panel_caption_, "Label1", media::player_text::kPanelCaption);
  QFont caption_font("宋体", 9);
  caption_font.setBold(true);
  panel_caption_->setFont(caption_font);
  panel_close_button_ = new QPushButton(media::player_text::kPanelClose, question_panel_);
  name(panel_close_button_, "Command2", "关闭题面");
  question_text_ = new QTextEdit(question_panel_);
  name(question_text_, "RichTextBox1", "题面");
  question_text_->setReadOnly(true);
  // Panel and caption both feed eventFilter, so a drag can begin on either.
  question_panel_->installEventFilter(this);
  panel_caption_->installEventFilter(this);

  connect(exit_button_, &QPushButton::clicked, this, &QDialog::reject);
  connect(panel_toggle_button_, &QPushButton::clicked, this, [this] {
    model_.TogglePanel();
    ApplyControls();
  });
  connect(panel_close_button_, &QPushButton::clicked, this, [this] {
    model_.HidePanel();
    ApplyControls();
  });
  // The target frame is 0 for the three buttons because DoMovie reads it for a seek alone.
  connect(play_button_, &QPushButton::clicked, this, [this] { DoMovie(model_.OnPlay(), 0); });
  connect(pause_button_, &QPushButton::clicked, this, [this] { DoMovie(model_.OnPause(), 0); });
  connect(stop_button_, &QPushButton::clicked, this, [this] { DoMovie(model_.OnStop(), 0); });
  connect(slider_, &QSlider::sliderReleased, this, &DemoPlayerWindow::OnSliderScroll);
  // Arrow keys and clicks on the groove arrive here, and the zero timer puts the handling after
  // the value update. A drag also triggers this signal, so it is filtered out and left to
  // sliderReleased.
  connect(slider_, &QSlider::actionTriggered, this, [this](int) {
    // The value changes after this signal; a drag is handled on release.
    if (!slider_->isSliderDown()) QTimer::singleShot(0, this, &DemoPlayerWindow::OnSliderScroll);
  });
}

// A path that is not an existing file clears the name, and OpenMovie then returns false without
// showing the window.
void DemoPlayerWindow::SetMovieFile(const QString& path) {
  play_file_name_ = QFileInfo(path).isFile() ? path : QString();
}

// The dialog also runs when OpenMovie met a problem, since that still returns true and the message
// has to stay up until the user exits.
void DemoPlayerWindow::PlayFlash() {
  if (!OpenMovie()) return;
  exec();
}

// False means that no movie file is set. Failures after that point return true, with the window
// already shown and ShowProblem's text in it.
bool DemoPlayerWindow::OpenMovie() {
  if (play_file_name_.isEmpty()) return false;
  question_text_->setPlainText(
      QuestionPanelText(question_title_, examinee_folder_, text_code_page_));

  const QScreen* screen = QApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  setGeometry(area);
  // Placed from the screen size, as the window has not been laid out yet. At 96 dpi on a screen
  // 1080 pixels high the top is 1080 - 267 = 813 and the height 200, so the panel ends at 1013,
  // just above the control bar at 1021.
  question_panel_->setGeometry(Px(50), area.height() - Px(4000), Px(kPanelWidth), Px(kPanelHeight));
  setWindowState(Qt::WindowFullScreen);
  show();
  LayoutControls();

  QFile file(play_file_name_);
  const QString file_name = QFileInfo(play_file_name_).fileName();
  if (!file.open(QIODevice::ReadOnly)) {
    ShowProblem(media::player_text::kUnreadable + file_name);
    return true;
  }
  // Checked before anything is loaded: a huge or damaged movie is refused
  // at once rather than after the browser engine has taken it in.
  const QByteArray head = file.read(media::kDemoHeadBytes);
  // The full size is passed separately because head holds just the beginning of the file.
  const media::DemoFileCheck check =
      media::CheckDemoFile(file_name.toStdString(), std::string_view(head.constData(), head.size()),
                           static_cast<std::uint64_t>(file.size()), max_bytes_);
  kind_ = check.kind;
  if (check.kind == media::DemoKind::kInvalid) {
    ShowProblem(QString::fromStdString(check.problem));
    return true;
  }
  // Ruffle is needed for Flash movies alone; a video plays without its folder.
  if (kind_ == media::DemoKind::kFlash && !QFileInfo(ruffle_folder_ + "/ruffle.js").isFile()) {
    ShowProblem(media::player_text::kNoRuffle + ruffle_folder_);
    return true;
  }

  if (!BuildPage()) {
    ShowProblem(media::player_text::kLoadFailed + file_name);
    return true;
  }
  server_->MountFolder("movie", QFileInfo(play_file_name_).absolutePath());
  const QString base = server_->BaseUrl();
  // The file name becomes part of a URL path, so it is encoded: "a b.swf" turns into "a%20b.swf",
  // and a # or ? in a name cannot cut the path short.
  const QString movie_url = base + "movie/" + QUrl::toPercentEncoding(file_name);
  const QString kind = kind_ == media::DemoKind::kVideo ? "video" : "flash";
  QUrlQuery query;
  query.addQueryItem("movie", movie_url);
  query.addQueryItem("kind", kind);
  query.addQueryItem("ruffle", base + "ruffle/");
  QUrl url(base + "page/player.html");
  url.setQuery(query);
  page_url_ = url.toString();
  // Laid out again because BuildPage may just have created flash_, which the first pass had to
  // skip.
  LayoutControls();
  flash_->show();
  // The web view is a sibling created after the panel and would otherwise cover it.
  question_panel_->raise();
  // True when an earlier load, such as the one from Prepare, has finished. If that load is still
  // running or failed, the page is loaded anew with the movie in its query.
  if (!page_loaded_) {
    LoadPage(true);
    return true;
  }
  // The waiting page has Ruffle up: it takes the movie without a reload.
  ready_ = false;
  // The same waiting state that LoadPage sets, since PollUntilReady serves both ways of loading.
  loading_ = true;
  play_when_ready_ = true;
  ready_polls_ = 0;
  // The arguments as a JSON array: quoted the way the script reads them.
  const QJsonArray arguments{movie_url, kind, base + "ruffle/"};
  page_->runJavaScript("pingfenLoad.apply(null, " +
                       QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)) +
                       ")");
  ready_timer_.start();
  return true;
}

// Loads the page with no movie in its query. If the server cannot start, nothing is shown: page_
// stays null, and OpenMovie tries again and reports the failure.
void DemoPlayerWindow::Prepare() {
  if (!BuildPage()) return;
  const QString base = server_->BaseUrl();
  QUrlQuery query;
  query.addQueryItem("ruffle", base + "ruffle/");
  QUrl url(base + "page/player.html");
  url.setQuery(query);
  page_->load(url);
}

// A non-null page_ marks the work as done, so repeated calls cost nothing. The server must be
// running before the page is created, because the page, its script, Ruffle and the movie all come
// from it.
bool DemoPlayerWindow::BuildPage() {
  if (page_) return true;
  server_ = new LocalFileServer(this);
  server_->AddPage("page", "player.html", Resource(":/pingfen/demoplayer/player.html"));
  server_->AddPage("page", "player.js", Resource(":/pingfen/demoplayer/player.js"));
  server_->MountFolder("ruffle", ruffle_folder_);
  if (!server_->Start()) return false;

  // Off the record: no cache, cookies or storage on disk.
  profile_ = new QWebEngineProfile();
  interceptor_ =
      new LocalOnlyInterceptor([this](const QUrl& u) { return server_->Owns(u); }, profile_);
  // Installed before the first load, so the page's own first request is checked against the
  // server's addresses too.
  profile_->setUrlRequestInterceptor(interceptor_);
  page_ = new PlayerPage(profile_);
  QWebEngineSettings* settings = page_->settings();
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  // The movie is started by script, with no click inside the page, which the engine's autoplay
  // rule could otherwise block.
  settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  connect(page_, &QWebEnginePage::loadFinished, this, [this](bool ok) { page_loaded_ = ok; });
  // Cleared when a load starts, so that OpenMovie does not call pingfenLoad in a page that is
  // being replaced.
  connect(page_, &QWebEnginePage::loadStarted, this, [this] { page_loaded_ = false; });
  flash_ = new QWebEngineView(view_area_);
  flash_->setObjectName("Flash");
  flash_->setAccessibleName("演示动画");
  flash_->setPage(page_);
  flash_->setContextMenuPolicy(Qt::NoContextMenu);
  return true;
}

// Used for the first load and for rewinding a Flash movie. It loads page_url_, so OpenMovie must
// have set that before. play_when_ready is kept until OnReady, and a press of play or pause in the
// meantime overrides it.
void DemoPlayerWindow::LoadPage(bool play_when_ready) {
  ready_ = false;
  loading_ = true;
  play_when_ready_ = play_when_ready;
  ready_polls_ = 0;
  if (qEnvironmentVariableIsSet("PINGFEN_PLAYER_DEBUG"))
    qWarning().noquote() << "pingfen-demo-player: loading" << page_url_;
  page_->load(QUrl(page_url_));
  ready_timer_.start();
}

void DemoPlayerWindow::PollUntilReady() {
  if (!loading_) return;
  // With a poll each 100 ms and a limit of 30000 ms, 300 polls are allowed and the 301st gives up.
  if (++ready_polls_ * kReadyPollMs > kReadyLimitMs) {
    ShowProblem(media::player_text::kLoadFailed + QFileInfo(play_file_name_).fileName());
    return;
  }
  // Until the page's script has run, pingfenState does not exist; the typeof test then yields an
  // empty string, which parses to an empty object, neither failed nor ready, and the next tick
  // asks again.
  page_->runJavaScript(
      "typeof pingfenState === 'function' ? pingfenState() : ''", [this](const QVariant& result) {
        // The answer arrives later, when a timeout or an earlier answer may already have ended the
        // wait. Without this test OnReady could run twice for one load.
        if (!loading_) return;
        const QJsonObject state = QJsonDocument::fromJson(result.toString().toUtf8()).object();
        if (!state.value("error").toString().isEmpty()) {
          qWarning().noquote() << "pingfen-demo-player: movie:" << state.value("error").toString();
          ShowProblem(media::player_text::kLoadFailed + QFileInfo(play_file_name_).fileName());
        } else if (state.value("ready").toBool()) {
          OnReady(state.value("numFrames").toInt(), state.value("frameRate").toDouble());
        }
      });
}

void DemoPlayerWindow::OnReady(int frames, double frame_rate) {
  loading_ = false;
  ready_timer_.stop();
  frame_rate_ = frame_rate;
  ready_ = true;
  clock_.Rewind(NowMs());
  current_frame_ = 0;
  if (!started_) {
    model_.Start(frames);  // PlayFlash: the movie plays from the start
    started_ = true;
  }
  if (play_when_ready_) {
    clock_.SetPlaying(true, NowMs());
  } else {
    RunScript("pingfenPause()");
    clock_.SetPlaying(false, NowMs());
  }
  ApplyControls();
  emit MovieReady();
}

void DemoPlayerWindow::ShowProblem(const QString& text) {
  loading_ = false;
  ready_timer_.stop();
  frame_timer_.stop();
  problem_ = text;
  if (flash_) flash_->hide();
  message_->setText(text);
  message_->setAccessibleName(text);
  message_->show();
  message_->raise();
  for (QWidget* control :
       {static_cast<QWidget*>(play_button_), static_cast<QWidget*>(pause_button_),
        static_cast<QWidget*>(stop_button_), static_cast<QWidget*>(slider_)})
    control->setEnabled(false);
  qWarning().noquote() << "pingfen-demo-player:" << text;
  emit MovieFailed(text);
}

void DemoPlayerWindow::RunScript(const QString& script) {
  if (page_) page_->runJavaScript(script);
}

// Carries out what the model decided, on the page and on clock_ together, so that frames derived
// from the clock match the movie. The model has already changed by then, which is why
// ApplyControls follows even when there is nothing to do.
void DemoPlayerWindow::DoMovie(media::MovieAction action, int target_frame) {
  switch (action) {
    case media::MovieAction::kNone:
      break;
    case media::MovieAction::kPlay:
      play_when_ready_ = true;  // when a reload is still on its way
      RunScript("pingfenPlay()");
      clock_.SetPlaying(true, NowMs());
      break;
    case media::MovieAction::kPause:
      play_when_ready_ = false;
      RunScript("pingfenPause()");
      clock_.SetPlaying(false, NowMs());
      break;
    case media::MovieAction::kRewindStopped:
    case media::MovieAction::kRewindAndPlay: {
      const bool play = action == media::MovieAction::kRewindAndPlay;
      current_frame_ = 0;
      // The clock stays stopped through a Flash reload; OnReady starts it again if the movie is to
      // play.
      clock_.SetPlaying(false, NowMs());
      clock_.Rewind(NowMs());
      if (kind_ == media::DemoKind::kVideo) {
        RunScript(play ? "pingfenSeek(0); pingfenPlay()" : "pingfenPause(); pingfenSeek(0)");
        clock_.SetPlaying(play, NowMs());
      } else {
        LoadPage(play);  // a Flash movie starts again only by loading it again
      }
      break;
    }
    case media::MovieAction::kSeek:
      // Without a positive frame rate a frame has no time, and the division would be by zero. At
      // 24 frames a second, frame 48 becomes pingfenSeek(2.000).
      if (frame_rate_ > 0) {
        const double seconds = target_frame / frame_rate_;
        RunScript(QString("pingfenSeek(%1)").arg(seconds, 0, 'f', 3));
        clock_.SeekTo(seconds, NowMs());
        current_frame_ = target_frame;
      }
      break;
  }
  ApplyControls();
}

void DemoPlayerWindow::OnTimer() {
  if (!page_ || loading_) return;
  page_->runJavaScript("pingfenState()", [this](const QVariant& result) {
    const QJsonObject state = QJsonDocument::fromJson(result.toString().toUtf8()).object();
    if (state.isEmpty() || loading_) return;
    if (!frame_timer_.isActive()) return;  // paused or stopped meanwhile
    clock_.SetPlaying(state.value("playing").toBool(), NowMs());
    const int total = model_.controls().slider_max;
    if (kind_ == media::DemoKind::kVideo) {
      const double time = state.value("time").toDouble();
      current_frame_ = std::min(total, static_cast<int>(std::floor(time * frame_rate_)));
    } else {
      current_frame_ = media::DerivedFrame(clock_.Seconds(NowMs()), frame_rate_, total);
    }
    model_.OnTimer(current_frame_);
    ApplyControls();
    emit FrameShown(current_frame_);
  });
}

// The timer is held while the model and the movie take the new position, and is started again if
// it was running and the model still wants it.
void DemoPlayerWindow::OnSliderScroll() {
  if (!ready_) return;
  const bool timer_was_on = frame_timer_.isActive();
  frame_timer_.stop();
  int target = 0;
  const media::MovieAction action = model_.OnSlider(
      slider_->value(), clock_.playing(), kind_ == media::DemoKind::kVideo, current_frame_, target);
  DoMovie(action, target);
  if (timer_was_on && model_.controls().timer_on) frame_timer_.start();
}

// State flows one way here, from the model to the widgets, so this must follow each change to the
// model. A recorded problem overrides the model and keeps the playback controls disabled.
void DemoPlayerWindow::ApplyControls() {
  const media::FlashControls& c = model_.controls();
  play_button_->setEnabled(c.play_enabled && problem_.isEmpty());
  pause_button_->setEnabled(c.pause_enabled && problem_.isEmpty());
  pause_button_->setText(QString::fromStdString(c.pause_caption));
  pause_button_->setAccessibleName(pause_button_->text());
  pause_button_->setProperty("Tag", QString::fromStdString(c.pause_tag));
  stop_button_->setEnabled(c.stop_enabled && problem_.isEmpty());
  slider_->setEnabled(problem_.isEmpty());
  // The maximum goes first because a slider clamps its value to the range: setting 120 while the
  // maximum is still 0 would leave it at 0.
  slider_->setMaximum(c.slider_max);
  // While the user holds the handle it is left alone, or each tick would pull it away. Setting the
  // value does not emit actionTriggered, so this does not come back as a scroll.
  if (!slider_->isSliderDown()) slider_->setValue(c.slider_value);
  panel_toggle_button_->setText(QString::fromStdString(c.panel_button_caption));
  panel_toggle_button_->setAccessibleName(panel_toggle_button_->text());
  question_panel_->setVisible(c.panel_visible);
  if (c.panel_visible) question_panel_->raise();
  // A running timer is not started again, since that would restart its 500 ms and put off the next
  // tick.
  if (c.timer_on && ready_ && !frame_timer_.isActive()) frame_timer_.start();
  if (!c.timer_on) frame_timer_.stop();
}

void DemoPlayerWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayoutControls();
}

// The bar takes the bottom and the view area the rest; the max calls keep sizes from going
// negative in a very small window. The panel's children are placed but not the panel itself, so a
// position it was dragged to survives a resize.
void DemoPlayerWindow::LayoutControls() {
  const int bar = Px(kBarHeight);
  controls_->setGeometry(0, height() - bar, std::max(0, width() - Px(100)), bar);
  view_area_->setGeometry(0, 0, width(), std::max(0, height() - bar));
  const QRect movie(Px(50), Px(50), std::max(0, view_area_->width() - Px(100)),
                    std::max(0, view_area_->height() - Px(100)));
  if (flash_) flash_->setGeometry(movie);
  message_->setGeometry(movie);
  exit_button_->setGeometry(Px(120), Px(285), Px(1065), Px(435));
  panel_toggle_button_->setGeometry(Px(1200), Px(285), Px(1065), Px(435));
  play_button_->setGeometry(Px(2280), Px(285), Px(1065), Px(435));
  pause_button_->setGeometry(Px(3360), Px(285), Px(1065), Px(435));
  stop_button_->setGeometry(Px(4440), Px(285), Px(1065), Px(435));
  slider_->setGeometry(Px(5535), Px(330), Px(3675), Px(375));
  const int caption = Px(330);
  panel_caption_->setGeometry(Px(60), 0, question_panel_->width() - caption - Px(120), caption);
  panel_close_button_->setGeometry(question_panel_->width() - caption, 0, caption, caption);
  question_text_->setGeometry(Px(30), caption, question_panel_->width() - Px(60),
                              question_panel_->height() - caption - Px(30));
}

// Moves the question panel with the left button held. Presses and moves it handles are consumed;
// other events go on to the base class.
bool DemoPlayerWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != question_panel_ && watched != panel_caption_)
    return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      // Stored relative to the panel, so it makes no difference whether the press hit the caption
      // or the frame.
      drag_start_ = question_panel_->mapFromGlobal(mouse->globalPosition().toPoint());
      return true;
    }
  } else if (event->type() == QEvent::MouseMove) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->buttons() & Qt::LeftButton) {
      // The panel moves along under the pointer, so the offset from drag_start_ is the distance
      // still to go, not the whole drag. A press at x = 40 and a pointer now at 55 give 15 pixels,
      // 225 twips at 96 dpi; once the panel has moved that far, the pointer is at 40 again.
      const QPoint at = question_panel_->mapFromGlobal(mouse->globalPosition().toPoint());
      const media::TwipRect panel{Twips(question_panel_->x()), Twips(question_panel_->y()),
                                  Twips(question_panel_->width()),
                                  Twips(question_panel_->height())};
      const media::TwipRect moved = media::DragQuestionPanel(
          panel, Twips(at.x() - drag_start_.x()), Twips(at.y() - drag_start_.y()),
          Twips(view_area_->width()), Twips(view_area_->height()));
      question_panel_->move(Px(moved.left), Px(moved.top));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace pingfen::demoplayer
