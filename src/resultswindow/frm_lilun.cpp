/*
 * Shows one question at a time with its text, a copy of the results window's lower pane, an
 * editable answer and an explanation, and lets the user step through the list. The current row
 * lives in the results window: Open and Navigate set the running number and then call LoadContent,
 * which reads that row back and fills the panes. Open hides the results window and opens the
 * question bank; closeEvent releases the bank and shows the results window again. While media
 * plays, a shared flag makes navigation, saving, panel switching and closing return without
 * acting.
 */
#include "resultswindow/frm_lilun.h"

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
#include "results/grid_rows.h"
#include "results/lilun_content.h"
#include "results/window_layout.h"
#include "resultswindow/frm_grade.h"
#include "resultswindow/qt_text.h"
#include "resultswindow/rich_documents.h"
#include "runtime/error.h"
#include "runtime/settings.h"
#include "session/session.h"
#include "textnum/textnum.h"
#include "windowtext/outside_text.h"

namespace pingfen::resultswindow {
namespace {

// picTotal, the design area that is centred in the window (twips).
constexpr int kTotalWidth = 9945;
// Px turns these into pixels. At 96 dpi a pixel is 15 twips, so the area is 663 by 535 pixels.
constexpr int kTotalHeight = 8025;
// Navigation buttons: x of Command1(k) and of the picture buttons cmdP(k).
constexpr int kCommandX[4] = {120, 1200, 3120, 4200};
// Neighbours must not overlap: the first button ends at 180 + 1005 = 1185 and the second starts at
// 1230.
constexpr int kPictureX[4] = {180, 1230, 3150, 4200};
constexpr int kButtonsY = 960;
constexpr int kButtonWidth = 1005;
constexpr int kButtonHeight = 315;
// The index is the button number that Navigate passes to results::LiLunTargetRow, so captions, x
// positions and that function must keep the same order.
const char* const kNavigationCaptions[4] = {"上一题", "下一题", "第一题", "最后一题"};
// The hexadecimal form holds blue in its highest byte, so &H800000 means red 0, green 0, blue 128.
const QColor kPositionColour{0x00, 0x00, 0x80};  // &H800000

QFont SongTi(double points) {
  QFont font(QString::fromUtf8(kSongTi));
  font.setPointSizeF(points);
  return font;
}

// Returns the concrete widget type, so that a widget can be created, named and assigned in one
// expression.
template <typename W>
W* Named(W* widget, const char* name, const QString& accessible) {
  widget->setObjectName(QString::fromUtf8(name));
  widget->setAccessibleName(accessible);
  return widget;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
  return Named(new QPushButton(caption, parent), name, caption);
}

QLineEdit* NewReadOnlyLine(QWidget* parent, const char* name, const QString& accessible) {
  auto* line = Named(new QLineEdit(parent), name, accessible);
  line->setReadOnly(true);
  line->setAlignment(Qt::AlignCenter);
  return line;
}

// `content` may come in without a parent; the frame becomes its parent and so its owner. The
// caller places the returned frame, and the layout stretches the content inside it.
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
class WindowMediaSink : public DemoMessageSink {
 public:
  explicit WindowMediaSink(const std::function<void(const QString&, const QString&)>& inform)
      : inform_(inform) {}
  void ShowMessage(MessageIcon, std::string_view title, std::string_view text) override {
    if (inform_) inform_(Q(title), Q(text));
  }
  // Pending events run here, inside the call that PlayMedia is still waiting for. Handlers can
  // therefore be entered during playback, which is why they test `playing_` first.
  void YieldToMessages() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }

 private:
  // A reference, not a copy: the function passed in must outlive the sink. RunMedia passes the
  // window's own member.
  const std::function<void(const QString&, const QString&)>& inform_;
};

// The number shown to the user comes from the text of the grid cell, not from the row index, so it
// follows the numbering in the list.
std::int32_t RunningNumber(const results::GridRow& row) {
  return static_cast<std::int32_t>(
      textnum::LeadingNumber(textnum::Trim(row.cells[results::kRunningNo])));
}

}  // namespace

