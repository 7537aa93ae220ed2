/*
 * Shows one question of the results window's grid at a time: its text, a copy of the results
 * window's lower pane, and either the editable standard answer or the explanation. Open hides the
 * results window and opens the question bank; closeEvent closes the bank and brings the results
 * window back. The results window holds the current row, so Navigate first moves that row and then
 * LoadContent reads everything again from there. The flag playing_ guards the actions while a
 * media piece runs, because events are still processed during its wait.
 */
#include "resultswindow/convention_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include "dbengine/database.h"
#include "media/demo_message_sink.h"
#include "media/media_runner.h"
#include "media/screen_saver.h"
#include "results/convention_content.h"
#include "results/grid_rows.h"
#include "results/window_layout.h"
#include "resultswindow/qt_text.h"
#include "resultswindow/results_window.h"
#include "resultswindow/rich_documents.h"
#include "resultswindow/window_widgets.h"
#include "runtime/settings.h"
#include "session/session.h"
#include "textnum/error.h"
#include "textnum/textnum.h"
#include "windowtext/outside_text.h"

namespace pingfen::resultswindow {
namespace {

// picTotal, the design area that is centred in the window (twips).
constexpr int kTotalWidth = 9945;
// At 96 dpi, 15 twips make a pixel, so the area is 9945 / 15 = 663 by 8025 / 15 = 535 pixels.
constexpr int kTotalHeight = 8025;
// Navigation buttons: x of Command1(k) and of the picture buttons cmdP(k).
constexpr int kCommandX[4] = {120, 1200, 3120, 4200};
// With a width of 1005 twips the first picture button ends at 1185 and the second starts at 1230,
// a gap of 45 twips or 3 pixels at 96 dpi.
constexpr int kPictureX[4] = {180, 1230, 3150, 4200};
// The row fits between the upper frames, which end at 90 + 765 = 855, and the question frame at
// 1380: the buttons reach down to 960 + 315 = 1275.
constexpr int kButtonsY = 960;
constexpr int kButtonWidth = 1005;
constexpr int kButtonHeight = 315;
// The index of a caption is also the number Navigate hands to ConventionTargetRow, so changing the
// order here changes what a button does.
const char* const kNavigationCaptions[4] = {"上一题", "下一题", "第一题", "最后一题"};
const QColor kPositionColour{0x00, 0x00, 0x80};  // &H800000

// Returns the widget with its own type, so a new widget can be named and stored in a typed member
// in one expression.
template <typename W>
W* Named(W* widget, const char* name, const QString& accessible) {
  widget->setObjectName(QString::fromUtf8(name));
  widget->setAccessibleName(accessible);
  return widget;
}

// The parent may be null: NewFrame adopts the line afterwards.
QLineEdit* NewReadOnlyLine(QWidget* parent, const char* name, const QString& accessible) {
  auto* line = Named(new QLineEdit(parent), name, accessible);
  line->setReadOnly(true);
  line->setAlignment(Qt::AlignCenter);
  return line;
}

// Takes over `content`, which may have no parent until then; from here on the frame owns and
// deletes it. The frame is returned so that the caller can place it. The margins are in pixels,
// not twips.
QGroupBox* NewFrame(QWidget* parent, const char* name, const QString& caption, QWidget* content) {
  auto* frame = Named(new QGroupBox(caption, parent), name, caption);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(4, 2, 4, 4);
  content->setParent(frame);
  layout->addWidget(content);
  return frame;
}

// Message boxes of the multimedia runner, and the repainting during its wait.
// The window is disabled meanwhile, so the user's clicks go nowhere.
class WindowMediaSink : public media::DemoMessageSink {
 public:
  // Keeps a reference to `inform`, not a copy, so the function object must outlive the sink.
  // RunMedia passes the window's own member, and its sink is a local.
  explicit WindowMediaSink(const std::function<void(const QString&, const QString&)>& inform)
      : inform_(inform) {}
  // The icon is dropped, since `inform` takes only a title and a text.
  void ShowMessage(media::MessageIcon, std::string_view title, std::string_view text) override {
    if (inform_) inform_(Q(title), Q(text));
  }
  void YieldToMessages() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }

 private:
  const std::function<void(const QString&, const QString&)>& inform_;
};

// The number comes from the text of the row's cell, not from the row's index in the grid.
std::int32_t RunningNumber(const results::GridRow& row) {
  return static_cast<std::int32_t>(
      textnum::LeadingNumber(textnum::Trim(row.cells[results::kRunningNo])));
}

}  // namespace

