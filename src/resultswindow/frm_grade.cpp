/*
 * Builds the results window and turns what the user does in it into signals, leaving grading,
 * storage and hand-in to whoever listens. A change of the list's current row reaches ShowTestTi,
 * which emits DetailRequested; the listener is expected to answer through ShowQuestionDetail
 * before the signal returns, because the export reads the panes straight afterwards. Positions are
 * kept in twips in `layout_`, and ApplyGeometry carries them to the widgets in pixels. The menus
 * and panes have to be built before the first layout, and the panes before the bottom bar, which
 * sits in the same central widget.
 */
#include "resultswindow/frm_grade.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include "results/window_layout.h"
#include "resultswindow/event_yield.h"
#include "resultswindow/question_grid_model.h"
#include "resultswindow/rich_documents.h"
#include "resultswindow/score_panel.h"
#include "resultswindow/splitter_strip.h"
#include "textnum/textnum.h"

namespace pingfen::resultswindow {
namespace {

using results::WindowLayout;

// Passes the length along, so the view need not end in a NUL.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont SongTi(double points) {
  QFont font(QString::fromUtf8(kSongTi));
  font.setPointSizeF(points);
  return font;
}

// The accessible name is a copy of the first text and does not follow later changes, so code that
// changes a label sets both.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromUtf8(name));
  label->setAccessibleName(text);
  label->setTextFormat(Qt::PlainText);  // the status line shows answers and notes
  return label;
}

// The accessible name drops the mnemonic mark: "返回(&R)" is announced as "返回(R)".
QPushButton* NewButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromUtf8(name));
  button->setAccessibleName(QString(text).remove(QLatin1Char('&')));
  return button;
}

QTextEdit* NewPane(QWidget* parent, const char* name, const QString& accessible) {
  auto* pane = new QTextEdit(parent);
  pane->setObjectName(QString::fromUtf8(name));
  pane->setAccessibleName(accessible);
  pane->setReadOnly(true);
  pane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  pane->setFont(SongTi(10.5));
  return pane;
}

// The hint a button shows in the status line while the pointer is on it.
const char* const kHintProperty = "pingfenHint";

}  // namespace

FrmGrade::FrmGrade(QWidget* parent) : QMainWindow(parent) {
  // No accessible name of its own: a screen reader names the window by its
  // caption ("考生:… 考生文件夹:…").
  setObjectName(QStringLiteral("frmgrade"));
  // Set before anything is built, because the list's row height is computed from the window's font
  // metrics.
  setFont(SongTi(9));
  BuildMenus();
  BuildPanes();
  BuildBottomBar();
  const double dpi = Dpi();
  setMinimumWidth(results::TwipsToPixels(results::kMinWindowWidth, dpi));
  // With 1440 twips to the inch, 96 dpi makes 15 twips a pixel, so the design size of 10320 by
  // 6315 twips is 688 by 421 pixels.
  resize(results::TwipsToPixels(10320, dpi), results::TwipsToPixels(6315, dpi));
  // The start width depends on the screen's usable width; without a screen the design size stays.
  if (QScreen* screen = QApplication::primaryScreen()) {
    const int screen_twips = results::PixelsToTwips(screen->availableGeometry().width(), dpi);
    const int width =
        WindowLayout::StartWindowWidth(screen_twips, results::PixelsToTwips(this->width(), dpi));
    resize(results::TwipsToPixels(width, dpi), height());
  }
  // Single shot, so each arming asks for hand-in at most once.
  tmr_show_.setSingleShot(true);
  connect(&tmr_show_, &QTimer::timeout, this, &FrmGrade::HandInRequested);
  timer1_.setInterval(10);
  timer1_.setSingleShot(true);
  // The flag is read when the timer fires, not when it is armed, so the latest ArmTimer1 call
  // decides.
  connect(&timer1_, &QTimer::timeout, this, [this] {
    if (timer1_hides_) hide();
  });
}

FrmGrade::~FrmGrade() = default;

// Falls back to 96 so that the twip conversions never work with a zero or negative resolution.
double FrmGrade::Dpi() const {
  const double dpi = logicalDpiX();
  return dpi > 0 ? dpi : 96.0;
}

// Built afresh on each call, so a changed code page or screen resolution applies from the next
// text filled in.
richtext::RichTextOptions FrmGrade::TextOptions() const {
  richtext::RichTextOptions options = PaneTextOptions(text_code_page_);
  options.logical_dpi = Dpi();
  return options;
}

int FrmGrade::Px(int twips) const { return results::TwipsToPixels(twips, Dpi()); }