// The results window is the Qt parent, so it deletes this window with itself and OpenFrmLiLun can
// find it among its children. Qt::Window still makes it a separate top-level window.
FrmLiLun::FrmLiLun(Session& session, FrmGrade& grade, LiLunServices services)
    : QMainWindow(&grade, Qt::Window),
      session_(session),
      grade_(grade),
      services_(std::move(services)) {
  // Services the caller left empty get defaults here. They capture `this`, which is sound because
  // they are stored in the window itself.
  if (!services_.inform) {
    services_.inform = [this](const QString& title, const QString& text) {
      windowtext::ShowTextBox(QMessageBox::Information, title, text, QMessageBox::Ok, this);
    };
  }
  if (!services_.run_media) {
    services_.run_media = [this](const std::string& name) { RunMedia(name); };
  }
  setObjectName(QStringLiteral("frmLiLun"));
  // The title must be set before Build, which reuses it as the accessible name of the central
  // area.
  setWindowTitle(QStringLiteral("题面和评分约定"));
  setAccessibleName(windowTitle());
  setFont(SongTi(9));
  Build();
  // Open starts the timer and closeEvent stops it. Its handler uses `modif_`, so Build has to run
  // before the first tick.
  timer1_.setInterval(10);
  connect(&timer1_, &QTimer::timeout, this, [this] { ShowMediaButton(); });
}

FrmLiLun::~FrmLiLun() = default;

// Falls back to 96 dpi when the screen reports none. A button width of 1005 twips is then 67
// pixels.
int FrmLiLun::Px(int twips) const {
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
  return results::TwipsToPixels(twips, dpi);
}