// The results window is the Qt parent and so deletes this window, while Qt::Window still makes it
// a window of its own. The session is held by reference and must outlive it.
ConventionWindow::ConventionWindow(session::Session& session, ResultsWindow& results_window,
                                   ConventionWindowServices services)
    : QMainWindow(&results_window, Qt::Window),
      session_(session),
      results_window_(results_window),
      services_(std::move(services)) {
  // Only services the caller left empty get a default, so a caller can replace the message box or
  // the media run separately.
  if (!services_.inform) {
    services_.inform = [this](const QString& title, const QString& text) {
      windowtext::ShowTextBox(QMessageBox::Information, title, text, QMessageBox::Ok, this);
    };
  }
  if (!services_.run_media) {
    services_.run_media = [this](const std::string& name) { RunMedia(name); };
  }
  setObjectName(QStringLiteral("frmLiLun"));
  setWindowTitle(QStringLiteral("题面和评分约定"));
  setAccessibleName(windowTitle());
  setFont(SimSunFont(9));
  Build();
  // Only the interval is set here; Open starts the timer and closeEvent stops it, so it does not
  // tick while the window is closed.
  media_button_timer_.setInterval(10);
  connect(&media_button_timer_, &QTimer::timeout, this, [this] { ShowMediaButton(); });
}

ConventionWindow::~ConventionWindow() = default;

// Falls back to 96 dpi when the widget reports no resolution, which would otherwise turn every
// length into 0.
int ConventionWindow::Px(int twips) const {
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
  return results::TwipsToPixels(twips, dpi);
}