// Width and height are held at zero or more, as a layout squeezed by a small window may give
// negative sizes; the position is passed on unclamped.
QRect FrmGrade::PxRect(const results::TwipRect& r) const {
  return QRect(Px(r.left), Px(r.top), std::max(0, Px(r.width)), std::max(0, Px(r.height)));
}

void FrmGrade::BuildMenus() {
  QMenu* view = menuBar()->addMenu(QStringLiteral("视图(&V)"));
  view->setObjectName(QStringLiteral("mnuView"));
  const char* captions[] = {"显示试题列表", "显示题面", "显示选择项"};
  // The index k ties together the menu item, its object name and the layout's view number, so the
  // captions must stay in the layout's order.
  for (int k = 0; k < 3; ++k) {
    QAction* action = view->addAction(QString::fromUtf8(captions[k]));
    action->setObjectName(QStringLiteral("mnuViewArr%1").arg(k));
    action->setCheckable(true);
    action->setChecked(true);
    // Uses `triggered` and not `toggled`: ApplyGeometry sets the check marks from code, which
    // would otherwise come back here and toggle the view again.
    connect(action, &QAction::triggered, this, [this, k] { ToggleView(k); });
    view_actions_[k] = action;
  }
  // Not part of the menu bar; a right press on the question list pops it up.
  mnufile_ = new QMenu(this);
  mnufile_->setObjectName(QStringLiteral("mnufile"));
  QMenu* mode = mnufile_->addMenu(QStringLiteral("试题内容显示模式"));
  mode->setObjectName(QStringLiteral("abcdefg"));
  menu_move_ = mode->addAction(QStringLiteral("指向时显示"));
  menu_move_->setObjectName(QStringLiteral("menuMOVE"));
  menu_move_->setCheckable(true);
  menu_click_ = mode->addAction(QStringLiteral("单击时显示"));
  menu_click_->setObjectName(QStringLiteral("menuClick"));
  menu_click_->setCheckable(true);
  menu_click_->setChecked(true);
  // The two items act as one switch. Choosing the item that is already ticked unticks it and so
  // selects the other mode: a click on a ticked 单击时显示 arrives with false and turns display on
  // pointing on.
  connect(menu_move_, &QAction::triggered, this,
          [this](bool checked) { SetClickDisplayMode(!checked); });
  connect(menu_click_, &QAction::triggered, this,
          [this](bool checked) { SetClickDisplayMode(checked); });
  QAction* show = mnufile_->addAction(QStringLiteral("显示题面和评析字段"));
  show->setObjectName(QStringLiteral("mnufileshow"));
  // The question number is read when the item is chosen, and is 0 if no row is current.
  connect(show, &QAction::triggered, this,
          [this] { emit ConventionsRequested(QuestionNoOfCurrentRow()); });
}