QRect FrmLiLun::PxRect(int left, int top, int width, int height) const {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

void FrmLiLun::Build() {
  menu_c_ = menuBar()->addAction(QStringLiteral("查看评析"));
  menu_c_->setObjectName(QStringLiteral("menuC"));
  connect(menu_c_, &QAction::triggered, this, [this] { TogglePanels(); });

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("centralArea"));
  // picTotal is in no layout, so nothing moves it when the window is resized; the filter watches
  // the central widget and centres it again.
  central->installEventFilter(this);
  setCentralWidget(central);
  pic_total_ = Named(new QWidget(central), "picTotal", windowTitle());
  pic_total_->resize(Px(kTotalWidth), Px(kTotalHeight));

  txt_recno_ = NewReadOnlyLine(nullptr, "txtRecno", QStringLiteral("序号"));
  QPalette palette = txt_recno_->palette();
  palette.setColor(QPalette::Text, kPositionColour);
  txt_recno_->setPalette(palette);
  NewFrame(pic_total_, "SSFrame1", QStringLiteral("序号"), txt_recno_)
      ->setGeometry(PxRect(0, 90, 2265, 765));
  text1_ = NewReadOnlyLine(nullptr, "Text1", QStringLiteral("题号"));
  NewFrame(pic_total_, "SSFrame2", QStringLiteral("题号"), text1_)
      ->setGeometry(PxRect(2340, 90, 3015, 765));

  for (int k = 0; k < 4; ++k) {
    const QString caption = QString::fromUtf8(kNavigationCaptions[k]);
    const std::string command_name = "Command1(" + std::to_string(k) + ")";
    const std::string picture_name = "cmdP(" + std::to_string(k) + ")";
    // The plain buttons lie under the picture buttons, as designed; only the
    // picture buttons are shown, both sets do the same.
    command1_[k] = NewButton(pic_total_, command_name.c_str(), caption);
    command1_[k]->setGeometry(PxRect(kCommandX[k], kButtonsY, kButtonWidth, kButtonHeight));
    command1_[k]->hide();
    cmd_p_[k] = NewButton(pic_total_, picture_name.c_str(), caption);
    cmd_p_[k]->setGeometry(PxRect(kPictureX[k], kButtonsY, kButtonWidth, kButtonHeight));
    for (QPushButton* button : {command1_[k], cmd_p_[k]}) {
      // `k` is captured by value because the loop variable is gone by the time a button is
      // clicked.
      connect(button, &QPushButton::clicked, this, [this, k] { Navigate(k); });
    }
  }

  rtf_face_ = Named(new QTextEdit, "rtfFace", QStringLiteral("题面"));
  rtf_face_->setReadOnly(true);
  NewFrame(pic_total_, "SSFrame3", QStringLiteral("题面"), rtf_face_)
      ->setGeometry(PxRect(0, 1380, 5355, 3495));

  auto* lower = new QWidget;
  auto* lower_layout = new QVBoxLayout(lower);
  lower_layout->setContentsMargins(0, 0, 0, 0);
  laltitle_ = Named(new QLabel(lower), "Laltitle", QString());
  // The caption is copied from another window; as plain text, characters that look like markup are
  // shown literally.
  laltitle_->setTextFormat(Qt::PlainText);
  lower_layout->addWidget(laltitle_);
  rtf_error_ = Named(new QTextEdit(lower), "rtfError", QString());
  rtf_error_->setReadOnly(true);
  lower_layout->addWidget(rtf_error_, 1);
  NewFrame(pic_total_, "SSFrame5", QString(), lower)->setGeometry(PxRect(0, 4920, 5355, 2955));

  pic_ans_ = Named(new QWidget(pic_total_), "picAns", QStringLiteral("评分约定"));
  pic_ans_->setGeometry(PxRect(5370, -30, 4545, 6765));
  auto* ans_layout = new QVBoxLayout(pic_ans_);
  ans_layout->addWidget(new QLabel(QStringLiteral("评分约定（标准答案）:"), pic_ans_));
  // Unlike the other text panes this one stays editable, since SaveAnswer reads the answer back
  // from it.
  rtf_analysis_ = Named(new QPlainTextEdit(pic_ans_), "rtfAnalysis", QStringLiteral("评分约定"));
  ans_layout->addWidget(rtf_analysis_, 1);
  cmd_ok_ = NewButton(pic_ans_, "cmdOk", QStringLiteral("保存"));
  cmd_ok_->setFont(SongTi(12));
  ans_layout->addWidget(cmd_ok_, 0, Qt::AlignHCenter);
  connect(cmd_ok_, &QPushButton::clicked, this, [this] { SaveAnswer(); });

  pic_ping_ = Named(new QWidget(pic_total_), "picPing", QStringLiteral("评析"));
  // The right edge, 5400 + 4545 = 9945, is exactly the width of picTotal.
  pic_ping_->setGeometry(PxRect(5400, 0, 4545, 7935));
  auto* ping_layout = new QVBoxLayout(pic_ping_);
  auto* ping_buttons = new QHBoxLayout;
  modif_ = NewButton(pic_ping_, "modif", QStringLiteral("修改"));
  exit_ = NewButton(pic_ping_, "exit", QStringLiteral("退出"));
  cmd_medi_ = NewButton(pic_ping_, "cmdMedi", QStringLiteral("多媒体讲解"));
  cmd_medi_->hide();
  cmd_exit_ = NewButton(pic_ping_, "cmdExit", QStringLiteral("关闭"));
  for (QPushButton* button : {modif_, exit_, cmd_medi_, cmd_exit_}) ping_buttons->addWidget(button);
  ping_buttons->addStretch();
  ping_layout->addLayout(ping_buttons);
  ping_layout->addWidget(new QLabel(QStringLiteral("评析:"), pic_ping_));
  txt_ping_xi_ = Named(new QPlainTextEdit(pic_ping_), "txtPingXi", QStringLiteral("评析"));
  txt_ping_xi_->setReadOnly(true);
  ping_layout->addWidget(txt_ping_xi_, 1);
  modif_->hide();
  for (QPushButton* button : {modif_, cmd_medi_}) {
    connect(button, &QPushButton::clicked, this, [this] { PlayMedia(); });
  }
  for (QPushButton* button : {exit_, cmd_exit_}) {
    connect(button, &QPushButton::clicked, this, [this] { close(); });
  }
  // The two panels overlap; the answer panel lies on top when the window opens.
  pic_ping_->hide();
  pic_ans_->raise();
}

// One window is kept per results window and reused. `services` counts only when the window is
// created; a later call keeps the ones already stored.
FrmLiLun& OpenFrmLiLun(Session& session, FrmGrade& grade, LiLunServices services) {
  FrmLiLun* window = grade.findChild<FrmLiLun*>(QString(), Qt::FindDirectChildrenOnly);
  if (window == nullptr) window = new FrmLiLun(session, grade, std::move(services));
  window->Open();
  return *window;
}