// Position and size are converted separately. A negative position is allowed: the answer panel's
// top of -30 twips lies 2 pixels above the area at 96 dpi.
QRect ConventionWindow::PxRect(int left, int top, int width, int height) const {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

void ConventionWindow::Build() {
  toggle_panels_action_ = menuBar()->addAction(QStringLiteral("查看评析"));
  toggle_panels_action_->setObjectName(QStringLiteral("menuC"));
  connect(toggle_panels_action_, &QAction::triggered, this, [this] { TogglePanels(); });

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("centralArea"));
  // The filter watches the central widget because its size leaves out the menu bar, and the
  // content is centred in that space.
  central->installEventFilter(this);
  setCentralWidget(central);
  content_ = Named(new QWidget(central), "picTotal", windowTitle());
  // The design area keeps this size; a resize of the window only moves it.
  content_->resize(Px(kTotalWidth), Px(kTotalHeight));

  position_box_ = NewReadOnlyLine(nullptr, "txtRecno", QStringLiteral("序号"));
  QPalette palette = position_box_->palette();
  palette.setColor(QPalette::Text, kPositionColour);
  position_box_->setPalette(palette);
  NewFrame(content_, "SSFrame1", QStringLiteral("序号"), position_box_)
      ->setGeometry(PxRect(0, 90, 2265, 765));
  question_no_box_ = NewReadOnlyLine(nullptr, "Text1", QStringLiteral("题号"));
  NewFrame(content_, "SSFrame2", QStringLiteral("题号"), question_no_box_)
      ->setGeometry(PxRect(2340, 90, 3015, 765));

  for (int k = 0; k < 4; ++k) {
    const QString caption = QString::fromUtf8(kNavigationCaptions[k]);
    const std::string command_name = "Command1(" + std::to_string(k) + ")";
    const std::string picture_name = "cmdP(" + std::to_string(k) + ")";
    // The plain buttons lie under the picture buttons, as designed; only the
    // picture buttons are shown, both sets do the same.
    nav_buttons_[k] = NewButton(content_, command_name.c_str(), caption);
    nav_buttons_[k]->setGeometry(PxRect(kCommandX[k], kButtonsY, kButtonWidth, kButtonHeight));
    nav_buttons_[k]->hide();
    nav_picture_buttons_[k] = NewButton(content_, picture_name.c_str(), caption);
    nav_picture_buttons_[k]->setGeometry(
        PxRect(kPictureX[k], kButtonsY, kButtonWidth, kButtonHeight));
    // `k` is captured by value, since the loop variable is gone when a click arrives.
    for (QPushButton* button : {nav_buttons_[k], nav_picture_buttons_[k]}) {
      connect(button, &QPushButton::clicked, this, [this, k] { Navigate(k); });
    }
  }

  question_text_ = Named(new QTextEdit, "rtfFace", QStringLiteral("题面"));
  question_text_->setReadOnly(true);
  NewFrame(content_, "SSFrame3", QStringLiteral("题面"), question_text_)
      ->setGeometry(PxRect(0, 1380, 5355, 3495));

  // Created without a parent; NewFrame below adopts it together with the label and the text pane.
  auto* lower = new QWidget;
  auto* lower_layout = new QVBoxLayout(lower);
  lower_layout->setContentsMargins(0, 0, 0, 0);
  lower_title_ = Named(new QLabel(lower), "Laltitle", QString());
  lower_title_->setTextFormat(Qt::PlainText);
  lower_layout->addWidget(lower_title_);
  lower_pane_ = Named(new QTextEdit(lower), "rtfError", QString());
  lower_pane_->setReadOnly(true);
  lower_layout->addWidget(lower_pane_, 1);
  NewFrame(content_, "SSFrame5", QString(), lower)->setGeometry(PxRect(0, 4920, 5355, 2955));

  convention_panel_ = Named(new QWidget(content_), "picAns", QStringLiteral("评分约定"));
  convention_panel_->setGeometry(PxRect(5370, -30, 4545, 6765));
  auto* convention_layout = new QVBoxLayout(convention_panel_);
  convention_layout->addWidget(
      new QLabel(QStringLiteral("评分约定（标准答案）:"), convention_panel_));
  convention_edit_ =
      Named(new QPlainTextEdit(convention_panel_), "rtfAnalysis", QStringLiteral("评分约定"));
  convention_layout->addWidget(convention_edit_, 1);
  save_button_ = NewButton(convention_panel_, "cmdOk", QStringLiteral("保存"));
  save_button_->setFont(SimSunFont(12));
  // The explanation panel has its own 退出 and 关闭; this view must offer a
  // way out as well, or the full-screen window could only be left through
  // the menu.
  answer_exit_button_ = NewButton(convention_panel_, "cmdAnsExit", QStringLiteral("退出"));
  answer_exit_button_->setFont(SimSunFont(12));
  auto* convention_buttons = new QHBoxLayout;
  convention_buttons->addStretch();
  convention_buttons->addWidget(save_button_);
  convention_buttons->addWidget(answer_exit_button_);
  convention_buttons->addStretch();
  convention_layout->addLayout(convention_buttons);
  connect(save_button_, &QPushButton::clicked, this, [this] { SaveAnswer(); });

  explanation_panel_ = Named(new QWidget(content_), "picPing", QStringLiteral("评析"));
  // The right edge is 5400 + 4545 = 9945, exactly kTotalWidth. The panel covers nearly the same
  // place as the answer panel, so TogglePanels shows one and hides the other.
  explanation_panel_->setGeometry(PxRect(5400, 0, 4545, 7935));
  auto* explanation_layout = new QVBoxLayout(explanation_panel_);
  auto* explanation_buttons = new QHBoxLayout;
  media_button_ = NewButton(explanation_panel_, "modif", QStringLiteral("修改"));
  exit_button_ = NewButton(explanation_panel_, "exit", QStringLiteral("退出"));
  hidden_media_button_ = NewButton(explanation_panel_, "cmdMedi", QStringLiteral("多媒体讲解"));
  hidden_media_button_->hide();
  close_button_ = NewButton(explanation_panel_, "cmdExit", QStringLiteral("关闭"));
  for (QPushButton* button : {media_button_, exit_button_, hidden_media_button_, close_button_})
    explanation_buttons->addWidget(button);
  explanation_buttons->addStretch();
  explanation_layout->addLayout(explanation_buttons);
  explanation_layout->addWidget(new QLabel(QStringLiteral("评析:"), explanation_panel_));
  explanation_text_ =
      Named(new QPlainTextEdit(explanation_panel_), "txtPingXi", QStringLiteral("评析"));
  explanation_text_->setReadOnly(true);
  explanation_layout->addWidget(explanation_text_, 1);
  // Hidden until ShowMediaButton finds a media name for the question.
  media_button_->hide();
  for (QPushButton* button : {media_button_, hidden_media_button_}) {
    connect(button, &QPushButton::clicked, this, [this] { PlayMedia(); });
  }
  for (QPushButton* button : {exit_button_, close_button_, answer_exit_button_}) {
    connect(button, &QPushButton::clicked, this, [this] { close(); });
  }
  // Escape leaves the window from either view, as the buttons do.
  auto* leave = new QAction(this);
  // A QMainWindow does not close on Escape by itself, as a QDialog does. The action works only
  // once it is added to the window, and its close() passes through closeEvent like any other.
  leave->setObjectName(QStringLiteral("leaveAction"));
  leave->setShortcut(Qt::Key_Escape);
  leave->setShortcutContext(Qt::WindowShortcut);
  connect(leave, &QAction::triggered, this, [this] { close(); });
  addAction(leave);
  // The two panels overlap; the answer panel lies on top when the window opens.
  explanation_panel_->hide();
  convention_panel_->raise();
}