// The list, its splitter and the right side are children of the central widget, while the title
// pane, its splitter and the lower pane are children of `pic_right_`. Their layout rectangles are
// therefore relative to `pic_right_`, and moving one to another parent would shift it.
void FrmGrade::BuildPanes() {
  central_ = new QWidget(this);
  central_->setObjectName(QStringLiteral("centralArea"));
  setCentralWidget(central_);

  frame_left_ = new QWidget(central_);
  frame_left_->setObjectName(QStringLiteral("FrameLeft"));
  auto* left_layout = new QVBoxLayout(frame_left_);
  left_layout->setContentsMargins(Px(30), Px(150), Px(30), Px(30));
  pan_title1_ = NewLabel(frame_left_, "panTitle1", QStringLiteral("试题一览表"));
  pan_title1_->setFont(SongTi(10.5));
  left_layout->addWidget(pan_title1_);
  auto* line = new QFrame(frame_left_);
  line->setObjectName(QStringLiteral("LneQuestionNo"));
  line->setFrameShape(QFrame::HLine);
  left_layout->addWidget(line);
  grid_view_ = new QTableView(frame_left_);
  grid_view_->setObjectName(QStringLiteral("FlexGridQuestions"));
  grid_view_->setAccessibleName(QStringLiteral("试题一览表"));
  model_ = new QuestionGridModel(grid_view_);
  grid_view_->setModel(model_);
  grid_view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_view_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_view_->verticalHeader()->hide();
  grid_view_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  // Tracking delivers moves with no button pressed, which display on pointing needs. Mouse events
  // reach the viewport and key presses the view itself, hence a filter on each.
  grid_view_->setMouseTracking(true);
  grid_view_->viewport()->installEventFilter(this);
  grid_view_->installEventFilter(this);
  // Connected after setModel, because setting a model gives the view a new selection model and
  // connections to the old one would be lost.
  connect(grid_view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { ShowTestTi(false); });
  // The accessibility interface selects a row without moving the current
  // index: the selected row becomes the current one, as a click makes it.
  connect(grid_view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    const QModelIndexList rows = grid_view_->selectionModel()->selectedRows(results::kRunningNo);
    // After an ordinary click the rows already agree and nothing happens. Otherwise NoUpdate moves
    // the current index without touching the selection, so this handler is not entered again, and
    // the row change then displays the question.
    if (rows.size() == 1 && rows.front().row() != grid_view_->currentIndex().row()) {
      grid_view_->selectionModel()->setCurrentIndex(rows.front(), QItemSelectionModel::NoUpdate);
    }
  });
  left_layout->addWidget(grid_view_, 1);

  pic_left_right_ = new SplitterStrip(Qt::Vertical, central_);
  pic_left_right_->setObjectName(QStringLiteral("PicLeftRight"));
  // The offset is added to the position where the drag began, not to the last one. At 96 dpi, an
  // origin of 3000 twips and an offset of 10 pixels propose 3150. A negative `list_drag_pos_`
  // means no drag is under way, so the origin is read once, on the first move.
  connect(pic_left_right_, &SplitterStrip::Dragged, this, [this](int offset) {
    if (list_drag_pos_ < 0) list_drag_origin_ = layout_.geometry().list_splitter.left;
    const int proposed = list_drag_origin_ + results::PixelsToTwips(offset, Dpi());
    // A refused proposal leaves the strip at the last accepted place. If the very first one is
    // refused, the origin is recorded as the position, which marks the drag as begun.
    if (WindowLayout::AcceptsListSplitter(proposed, results::PixelsToTwips(width(), Dpi()))) {
      list_drag_pos_ = proposed;
      pic_left_right_->move(Px(proposed), pic_left_right_->y());
    } else if (list_drag_pos_ < 0) {
      list_drag_pos_ = list_drag_origin_;
    }
  });
  // Only the strip moves during a drag; the panes are laid out again here, once, on release. A
  // press without movement changes nothing.
  connect(pic_left_right_, &SplitterStrip::Released, this, [this] {
    if (list_drag_pos_ >= 0) {
      layout_.DropListSplitter(list_drag_pos_, innerWidthTwips(), innerHeightTwips());
      ApplyGeometry();
    }
    list_drag_pos_ = -1;
  });

  pic_right_ = new QWidget(central_);
  pic_right_->setObjectName(QStringLiteral("PicRight"));
  pic_title_ = new QWidget(pic_right_);
  pic_title_->setObjectName(QStringLiteral("PicTitle"));
  auto* title_layout = new QVBoxLayout(pic_title_);
  title_layout->setContentsMargins(0, 0, Px(60), Px(60));
  lbl_title_ = NewLabel(pic_title_, "LblTitle", QString::fromUtf8(results::kTitleCaption));
  title_layout->addWidget(lbl_title_);
  rtf_title_ = NewPane(pic_title_, "RtfTitle", QStringLiteral("题面"));
  rtf_title_->installEventFilter(this);
  title_layout->addWidget(rtf_title_, 1);

  pic_top_bottom_ = new SplitterStrip(Qt::Horizontal, pic_right_);
  pic_top_bottom_->setObjectName(QStringLiteral("PicTopBottom"));
  // Works like the list splitter but vertically, in the coordinates of `pic_right_`. The limits
  // come from the current layout, so this check is made on `layout_` itself and not through a
  // static function.
  connect(pic_top_bottom_, &SplitterStrip::Dragged, this, [this](int offset) {
    if (title_drag_pos_ < 0) title_drag_origin_ = layout_.geometry().title_splitter.top;
    const int proposed = title_drag_origin_ + results::PixelsToTwips(offset, Dpi());
    if (layout_.AcceptsTitleSplitter(proposed)) {
      title_drag_pos_ = proposed;
      pic_top_bottom_->move(pic_top_bottom_->x(), Px(proposed));
    } else if (title_drag_pos_ < 0) {
      title_drag_pos_ = title_drag_origin_;
    }
  });
  connect(pic_top_bottom_, &SplitterStrip::Released, this, [this] {
    if (title_drag_pos_ >= 0) {
      layout_.DropTitleSplitter(title_drag_pos_, innerWidthTwips(), innerHeightTwips());
      ApplyGeometry();
    }
    title_drag_pos_ = -1;
  });

  pic_choice_ = new QWidget(pic_right_);
  pic_choice_->setObjectName(QStringLiteral("PicChoice"));
  auto* choice_layout = new QVBoxLayout(pic_choice_);
  choice_layout->setContentsMargins(0, 0, Px(60), Px(60));
  lbl_choice_title_ =
      NewLabel(pic_choice_, "LblChoiceTitle", QString::fromUtf8(results::kOptionsCaption));
  choice_layout->addWidget(lbl_choice_title_);
  // Shows either the text pane or the loading page, so a half-built list of options stays out of
  // sight.
  choice_stack_ = new QStackedWidget(pic_choice_);
  rtf_choice_ = NewPane(choice_stack_, "RtfChoice", QString::fromUtf8(results::kOptionsCaption));
  rtf_choice_->installEventFilter(this);
  choice_stack_->addWidget(rtf_choice_);
  pic_mask_union_ = new QWidget(choice_stack_);
  pic_mask_union_->setObjectName(QStringLiteral("PicMaskUnion"));
  auto* mask_layout = new QVBoxLayout(pic_mask_union_);
  mask_layout->addStretch();
  mask_layout->addWidget(NewLabel(pic_mask_union_, "LblUnion", QStringLiteral("正在加载选项...")));
  pb_union_ = new QProgressBar(pic_mask_union_);
  pb_union_->setObjectName(QStringLiteral("PbUnion"));
  pb_union_->setAccessibleName(QStringLiteral("选项加载进度"));
  mask_layout->addWidget(pb_union_);
  mask_layout->addStretch();
  choice_stack_->addWidget(pic_mask_union_);
  choice_layout->addWidget(choice_stack_, 1);
}