void FrmLiLun::Open() {
  const auto& rows = grade_.grid().rows;
  const int r = grade_.CurrentRow();
  // Checked before anything is hidden: without a valid row the results window simply stays on
  // screen.
  if (r < 0 || r >= static_cast<int>(rows.size())) return;
  current_list_no_ = RunningNumber(rows[r]);
  grade_.hide();
  // The bank stays open until the window closes. If opening fails, the error is logged, `bank_`
  // stays null and the window still opens; the next Open tries again.
  if (!bank_) {
    try {
      db::OpenOptions options;
      options.connect = ";pwd=" + session_.settings.Get(key::kQuestionBankPassword);
      bank_ = db::Database::Open(
          session_.platform.NativePath(session_.context.GradingFolder + "\\pbase.mdb"), options);
    } catch (const Error& error) {
      session_.log.LogError(error, results::kLiLunErrorPrefix);
    }
  }
  // Uses the results window's screen, so that this window replaces it on the same monitor.
  if (QScreen* screen = grade_.screen() ? grade_.screen() : QApplication::primaryScreen()) {
    setGeometry(screen->availableGeometry());
  }
  // The window is reused and may have been closed with the explanation showing, so the panels and
  // the menu text are put back to the answer view.
  pic_ping_->hide();
  pic_ans_->show();
  menu_c_->setText(QStringLiteral("查看评析"));
  LoadContent();
  show();
  raise();
  activateWindow();
  timer1_.start();
}

// Fills the window from the current row of the results window. `current_list_no_` must already be
// set for that row, as Open and Navigate do.
void FrmLiLun::LoadContent() {
  CenterPicTotal();
  media_name_.clear();
  const auto& rows = grade_.grid().rows;
  const int r = grade_.CurrentRow();
  if (r < 0 || r >= static_cast<int>(rows.size())) return;
  question_no_ = rows[r].question_no;
  txt_recno_->setText(
      Q(results::LiLunPosition(current_list_no_, static_cast<std::int32_t>(rows.size()))));
  // The answer and explanation belong to this question alone: never show (and
  // so never save) those of the previous one.
  rtf_analysis_->clear();
  // Cleared together with the box so that the two agree. If no answer is loaded, SaveAnswer
  // compares empty with empty and stores nothing.
  shown_answer_.clear();
  txt_ping_xi_->clear();

  const results::LiLunContent content =
      results::LoadLiLunContent(session_.Grading(), bank_.get(), question_no_);
  if (content.record_no) text1_->setText(Q(*content.record_no));
  if (content.title) {
    FillDocument(*rtf_face_->document(), *content.title,
                 PaneTextOptions(session_.settings.Get(key::kAnsiCodePage)));
    // Has to follow FillDocument, because it works on the text that is now in the document.
    ReplaceFirstUserMarker(*rtf_face_->document(), session_.context.ExamineeFolder);
    rtf_face_->moveCursor(QTextCursor::Start);
  }
  // `media_name_` was cleared above, so for a question without a paper row this call hides the
  // media button.
  if (!content.paper_row) {
    ShowMediaButton();
    return;
  }
  rtf_analysis_->setPlainText(Q(content.standard_answer));
  // Read back from the editor rather than taken from the record, because the editor normalises
  // line ends: a stored "a\r\nb" comes back as "a\nb" and would otherwise look edited.
  shown_answer_ = rtf_analysis_->toPlainText();
  CopyLowerPane();
  txt_ping_xi_->setPlainText(Q(content.explanation));
  media_name_ = content.media_name;
  ShowMediaButton();
}

void FrmLiLun::CopyLowerPane() {
  // A copy of the results window's document; the clipboard is the user's.
  QTextDocument* copy = grade_.LowerDocument().clone(rtf_error_);
  rtf_error_->setDocument(copy);
  // The previous copy is deleted only after the new one is installed, so the pane is never left
  // showing a deleted document.
  delete error_copy_;
  error_copy_ = copy;
  rtf_error_->setReadOnly(true);
  rtf_error_->moveCursor(QTextCursor::Start);
  // The label is looked up by object name in the results window; if it is renamed there, the
  // captions here silently stop following it.
  if (auto* caption = grade_.findChild<QLabel*>(QStringLiteral("LblChoiceTitle"))) {
    laltitle_->setText(caption->text());
    laltitle_->setAccessibleName(caption->text());
    rtf_error_->setAccessibleName(caption->text());
  }
}