// There is one such window for each results window: it is looked up among the direct children and
// used again after it was closed. `services` counts only on the first call; an existing window
// keeps those it has.
ConventionWindow& OpenConventionWindow(session::Session& session, ResultsWindow& results_window,
                                       ConventionWindowServices services) {
  ConventionWindow* window =
      results_window.findChild<ConventionWindow*>(QString(), Qt::FindDirectChildrenOnly);
  if (window == nullptr)
    window = new ConventionWindow(session, results_window, std::move(services));
  window->Open();
  return *window;
}

void ConventionWindow::Open() {
  // The row is checked before anything is hidden, so without a current row the results window
  // simply stays on screen.
  const auto& rows = results_window_.grid().rows;
  const int r = results_window_.CurrentRow();
  if (r < 0 || r >= static_cast<int>(rows.size())) return;
  current_list_no_ = RunningNumber(rows[r]);
  results_window_.hide();
  // closeEvent resets bank_, so each opening after a close opens the bank again. A failure is
  // logged and leaves bank_ null; the window still opens, and LoadConventionContent is given the
  // null pointer.
  if (!bank_) {
    try {
      db::OpenOptions options;
      options.connect = ";pwd=" + session_.settings.Get(runtime::key::kQuestionBankPassword);
      bank_ = db::Database::Open(
          session_.platform.NativePath(session_.context.grading_folder + "\\pbase.mdb"), options);
    } catch (const textnum::Error& error) {
      session_.log.LogError(error, results::kConventionErrorPrefix);
    }
  }
  // The window fills the screen the results window is on, less the space the desktop reserves, and
  // falls back to the primary screen.
  if (QScreen* screen =
          results_window_.screen() ? results_window_.screen() : QApplication::primaryScreen()) {
    setGeometry(screen->availableGeometry());
  }
  // A window used again may have been closed on the explanation, so panels and menu text go back
  // to the answer view.
  explanation_panel_->hide();
  convention_panel_->show();
  toggle_panels_action_->setText(QStringLiteral("查看评析"));
  LoadContent();
  show();
  raise();
  activateWindow();
  media_button_timer_.start();
}

// Reads the results window's current row, so that row, its lower pane and current_list_no_ must be
// up to date before the call.
void ConventionWindow::LoadContent() {
  CenterContent();
  media_name_.clear();
  const auto& rows = results_window_.grid().rows;
  const int r = results_window_.CurrentRow();
  if (r < 0 || r >= static_cast<int>(rows.size())) return;
  question_no_ = rows[r].question_no;
  position_box_->setText(
      Q(results::ConventionPosition(current_list_no_, static_cast<std::int32_t>(rows.size()))));
  // The answer and explanation belong to this question alone: never show (and
  // so never save) those of the previous one.
  convention_edit_->clear();
  shown_answer_.clear();
  explanation_text_->clear();

  const results::ConventionContent content =
      results::LoadConventionContent(session_.Grading(), bank_.get(), question_no_);
  // Number and title are optional in the content, so each is tested before it is used.
  if (content.record_no) question_no_box_->setText(Q(*content.record_no));
  if (content.title) {
    FillDocument(*question_text_->document(), *content.title,
                 PaneTextOptions(session_.settings.Get(runtime::key::kAnsiCodePage)));
    ReplaceFirstUserMarker(*question_text_->document(), session_.context.examinee_folder);
    question_text_->moveCursor(QTextCursor::Start);
  }
  // Without a paper row, the box and shown_answer_ are both empty, so SaveAnswer has nothing to
  // store until something is typed.
  if (!content.paper_row) {
    ShowMediaButton();
    return;
  }
  convention_edit_->setPlainText(Q(content.standard_answer));
  // Taken back from the box rather than from the content: the editor turns line ends into plain
  // newlines, and comparing with the raw text could make an untouched answer look edited.
  shown_answer_ = convention_edit_->toPlainText();
  CopyLowerPane();
  explanation_text_->setPlainText(Q(content.explanation));
  media_name_ = content.media_name;
  ShowMediaButton();
}

void ConventionWindow::CopyLowerPane() {
  // A copy of the results window's document; the clipboard is the user's.
  QTextDocument* copy = results_window_.LowerDocument().clone(lower_pane_);
  // The new copy is set before the old one is deleted, so the pane never points at a deleted
  // document. QTextEdit does not delete the replaced copy itself, which is why error_copy_
  // remembers it.
  lower_pane_->setDocument(copy);
  delete error_copy_;
  error_copy_ = copy;
  lower_pane_->setReadOnly(true);
  lower_pane_->moveCursor(QTextCursor::Start);
  if (auto* caption = results_window_.findChild<QLabel*>(QStringLiteral("LblChoiceTitle"))) {
    lower_title_->setText(caption->text());
    lower_title_->setAccessibleName(caption->text());
    lower_pane_->setAccessibleName(caption->text());
  }
}