void FrmGrade::BuildBottomBar() {
  pic_bottom_ = new QWidget(central_);
  pic_bottom_->setObjectName(QStringLiteral("PicBottom"));
  // Moves over the bare bar must arrive without a button pressed, since they clear the hint left
  // in the status line.
  pic_bottom_->setMouseTracking(true);
  pic_bottom_->installEventFilter(this);
  auto* bar = new QGridLayout(pic_bottom_);
  bar->setContentsMargins(Px(60), Px(30), Px(60), 0);
  bar->setVerticalSpacing(0);
  frame_score_ = new ScorePanel(pic_bottom_);
  bar->addWidget(frame_score_, 0, 0, 2, 1, Qt::AlignLeft | Qt::AlignTop);

  auto* labels = new QHBoxLayout;
  labels->setSpacing(Px(240));  // the score labels must not run together
  lbl_grade1_ = NewLabel(pic_bottom_, "LblGrade1", QStringLiteral("一级题分:"));
  lbl_grade2_ = NewLabel(pic_bottom_, "LblGrade2", QStringLiteral("二级题分:"));
  lbl_score_ = NewLabel(pic_bottom_, "LblScore", QStringLiteral("总分:"));
  lbl_score_->installEventFilter(this);  // Ctrl + right button: the question export
  label3_ = NewLabel(pic_bottom_, "Label3", QStringLiteral("理论题："));
  label6_ = NewLabel(pic_bottom_, "Label6", QStringLiteral("操作题："));
  // Hidden until SetSubtotals is given a value for them.
  label3_->hide();
  label6_->hide();
  for (QLabel* label : {lbl_grade1_, lbl_grade2_, lbl_score_, label3_, label6_}) {
    labels->addWidget(label);
  }
  labels->addStretch();
  bar->addLayout(labels, 0, 1);

  auto* buttons = new QHBoxLayout;
  cmd_create_answer_ = NewButton(pic_bottom_, "cmdCreateAnswer", QStringLiteral("生成答案"));
  cmd_ping_ = NewButton(pic_bottom_, "cmdPing", QStringLiteral("评分"));
  ss_command1_ = NewButton(pic_bottom_, "SSCommand1", QStringLiteral("评析"));
  cmd_demo_ = NewButton(pic_bottom_, "cmdDemo", QStringLiteral("操作演示"));
  retrun_test_ = NewButton(pic_bottom_, "RetrunTest", QStringLiteral("返回(&R)"));
  hand_up_ = NewButton(pic_bottom_, "HandUp", QStringLiteral("退出(&C)"));
  cmdshow_ = NewButton(pic_bottom_, "cmdshow", QStringLiteral("上传成绩"));
  // These two calls need the buttons to exist already, so they follow their creation.
  SetUploadVisible(false);  // shown by the run when the score may be uploaded
  SetDemoVisible(false);    // shown by the run when the paper has demonstrations
  const struct {
    QPushButton* button;
    const char* hint;
  } hints[] = {
      {cmd_create_answer_, "单击此按钮可以生成答案到考生文件夹下！"},
      {cmd_ping_, "单击此按钮可以再次评分！"},
      {ss_command1_, "单击此按钮可以查看评析！"},
      {retrun_test_, "单击此按钮可以返回考试主界面！"},
      {hand_up_, "单击此按钮可以退出！"},
  };
  // The hint is stored as a property, which lets the event filter treat every hinted button alike.
  // The same filter also gives the exit and return buttons their F2 and F5 handling, so they need
  // it even without a hint.
  for (const auto& h : hints) {
    h.button->setProperty(kHintProperty, QString::fromUtf8(h.hint));
    h.button->setAccessibleDescription(QString::fromUtf8(h.hint));
    h.button->installEventFilter(this);
  }
  for (QPushButton* b :
       {cmd_create_answer_, cmd_ping_, ss_command1_, cmd_demo_, retrun_test_, hand_up_, cmdshow_}) {
    buttons->addWidget(b);
  }
  buttons->addStretch();
  bar->addLayout(buttons, 1, 1);
  // The status line's accessible name is its text, so that a screen reader
  // reads (and announces) what it says; the description says what it is.
  spl_msg_ = new QLabel(pic_bottom_);
  spl_msg_->setObjectName(QStringLiteral("splMsg"));
  spl_msg_->setAccessibleDescription(QStringLiteral("状态"));
  // In the visible part of the bar, under the buttons.
  bar->addWidget(spl_msg_, 2, 1);
  bar->setColumnStretch(1, 1);

  connect(hand_up_, &QPushButton::clicked, this, &FrmGrade::HandInRequested);
  connect(retrun_test_, &QPushButton::clicked, this, &FrmGrade::ReturnRequested);
  connect(cmd_create_answer_, &QPushButton::clicked, this, &FrmGrade::CreateAnswersRequested);
  connect(cmd_ping_, &QPushButton::clicked, this, &FrmGrade::RegradeRequested);
  connect(cmdshow_, &QPushButton::clicked, this, &FrmGrade::UploadRequested);
  // The current row is looked up at the time of the click, so the signal carries the question then
  // selected, or 0 for none.
  connect(cmd_demo_, &QPushButton::clicked, this,
          [this] { emit DemoRequested(QuestionNoOfCurrentRow()); });
  connect(ss_command1_, &QPushButton::clicked, this,
          [this] { emit AnalysisRequested(QuestionNoOfCurrentRow()); });
}