void FrmLiLun::Navigate(int button) {
  if (playing_) return;
  const auto& rows = grade_.grid().rows;
  const int count = static_cast<int>(rows.size());
  if (count == 0) return;
  // A negative current row, meaning none is selected, counts as row 0.
  const int target = results::LiLunTargetRow(button, std::max(grade_.CurrentRow(), 0), count);
  // The order matters: LoadContent reads the row that GoToRow selects, and copies the lower pane
  // that ShowCurrentQuestion has filled.
  grade_.GoToRow(target);
  current_list_no_ = RunningNumber(rows[target]);
  grade_.ShowCurrentQuestion(false);  // the lower pane follows the question
  LoadContent();
}

// Stores the answer only if it differs from `shown_answer_`. After "A" is edited to "B" and saved,
// "B" becomes the reference and a second click does nothing; after a failure the reference stays
// "A", so another click tries again.
void FrmLiLun::SaveAnswer() {
  if (playing_) return;
  const QString box = rtf_analysis_->toPlainText();
  if (box == shown_answer_) return;  // unedited: nothing new to store
  // Every character of the box, NUL included (toStdString keeps the length).
  const results::SaveResult result =
      results::SaveStandardAnswer(session_.Grading(), question_no_, box.toStdString());
  if (result == results::SaveResult::kFailed) {
    services_.inform(QStringLiteral("评分"), QStringLiteral("评分约定未能保存，原因已记入日志。"));
  } else if (result == results::SaveResult::kSaved) {
    rtf_analysis_->document()->setModified(false);
    shown_answer_ = box;
  }
}

void FrmLiLun::TogglePanels() {
  if (playing_) return;
  const bool show_explanation = pic_ans_->isVisible();
  pic_ans_->setVisible(!show_explanation);
  pic_ping_->setVisible(show_explanation);
  (show_explanation ? pic_ping_ : pic_ans_)->raise();
  // The menu names the panel that the next click will bring up, not the one now showing.
  menu_c_->setText(show_explanation ? QStringLiteral("查看评分约定") : QStringLiteral("查看评析"));
}

// A name made only of blanks counts as no media.
void FrmLiLun::ShowMediaButton() { modif_->setVisible(!textnum::Trim(media_name_).empty()); }

void FrmLiLun::PlayMedia() {
  if (playing_) return;
  // Set before the call, since playback processes events and a second click or a close request
  // could arrive before it returns.
  playing_ = true;
  setEnabled(false);
  services_.run_media(media_name_);
  setEnabled(true);
  playing_ = false;
}

void FrmLiLun::RunMedia(const std::string& media_name) {
  WindowMediaSink sink(services_.inform);
  XdgScreenSaverState screen_saver(session_.platform, static_cast<unsigned long>(winId()));
  RunMediaExplanation(session_, sink, screen_saver, media_name);
}

void FrmLiLun::CenterPicTotal() {
  const QWidget* area = centralWidget();
  // Halves the spare space and never goes below 0. An area 1920 pixels wide puts a 663-pixel
  // picTotal at x = 628; one 600 wide would give -31, so 0 keeps the left edge visible.
  pic_total_->move(std::max(0, (area->width() - pic_total_->width()) / 2),
                   std::max(0, (area->height() - pic_total_->height()) / 2));
}

bool FrmLiLun::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize) CenterPicTotal();
  // The resize is only observed; passing the event on lets normal handling continue.
  return QMainWindow::eventFilter(watched, event);
}

void FrmLiLun::closeEvent(QCloseEvent* event) {
  if (playing_) {  // the piece must end first
    event->ignore();
    return;
  }
  // Stopped here because the window object survives closing and would go on ticking while hidden.
  timer1_.stop();
  rtf_error_->clear();
  rtf_face_->clear();
  if (bank_) {
    // An error on closing is dropped so that it cannot keep the results window from coming back;
    // the handle is released either way, and the next Open makes a new one.
    try {
      bank_->Close();
    } catch (const Error&) {
    }
    bank_.reset();
  }
  // Undoes the hide in Open; without it the user would be left with neither window.
  grade_.show();
  event->accept();
}

}  // namespace pingfen::resultswindow