void ConventionWindow::Navigate(int button) {
  if (playing_) return;
  const auto& rows = results_window_.grid().rows;
  const int count = static_cast<int>(rows.size());
  if (count == 0) return;
  // The current row can be negative when none is chosen; the target is then worked out from row 0.
  const int target =
      results::ConventionTargetRow(button, std::max(results_window_.CurrentRow(), 0), count);
  // The order matters: the row moves first, then the results window refreshes its lower pane, and
  // only then does LoadContent copy that pane.
  results_window_.GoToRow(target);
  current_list_no_ = RunningNumber(rows[target]);
  results_window_.ShowCurrentQuestion(false);  // the lower pane follows the question
  LoadContent();
}

void ConventionWindow::SaveAnswer() {
  if (playing_) return;
  const QString box = convention_edit_->toPlainText();
  if (box == shown_answer_) return;  // unedited: nothing new to store
  // Every character of the box, NUL included (toStdString keeps the length).
  const results::SaveResult result =
      results::SaveStandardAnswer(session_.Grading(), question_no_, box.toStdString());
  // shown_answer_ changes only after a successful save. After a failure the box still differs from
  // it, so pressing the button again makes another attempt.
  if (result == results::SaveResult::kFailed) {
    services_.inform(QStringLiteral("评分"), QStringLiteral("评分约定未能保存，原因已记入日志。"));
  } else if (result == results::SaveResult::kSaved) {
    convention_edit_->document()->setModified(false);
    shown_answer_ = box;
  }
}

void ConventionWindow::TogglePanels() {
  if (playing_) return;
  // The panel visible now decides the direction, and the menu text names the view that the next
  // click will bring.
  const bool show_explanation = convention_panel_->isVisible();
  convention_panel_->setVisible(!show_explanation);
  explanation_panel_->setVisible(show_explanation);
  (show_explanation ? explanation_panel_ : convention_panel_)->raise();
  toggle_panels_action_->setText(show_explanation ? QStringLiteral("查看评分约定")
                                                  : QStringLiteral("查看评析"));
}

void ConventionWindow::ShowMediaButton() {
  // A name of blanks alone counts as no media. LoadContent calls this at once, and the timer
  // repeats it every 10 milliseconds.
  media_button_->setVisible(!textnum::Trim(media_name_).empty());
}

void ConventionWindow::PlayMedia() {
  if (playing_) return;
  // Set before the run because events are handled during it. Disabling the window stops clicks and
  // keys but not a close request from the window manager, which closeEvent refuses by this flag.
  playing_ = true;
  setEnabled(false);
  services_.run_media(media_name_);
  setEnabled(true);
  playing_ = false;
}

void ConventionWindow::RunMedia(const std::string& media_name) {
  // The sink and the screen saver state are locals, so both last exactly as long as the media call
  // that uses them.
  WindowMediaSink sink(services_.inform);
  media::XdgScreenSaverState screen_saver(session_.platform, static_cast<unsigned long>(winId()));
  media::RunMediaExplanation(session_.platform, session_.settings, session_.log, sink, screen_saver,
                             media_name);
}

void ConventionWindow::CenterContent() {
  const QWidget* area = centralWidget();
  // In an area 1920 pixels wide, content of 663 starts at (1920 - 663) / 2 = 628. An area smaller
  // than the content would give a negative offset; 0 keeps the left and top edges in view.
  content_->move(std::max(0, (area->width() - content_->width()) / 2),
                 std::max(0, (area->height() - content_->height()) / 2));
}

bool ConventionWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize) CenterContent();
  return QMainWindow::eventFilter(watched, event);
}

void ConventionWindow::closeEvent(QCloseEvent* event) {
  if (playing_) {  // the piece must end first
    event->ignore();
    return;
  }
  media_button_timer_.stop();
  // Empties only this window's copy; the results window's own document is untouched.
  lower_pane_->clear();
  question_text_->clear();
  if (bank_) {
    // An error while closing the bank is dropped, so it cannot keep the window from closing; bank_
    // is reset either way.
    try {
      bank_->Close();
    } catch (const textnum::Error&) {
    }
    bank_.reset();
  }
  // Undoes the hide() in Open before this window goes, so the user is not left without a window.
  results_window_.show();
  event->accept();
}

}  // namespace pingfen::resultswindow