// Measures the central widget, so the menu bar is not counted as room for the layout.
int FrmGrade::innerWidthTwips() const {
  return results::PixelsToTwips(central_->width(), const_cast<FrmGrade*>(this)->Dpi());
}

int FrmGrade::innerHeightTwips() const {
  return results::PixelsToTwips(central_->height(), const_cast<FrmGrade*>(this)->Dpi());
}

// Centres the frame including the title bar, within the part of the screen that the system leaves
// free. move() also places the frame, so its top left corner can be passed on directly.
void FrmGrade::CenterOnScreen() {
  if (QScreen* screen = QApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void FrmGrade::Relayout() {
  layout_.Arrange(innerWidthTwips(), innerHeightTwips());
  ApplyGeometry();
}

// Carries the layout to the widgets: any change to `layout_` needs a call here to become visible.
// The bottom bar is not part of the layout; it keeps a fixed height at the lower edge and follows
// the central widget's width. The check marks are taken from the layout as well, so they match the
// panes shown.
void FrmGrade::ApplyGeometry() {
  const results::WindowGeometry& g = layout_.geometry();
  auto place = [this](QWidget* widget, const results::TwipRect& rect) {
    widget->setGeometry(PxRect(rect));
    widget->setVisible(rect.visible);
  };
  place(frame_left_, g.list);
  place(pic_left_right_, g.list_splitter);
  place(pic_right_, g.right);
  place(pic_title_, g.title);
  place(pic_top_bottom_, g.title_splitter);
  place(pic_choice_, g.lower);
  pic_bottom_->setGeometry(0, central_->height() - Px(results::kBottomBarHeight), central_->width(),
                           Px(results::kBottomBarHeight));
  for (int k = 0; k < 3; ++k) view_actions_[k]->setChecked(layout_.IsChecked(k));
}

void FrmGrade::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  const int min_px = Px(results::kMinWindowWidth);
  // The inner resize brings a nested resize event, which ends because the width is then at the
  // minimum. The layout after it uses the corrected width.
  if (width() < min_px) resize(min_px, height());
  Relayout();
}

void FrmGrade::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  Relayout();
}

// Qt has already flipped the check mark when this runs, so the layout's answer has to be written
// back to the menu even if no pane changed.
void FrmGrade::ToggleView(int item) {
  layout_.ToggleView(item, innerWidthTwips(), innerHeightTwips());
  ApplyGeometry();  // also puts a refused check mark back
}

// --- content -------------------------------------------------------------

