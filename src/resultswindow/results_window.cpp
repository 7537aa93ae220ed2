/*
 * Wires a window's menus, list, panes, splitters and bottom bar together and keeps their layout
 * and contents in step. Positions are worked out in twips by layout_, and ApplyGeometry converts
 * them to pixels, so a change of size, view or splitter goes through layout_ first and reaches the
 * widgets second. Contents follow a request and an answer: a new current row makes
 * ShowCurrentQuestion emit DetailRequested, and the receiver calls ShowQuestionDetail before that
 * emit returns. Export relies on the same synchronous round trip, visiting the rows one after
 * another and reading the panes back.
 */
#include "resultswindow/results_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "results/window_layout.h"
#include "resultswindow/bottom_bar.h"
#include "resultswindow/qt_text.h"
#include "resultswindow/question_list_pane.h"
#include "resultswindow/question_lower_pane.h"
#include "resultswindow/question_title_pane.h"
#include "resultswindow/rich_documents.h"
#include "resultswindow/splitter_strip.h"
#include "resultswindow/window_widgets.h"

namespace pingfen::resultswindow {
namespace {

using results::WindowLayout;

}  // namespace

ResultsWindow::ResultsWindow(QWidget* parent) : QMainWindow(parent) {
  // No accessible name of its own: a screen reader names the window by its
  // caption ("考生:… 考生文件夹:…").
  setObjectName(QStringLiteral("frmgrade"));
  setFont(SimSunFont(9));
  BuildMenus();
  BuildPanes();
  const double dpi = Dpi();
  setMinimumWidth(results::TwipsToPixels(results::kMinWindowWidth, dpi));
  // Never lower than it opens: at that height the bar, the list and the
  // grader's notes show whole; below it they would not.
  setMinimumHeight(results::TwipsToPixels(results::kStartWindowHeight, dpi));
  // A provisional width, in place before the screen is asked: at 96 dpi 10320 twips are 10320 /
  // 1440 × 96 = 688 pixels. It stands if there is no primary screen.
  resize(results::TwipsToPixels(10320, dpi),
         results::TwipsToPixels(results::kStartWindowHeight, dpi));
  if (QScreen* screen = QApplication::primaryScreen()) {
    const int screen_twips = results::PixelsToTwips(screen->availableGeometry().width(), dpi);
    // this->width() is needed because the local `width` is already in scope inside its own
    // initializer and hides the member function.
    const int width =
        WindowLayout::StartWindowWidth(screen_twips, results::PixelsToTwips(this->width(), dpi));
    resize(results::TwipsToPixels(width, dpi), height());
  }
  // Not started here: ArmShowTimer starts it, and when it fires it emits the same signal as the
  // hand-in button.
  show_timer_ = new QTimer(this);
  show_timer_->setObjectName(QStringLiteral("tmrShow"));
  show_timer_->setSingleShot(true);
  connect(show_timer_, &QTimer::timeout, this, &ResultsWindow::HandInRequested);
  hide_timer_ = new QTimer(this);
  hide_timer_->setObjectName(QStringLiteral("Timer1"));
  hide_timer_->setInterval(10);
  hide_timer_->setSingleShot(true);
  connect(hide_timer_, &QTimer::timeout, this, [this] {
    // The flag is read when the timer fires, so the latest ArmTimer1 call decides. With false the
    // timer runs out and nothing happens.
    if (hide_timer_hides_) hide();
  });
}

ResultsWindow::~ResultsWindow() = default;

double ResultsWindow::Dpi() const { return WidgetDpi(*this); }

// Built anew on each call, so a code page set after construction applies to the next text shown.
// The window's dpi replaces whatever PaneTextOptions put there.
richtext::RichTextOptions ResultsWindow::TextOptions() const {
  richtext::RichTextOptions options = PaneTextOptions(text_code_page_);
  options.logical_dpi = Dpi();
  return options;
}

// A twip is 1/1440 inch, so 1440 twips give 96 pixels at 96 dpi and 144 at 144 dpi.
int ResultsWindow::Px(int twips) const { return results::TwipsToPixels(twips, Dpi()); }

// A width or height below zero becomes 0, so a pane squeezed out by the layout gets an empty
// rectangle; left and top pass through unclamped.
QRect ResultsWindow::PxRect(const results::TwipRect& r) const {
  return QRect(Px(r.left), Px(r.top), std::max(0, Px(r.width)), std::max(0, Px(r.height)));
}

void ResultsWindow::BuildMenus() {
  QMenu* view = menuBar()->addMenu(QStringLiteral("视图(&V)"));
  view->setObjectName(QStringLiteral("mnuView"));
  // The order is a contract: the index k is also the item number given to layout_.ToggleView and
  // layout_.IsChecked, and ShowQuestionDetail indexes the actions with results::kViewLower.
  const char* captions[] = {"显示试题列表", "显示题面", "显示选择项"};
  for (int k = 0; k < 3; ++k) {
    QAction* action = view->addAction(QString::fromUtf8(captions[k]));
    action->setObjectName(QStringLiteral("mnuViewArr%1").arg(k));
    action->setCheckable(true);
    action->setChecked(true);
    // triggered, unlike toggled, does not fire on setChecked, so ApplyGeometry can correct the
    // marks without calling ToggleView again.
    connect(action, &QAction::triggered, this, [this, k] { ToggleView(k); });
    view_actions_[k] = action;
  }
  list_menu_ = new QMenu(this);
  list_menu_->setObjectName(QStringLiteral("mnufile"));
  QMenu* mode = list_menu_->addMenu(QStringLiteral("试题内容显示模式"));
  mode->setObjectName(QStringLiteral("abcdefg"));
  pointer_mode_ = mode->addAction(QStringLiteral("指向时显示"));
  pointer_mode_->setObjectName(QStringLiteral("menuMOVE"));
  pointer_mode_->setCheckable(true);
  click_mode_ = mode->addAction(QStringLiteral("单击时显示"));
  click_mode_->setObjectName(QStringLiteral("menuClick"));
  click_mode_->setCheckable(true);
  // Sets the mark alone; the list itself is told its mode by SetClickDisplayMode, which
  // SelectFirstQuestion calls.
  click_mode_->setChecked(true);
  // `checked` is the state after the click. Clicking an unticked pointer item gives true and so
  // pointer mode; clicking it while ticked gives false and so click mode. Either way exactly one
  // of the two items ends up ticked.
  connect(pointer_mode_, &QAction::triggered, this,
          [this](bool checked) { SetClickDisplayMode(!checked); });
  connect(click_mode_, &QAction::triggered, this,
          [this](bool checked) { SetClickDisplayMode(checked); });
  QAction* show = list_menu_->addAction(QStringLiteral("显示题面和评析字段"));
  show->setObjectName(QStringLiteral("mnufileshow"));
  connect(show, &QAction::triggered, this,
          [this] { emit ConventionsRequested(QuestionNoOfCurrentRow()); });
}

// Parents matter here: the title, its splitter and the lower pane are children of right_area_, so
// their layout rectangles count from that area's corner, while the list, its splitter and the
// right area count from central_.
void ResultsWindow::BuildPanes() {
  central_ = new QWidget(this);
  central_->setObjectName(QStringLiteral("centralArea"));
  setCentralWidget(central_);

  list_ = new QuestionListPane(central_);
  // Both list signals may report a row whose question is already shown; ShowCurrentQuestion(false)
  // drops those by question number.
  connect(list_, &QuestionListPane::CurrentRowChanged, this,
          [this] { ShowCurrentQuestion(false); });
  connect(list_, &QuestionListPane::PointedAtNewRow, this, [this] { ShowCurrentQuestion(false); });
  connect(list_, &QuestionListPane::MenuRequested, this,
          [this](const QPoint& at) { list_menu_->popup(at); });
  connect(list_, &QuestionListPane::FunctionKeyPressed, this, &ResultsWindow::FunctionKeyPressed);

  list_splitter_ = new SplitterStrip(Qt::Vertical, central_);
  list_splitter_->setObjectName(QStringLiteral("PicLeftRight"));
  connect(list_splitter_, &SplitterStrip::Dragged, this, [this](int offset) {
    // A position of -1 means no drag is under way, so the origin is taken once per drag. Offsets
    // count from the press, not from the last move, and are added to that fixed origin: 3000 twips
    // and 20 pixels at 96 dpi propose 3000 + 300 = 3300.
    if (list_drag_pos_ < 0) list_drag_origin_ = layout_.geometry().list_splitter.left;
    const int proposed = list_drag_origin_ + results::PixelsToTwips(offset, Dpi());
    if (WindowLayout::AcceptsListSplitter(proposed, results::PixelsToTwips(width(), Dpi()))) {
      // During the drag just the strip moves; the panes wait for the release. A refused position
      // leaves the strip at the last accepted one.
      list_drag_pos_ = proposed;
      list_splitter_->move(Px(proposed), list_splitter_->y());
    } else if (list_drag_pos_ < 0) {
      // The first move was refused. Recording the origin marks the drag as begun, and a release
      // now drops the strip where it started.
      list_drag_pos_ = list_drag_origin_;
    }
  });
  connect(list_splitter_, &SplitterStrip::Released, this, [this] {
    // A press and release without a move leaves the position at -1, and the layout is not touched.
    if (list_drag_pos_ >= 0) {
      layout_.DropListSplitter(list_drag_pos_, InnerWidthTwips(), InnerHeightTwips());
      ApplyGeometry();
    }
    list_drag_pos_ = -1;
  });

  right_area_ = new QWidget(central_);
  right_area_->setObjectName(QStringLiteral("PicRight"));
  title_ = new QuestionTitlePane(right_area_);
  connect(title_, &QuestionTitlePane::FunctionKeyPressed, this, &ResultsWindow::FunctionKeyPressed);

  title_splitter_ = new SplitterStrip(Qt::Horizontal, right_area_);
  title_splitter_->setObjectName(QStringLiteral("PicTopBottom"));
  // Same steps as for the list splitter, along the vertical axis: fixed origin, strip moved alone,
  // layout changed on release.
  connect(title_splitter_, &SplitterStrip::Dragged, this, [this](int offset) {
    if (title_drag_pos_ < 0) title_drag_origin_ = layout_.geometry().title_splitter.top;
    const int proposed = title_drag_origin_ + results::PixelsToTwips(offset, Dpi());
    if (layout_.AcceptsTitleSplitter(proposed)) {
      title_drag_pos_ = proposed;
      title_splitter_->move(title_splitter_->x(), Px(proposed));
    } else if (title_drag_pos_ < 0) {
      title_drag_pos_ = title_drag_origin_;
    }
  });
  connect(title_splitter_, &SplitterStrip::Released, this, [this] {
    if (title_drag_pos_ >= 0) {
      layout_.DropTitleSplitter(title_drag_pos_, InnerWidthTwips(), InnerHeightTwips());
      ApplyGeometry();
    }
    title_drag_pos_ = -1;
  });

  lower_ = new QuestionLowerPane(right_area_);
  connect(lower_, &QuestionLowerPane::FunctionKeyPressed, this, &ResultsWindow::FunctionKeyPressed);

  bottom_bar_ = new BottomBar(central_);
  connect(bottom_bar_, &BottomBar::HandInClicked, this, &ResultsWindow::HandInRequested);
  connect(bottom_bar_, &BottomBar::ReturnClicked, this, &ResultsWindow::ReturnRequested);
  connect(bottom_bar_, &BottomBar::CreateAnswersClicked, this,
          &ResultsWindow::CreateAnswersRequested);
  connect(bottom_bar_, &BottomBar::RegradeClicked, this, &ResultsWindow::RegradeRequested);
  connect(bottom_bar_, &BottomBar::UploadClicked, this, &ResultsWindow::UploadRequested);
  connect(bottom_bar_, &BottomBar::DemoClicked, this,
          [this] { emit DemoRequested(QuestionNoOfCurrentRow()); });
  connect(bottom_bar_, &BottomBar::AnalysisClicked, this,
          [this] { emit AnalysisRequested(QuestionNoOfCurrentRow()); });
  // Goes to ExportQuestions rather than straight to the window's own signal of the same name,
  // because the texts must be collected first.
  connect(bottom_bar_, &BottomBar::ExportRequested, this, &ResultsWindow::ExportQuestions);
  connect(bottom_bar_, &BottomBar::FunctionKeyPressed, this, &ResultsWindow::FunctionKeyPressed);
}

// Measured on the central widget, which excludes the menu bar; the outer window height would push
// the panes under the bottom bar.
int ResultsWindow::InnerWidthTwips() const {
  return results::PixelsToTwips(central_->width(), Dpi());
}

int ResultsWindow::InnerHeightTwips() const {
  return results::PixelsToTwips(central_->height(), Dpi());
}

void ResultsWindow::CenterOnScreen() {
  if (QScreen* screen = QApplication::primaryScreen()) {
    // The frame, title bar and borders included, is what gets centred, and move() also places the
    // frame's corner, so the two agree.
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void ResultsWindow::Relayout() {
  // The panes take what the bottom bar leaves: its design height, or more
  // while the score labels need more lines.
  bar_height_ =
      std::max(Px(results::kBottomBarHeight), bottom_bar_->ArrangeForWidth(central_->width()));
  // Must come before Arrange, which shares out the remaining height. If the design height is 40
  // pixels and the labels need 56, the growth is 16 pixels, or 240 twips at 96 dpi; when they fit
  // again it returns to 0.
  layout_.SetBottomBarGrowth(
      results::PixelsToTwips(bar_height_ - Px(results::kBottomBarHeight), Dpi()));
  layout_.Arrange(InnerWidthTwips(), InnerHeightTwips());
  ApplyGeometry();
}

// Copies the layout's current state to the widgets without computing any of it, so callers change
// layout_ first.
void ResultsWindow::ApplyGeometry() {
  const results::WindowGeometry& g = layout_.geometry();
  auto place = [this](QWidget* widget, const results::TwipRect& rect) {
    widget->setGeometry(PxRect(rect));
    widget->setVisible(rect.visible);
  };
  place(list_, g.list);
  place(list_splitter_, g.list_splitter);
  place(right_area_, g.right);
  place(title_, g.title);
  place(title_splitter_, g.title_splitter);
  place(lower_, g.lower);
  // The bar is placed in pixels from bar_height_, which Relayout sets; toggles and splitter drops
  // reuse the last value.
  bottom_bar_->setGeometry(0, central_->height() - bar_height_, central_->width(), bar_height_);
  for (int k = 0; k < 3; ++k) view_actions_[k]->setChecked(layout_.IsChecked(k));
}

void ResultsWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  const int min_px = Px(results::kMinWindowWidth);
  // Uses the current dpi, whereas the minimum set in the constructor keeps the dpi of that moment.
  // The nested event does not resize again, since a width equal to min_px fails the test.
  if (width() < min_px) resize(min_px, height());
  Relayout();
}

// Catches up with score texts set while the window was hidden, for which ScoresChanged skipped the
// layout.
void ResultsWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  Relayout();
}

// Qt has already flipped the action's mark when this runs, but the layout's answer is the one that
// counts.
void ResultsWindow::ToggleView(int item) {
  layout_.ToggleView(item, InnerWidthTwips(), InnerHeightTwips());
  ApplyGeometry();  // also puts a refused check mark back
}

// --- content -------------------------------------------------------------

void ResultsWindow::SetGrid(results::QuestionGrid grid) { list_->SetGrid(std::move(grid)); }

const results::QuestionGrid& ResultsWindow::grid() const { return list_->grid(); }

void ResultsWindow::HideKeyColumns() { list_->HideKeyColumns(); }

void ResultsWindow::SetLevelLabels(const QString& level1, const QString& level2,
                                   const QString& total, bool levels_visible) {
  bottom_bar_->SetLevelLabels(level1, level2, total, levels_visible);
  ScoresChanged();
}

void ResultsWindow::SetTotalLabel(const QString& total) {
  bottom_bar_->SetTotalLabel(total);
  ScoresChanged();
}

void ResultsWindow::SetSubtotals(std::optional<QString> theory, std::optional<QString> operation) {
  bottom_bar_->SetSubtotals(std::move(theory), std::move(operation));
  ScoresChanged();
}

// Does not go through ScoresChanged as the label setters do, so the bar keeps its height.
void ResultsWindow::ShowScoreSummary(float full_total, float earned_total) {
  bottom_bar_->ShowScoreSummary(full_total, earned_total);
}

void ResultsWindow::ScoresChanged() {
  // Longer texts may need a second line in the bar. A window not yet shown is
  // laid out when it shows, at its real size (the layout keeps what it was
  // last given).
  if (isVisible()) Relayout();
}

void ResultsWindow::ClearScores() {
  bottom_bar_->ClearScores();
  ScoresChanged();
}

void ResultsWindow::SetReviewButtons(bool offered) { bottom_bar_->SetReviewButtons(offered); }

void ResultsWindow::SetDemoVisible(bool visible) { bottom_bar_->SetDemoVisible(visible); }

void ResultsWindow::SetUploadVisible(bool visible) { bottom_bar_->SetUploadVisible(visible); }

void ResultsWindow::SetStatus(const QString& text) { bottom_bar_->SetStatus(text); }

// The two actions form no exclusive group; this method keeps them opposite and in step with the
// list, so mode changes should go through it.
void ResultsWindow::SetClickDisplayMode(bool click) {
  list_->SetFollowsPointer(!click);
  click_mode_->setChecked(click);
  pointer_mode_->setChecked(!click);
}

void ResultsWindow::SelectFirstQuestion() {
  SetClickDisplayMode(true);
  list_->SelectFirstRowQuietly();
  ShowCurrentQuestion(false);
}

// Gives 0 when no row is current, and the demo, analysis and conventions signals then carry that
// 0.
std::int32_t ResultsWindow::QuestionNoOfCurrentRow() const {
  const results::GridRow* row = list_->CurrentRow();
  return row ? row->question_no : 0;
}

int ResultsWindow::CurrentRow() const { return list_->CurrentRowIndex(); }

void ResultsWindow::GoToRow(int row) { list_->SelectRow(row); }

const QTextDocument& ResultsWindow::LowerDocument() const { return lower_->Document(); }

// current_question_no_ stays as it is, so showing the same question again afterwards needs
// ShowCurrentQuestion(true); with false it would return early and leave the panes empty.
void ResultsWindow::ClearPanes() {
  lower_->Clear();
  title_->Clear();
}

// Guards against re-entry, since the receiver of DetailRequested may let events run. If question 3
// is being displayed and the user moves to 4 and then 5, both calls just set display_pending_;
// once 3 is done the current row is read afresh, 5 is shown and 4 is skipped.
void ResultsWindow::ShowCurrentQuestion(bool force) {
  if (displaying_) {  // a display is yielding: show the newest row after it
    display_pending_ = true;
    return;
  }
  const results::GridRow* row = list_->CurrentRow();
  if (row == nullptr) return;
  const std::int32_t n = row->question_no;
  // Compares question numbers, not rows. The starting value 0 lets any other number through the
  // first time.
  if (n == current_question_no_ && !force) return;
  // Set before the emit, so a receiver that asks CurrentQuestionNo meanwhile gets the new number.
  current_question_no_ = n;
  displaying_ = true;
  emit DetailRequested(*row);
  displaying_ = false;
  if (display_pending_) {
    // Cleared before the call so that a request arriving during the next display is noted again.
    // With false, the call ends at once if the newest row is the question just shown.
    display_pending_ = false;
    ShowCurrentQuestion(false);
  }
}

// Optional fields are tested for presence, not value: an absent one leaves its widget as the
// previous question left it, while a present demo_enabled of false is passed on. The lower pane is
// refilled in every case.
void ResultsWindow::ShowQuestionDetail(const results::QuestionDetail& detail) {
  if (detail.title) title_->ShowTitle(*detail.title, examinee_folder_, TextOptions());
  if (detail.lower_caption) lower_->SetCaption(Q(*detail.lower_caption));
  if (detail.menu_caption) view_actions_[results::kViewLower]->setText(Q(*detail.menu_caption));
  if (detail.demo_enabled) bottom_bar_->EnableDemo(*detail.demo_enabled);
  lower_->Fill(detail, TextOptions());
}

// --- events --------------------------------------------------------------

void ResultsWindow::closeEvent(QCloseEvent* event) {
  // Closing the window by any means hands in, exactly like 退出.
  if (!handed_in_) emit HandInRequested();
  // Accepted whatever the receiver of the hand-in did, so the close is not held back.
  event->accept();
}

void ResultsWindow::ArmShowTimer(int ms) { show_timer_->start(ms); }

void ResultsWindow::StopShowTimer() { show_timer_->stop(); }

void ResultsWindow::ArmTimer1(bool hide) {
  // Set before the start, so the timeout sees this call's choice; arming again restarts the 10 ms.
  hide_timer_hides_ = hide;
  hide_timer_->start();
}

// Reads the texts off the panes, so each row is really made current and displayed, and
// DetailRequested must be answered synchronously or an entry would hold the previous question's
// texts. The last row stays current afterwards, and an empty list emits an empty vector.
void ResultsWindow::ExportQuestions() {
  std::vector<results::ExportEntry> entries;
  for (int r = 0; r < list_->RowCount(); ++r) {
    list_->SelectRow(r);
    // Does nothing if selecting the row has already displayed its question.
    ShowCurrentQuestion(false);
    entries.push_back({title_->PlainText().toStdString(), lower_->PlainText().toStdString(),
                       grid().rows[r].cells[results::kStandardAnswer]});
  }
  emit ExportRequested(entries);
}

}  // namespace pingfen::resultswindow