void FrmGrade::SetGrid(results::QuestionGrid grid) {
  // The model takes over the grid before columns are hidden and sized. Selecting a row and
  // displaying its question is left to the caller.
  model_->SetGrid(std::move(grid));
  HideKeyColumns();
  // Column widths follow the width templates, so that the answer columns fit
  // beside the scores in the list's design width; headers may elide.
  const QFontMetrics metrics(grid_view_->font());
  for (int c = 0; c < results::kGridColumnCount; ++c) {
    if (!results::IsGridColumnShown(c)) continue;
    // A template of 10 characters with an average width of 7 pixels gives 10 * 7 + 12 = 82 pixels.
    const int chars = static_cast<int>(results::GridWidthTemplate(c).size());
    grid_view_->setColumnWidth(c, chars * metrics.averageCharWidth() + 12);
  }
  // The last column takes the remaining width, so its computed width is only a starting value.
  grid_view_->horizontalHeader()->setStretchLastSection(true);
}

const results::QuestionGrid& FrmGrade::grid() const { return model_->grid(); }

void FrmGrade::HideKeyColumns() {
  for (int c = 0; c < results::kGridColumnCount; ++c) {
    grid_view_->setColumnHidden(c, !results::IsGridColumnShown(c));
  }
}

// The accessible names are set along with the texts, as NewLabel copied only the first text.
// Hidden level labels still get their new text.
void FrmGrade::SetLevelLabels(const QString& level1, const QString& level2, const QString& total,
                              bool levels_visible) {
  lbl_grade1_->setText(level1);
  lbl_grade2_->setText(level2);
  SetTotalLabel(total);
  lbl_grade1_->setVisible(levels_visible);
  lbl_grade2_->setVisible(levels_visible);
  lbl_grade1_->setAccessibleName(level1);
  lbl_grade2_->setAccessibleName(level2);
}

void FrmGrade::SetTotalLabel(const QString& total) {
  lbl_score_->setText(total);
  lbl_score_->setAccessibleName(total);
}

// An absent value hides its label but leaves the old text in it; a present one shows the label
// with the new text.
void FrmGrade::SetSubtotals(std::optional<QString> theory, std::optional<QString> operation) {
  label3_->setVisible(theory.has_value());
  label6_->setVisible(operation.has_value());
  if (theory) label3_->setText(*theory);
  if (operation) label6_->setText(*operation);
  label3_->setAccessibleName(label3_->text());
  label6_->setAccessibleName(label6_->text());
}

void FrmGrade::ShowScoreSummary(float full_total, float earned_total) {
  frame_score_->Show(full_total, earned_total);
}

void FrmGrade::ClearScores() {
  // isVisibleTo asks whether the labels would show if the window did. isVisible would be false
  // while the window is hidden, and clearing the scores would then hide the level labels for good.
  SetLevelLabels(QStringLiteral("一级题分:"), QStringLiteral("二级题分:"), QStringLiteral("总分:"),
                 lbl_grade1_->isVisibleTo(this));
  SetSubtotals(std::nullopt, std::nullopt);
  frame_score_->hide();
}

// These four buttons are shown and enabled together, so none is left visible but dead or hidden
// but active.
void FrmGrade::SetReviewButtons(bool offered) {
  for (QPushButton* b : {cmd_create_answer_, retrun_test_, ss_command1_, cmd_ping_}) {
    b->setVisible(offered);
    b->setEnabled(offered);
  }
}

// Showing the button does not enable it: that happens for each question in ShowQuestionDetail.
// Hiding it disables it at once, and `demo_offered_` keeps a later question from enabling it
// again.
void FrmGrade::SetDemoVisible(bool visible) {
  demo_offered_ = visible;
  cmd_demo_->setVisible(visible);
  if (!visible) cmd_demo_->setEnabled(false);
}

void FrmGrade::SetUploadVisible(bool visible) {
  cmdshow_->setVisible(visible);
  cmdshow_->setEnabled(visible);
}

void FrmGrade::SetStatus(const QString& text) { spl_msg_->setText(text); }

// setChecked does not emit `triggered`, so updating both items here does not call this method
// again.
void FrmGrade::SetClickDisplayMode(bool click) {
  click_display_mode_ = click;
  menu_click_->setChecked(click);
  menu_move_->setChecked(!click);
}

void FrmGrade::SelectFirstQuestion() {
  SetClickDisplayMode(true);
  // Matches list row 0: the hover code counts data rows from 2 and remembers that number less 1.
  last_hover_row_ = 1;
  if (model_->rowCount() > 0) {
    // Keeps the two selection handlers quiet while the selection and the current index are set, so
    // the question is displayed once, by the call at the end.
    const QSignalBlocker block(grid_view_->selectionModel());
    grid_view_->selectRow(0);
    grid_view_->setCurrentIndex(model_->index(0, results::kRunningNo));
  }
  // With an empty list there is no current row, and this call returns without a display.
  ShowTestTi(false);
}

// Gives 0 when no row is current, so listeners have to expect a number that belongs to no
// question.
std::int32_t FrmGrade::QuestionNoOfCurrentRow() const {
  const results::GridRow* row = model_->Row(grid_view_->currentIndex().row());
  return row ? row->question_no : 0;
}

// Empties the panes but does not forget the question number. Displaying the same question again
// afterwards needs ShowTestTi(true), since a plain call sees no change and returns.
void FrmGrade::ClearPanes() {
  rtf_choice_->clear();
  rtf_title_->clear();
}

void FrmGrade::Yield() { YieldExceptUserInput(); }

// Asks for the details of the current row, unless that question is already displayed and `force`
// is not set. Loading large options lets events run, so this can be called again before the first
// display is finished. Such calls are only noted: if rows 7 and then 8 become current while row 5
// is loading, row 5 is finished and then row 8 is shown, with row 7 skipped.
void FrmGrade::ShowTestTi(bool force) {
  if (displaying_) {  // a display is yielding: show the newest row after it
    display_pending_ = true;
    return;
  }
  const results::GridRow* row = model_->Row(grid_view_->currentIndex().row());
  if (row == nullptr) return;
  const std::int32_t n = row->question_no;
  if (n == current_question_no_ && !force) return;
  // Recorded before the signal, so that a listener or a nested call already sees the new question
  // as the current one.
  current_question_no_ = n;
  displaying_ = true;
  emit DetailRequested(*row);
  displaying_ = false;
  if (display_pending_) {
    display_pending_ = false;
    // Reads the current row afresh, and does nothing if the selection has come back to the
    // question just displayed.
    ShowTestTi(false);
  }
}

// Each optional part that is absent leaves its part of the window as it was, so a caller passes
// only what changes. The lower pane has its own case for this, kKeep.
void FrmGrade::ShowQuestionDetail(const results::QuestionDetail& detail) {
  if (detail.title) {
    QTextDocument* doc = rtf_title_->document();
    FillDocument(*doc, *detail.title, TextOptions());
    // The size is forced to 10 points only when the marker replacement reports true; otherwise the
    // title keeps the sizes it was stored with.
    if (ReplaceFirstUserMarker(*doc, examinee_folder_)) SetDocumentPointSize(*doc, 10);
    rtf_title_->setVisible(true);
    rtf_title_->moveCursor(QTextCursor::Start);
  }
  if (detail.lower_caption) {
    lbl_choice_title_->setText(Q(*detail.lower_caption));
    lbl_choice_title_->setAccessibleName(lbl_choice_title_->text());
    rtf_choice_->setAccessibleName(lbl_choice_title_->text());
  }
  if (detail.menu_caption) view_actions_[results::kViewLower]->setText(Q(*detail.menu_caption));
  // A question can enable the button only if demonstrations are offered for this run at all.
  if (detail.demo_enabled) cmd_demo_->setEnabled(*detail.demo_enabled && demo_offered_);
  switch (detail.lower) {
    case results::LowerPane::kKeep:
      break;
    case results::LowerPane::kEmpty:
      rtf_choice_->clear();
      break;
    case results::LowerPane::kPlainText:
      // Plain text goes in literally, whereas the stored form below passes through FillDocument
      // with the code page and resolution of TextOptions.
      rtf_choice_->setPlainText(Q(detail.lower_text));
      SetDocumentPointSize(*rtf_choice_->document(), 10);
      break;
    case results::LowerPane::kStoredText:
      FillDocument(*rtf_choice_->document(), detail.lower_text, TextOptions());
      SetDocumentPointSize(*rtf_choice_->document(), 10);
      break;
    case results::LowerPane::kOptions:
      LoadOptions(detail);
      break;
  }
  // Brings the pane back to its top, also when the text was kept.
  rtf_choice_->moveCursor(QTextCursor::Start);
}

// `unlock` makes the text pane writable and `mask` puts the loading page in front of it. The two
// are independent: small options are built unlocked but without the mask.
void FrmGrade::ShowChoiceMask(bool unlock, bool mask) {
  rtf_choice_->setReadOnly(!unlock);
  choice_stack_->setCurrentWidget(mask ? pic_mask_union_ : static_cast<QWidget*>(rtf_choice_));
}

void FrmGrade::LoadOptions(const results::QuestionDetail& detail) {
  const int count = static_cast<int>(detail.options.size());
  ShowChoiceMask(true, detail.large_options);
  // Six steps are allowed for each option, so four options give a range of 0 to 24.
  pb_union_->setRange(0, 6 * count);
  pb_union_->setValue(0);
  // Lets the loading page be painted before the work starts. Small sets skip this and therefore
  // load without running other events.
  if (detail.large_options) Yield();
  UnionChoices(*rtf_choice_->document(), detail.options, TextOptions(), [this, &detail](int step) {
    pb_union_->setValue(step);
    // Events run at steps 5, 10, 15 and so on, enough to keep the bar moving. Row changes that
    // arrive here are held back by `displaying_` in ShowTestTi when the load was started from
    // there.
    if (detail.large_options && step % 5 == 0) Yield();
  });
  ShowChoiceMask(false, false);
  rtf_choice_->setReadOnly(true);
}

// --- events --------------------------------------------------------------

void FrmGrade::PointerMoved(const QPoint& viewport_pos) {
  // In click mode the pointer has no effect on the list.
  if (click_display_mode_) return;
  const int row = grid_view_->indexAt(viewport_pos).row();
  // The pointer is below the last row or otherwise on no cell, so the last question stays.
  if (row < 0) return;
  const int grid_row = row + 2;  // the grid's data rows begin at its row 2
  grid_view_->selectRow(row);
  // Stops repeated moves within one row. List row 3 is grid row 5 and is remembered as 4, so the
  // next move there finds 5 == 4 + 1 and returns.
  if (grid_row == last_hover_row_ + 1) return;
  last_hover_row_ = grid_row - 1;
  ShowTestTi(false);
}

bool FrmGrade::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == grid_view_->viewport()) {
    if (type == QEvent::MouseMove) {
      PointerMoved(static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (type == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Consuming the press keeps the list from selecting the row under the pointer, so the menu's
      // command applies to the row that was already current.
      if (mouse->button() == Qt::RightButton) {
        mnufile_->popup(mouse->globalPosition().toPoint());
        return true;
      }
    }
    // Everything else on the viewport goes on to the list, including the moves just handled.
    return false;
  }
  // F2 and F5 are caught before the focused widget sees them and passed on as the window's own
  // codes. Any other key gives code 0 and goes through, so scrolling and selecting by keyboard
  // still work.
  if (type == QEvent::KeyPress &&
      (watched == grid_view_ || watched == rtf_title_ || watched == rtf_choice_ ||
       watched == hand_up_ || watched == retrun_test_)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const int code = key == Qt::Key_F2 ? kKeyF2 : key == Qt::Key_F5 ? kKeyF5 : 0;
    if (code != 0) {
      emit FunctionKeyPressed(code);
      return true;
    }
    return false;
  }
  // Only a right press with Ctrl held starts the export; other presses on the total go on to the
  // label.
  if (watched == lbl_score_ && type == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton && (mouse->modifiers() & Qt::ControlModifier)) {
      ExportQuestions();
      return true;
    }
    return false;
  }
  if (type == QEvent::Enter || type == QEvent::Leave) {
    // Watched widgets without a hint give an invalid value and leave the status line alone. For a
    // hinted button, entering shows the hint and leaving clears the line.
    const QVariant hint = watched->property(kHintProperty);
    if (hint.isValid()) SetStatus(type == QEvent::Enter ? hint.toString() : QString());
  } else if (watched == pic_bottom_ && type == QEvent::MouseMove) {
    SetStatus(QString());
  }
  return QMainWindow::eventFilter(watched, event);
}

// The request goes out before the event is accepted, so directly connected listeners run while the
// window is still open. `handed_in_` stops a second request when the window is closed after the
// hand-in.
void FrmGrade::closeEvent(QCloseEvent* event) {
  // Closing the window by any means hands in, exactly like 退出.
  if (!handed_in_) emit HandInRequested();
  event->accept();
}

// Despite the name, it requests the hand-in once the time has passed. Arming it again restarts the
// wait.
void FrmGrade::ArmShowTimer(int ms) { tmr_show_.start(ms); }

// With `hide` false the timeout has no effect, so such a call within the 10 ms also cancels a hide
// that was still pending.
void FrmGrade::ArmTimer1(bool hide) {
  timer1_hides_ = hide;
  timer1_.start();
}

// Collects the texts by really displaying each question: every row is made current, the listener
// fills the panes, and their plain text is read back. This works only if DetailRequested is
// answered before ShowTestTi returns. Afterwards the last question stays selected, and an empty
// list emits an empty export.
void FrmGrade::ExportQuestions() {
  std::vector<results::ExportEntry> entries;
  for (int r = 0; r < model_->rowCount(); ++r) {
    grid_view_->selectRow(r);
    grid_view_->setCurrentIndex(model_->index(r, results::kRunningNo));
    // Does nothing when selecting the row has already displayed it, in which case the panes hold
    // this question.
    ShowTestTi(false);
    entries.push_back({rtf_title_->toPlainText().toStdString(),
                       rtf_choice_->toPlainText().toStdString(),
                       model_->Row(r)->cells[results::kStandardAnswer]});
  }
  emit ExportRequested(entries);
}

}  // namespace pingfen::resultswindow
