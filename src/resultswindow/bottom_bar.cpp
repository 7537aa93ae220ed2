#include "resultswindow/bottom_bar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "resultswindow/function_keys.h"
#include "resultswindow/score_panel.h"
#include "resultswindow/window_widgets.h"

namespace pingfen::resultswindow {
namespace {

// The hint a button shows in the status line while the pointer is on it.
const char* const kHintProperty = "pingfenHint";

}  // namespace

BottomBar::BottomBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PicBottom"));
  setMouseTracking(true);
  auto px = [this](int twips) { return TwipsToWidgetPixels(*this, twips); };
  bar_ = new QGridLayout(this);
  QGridLayout* bar = bar_;
  bar->setContentsMargins(px(60), px(30), px(60), 0);
  bar->setVerticalSpacing(0);
  score_panel_ = new ScorePanel(this);
  // Beside all three lines (labels, buttons, status): the bar keeps its
  // design height while the labels take one line.
  bar->addWidget(score_panel_, 0, 0, 3, 1, Qt::AlignLeft | Qt::AlignTop);

  // The score labels run along one line while their texts fit beside the
  // panel, and go on to the next line where they do not (ArrangeForWidth).
  auto* lines = new QVBoxLayout;
  lines->setSpacing(0);
  for (QBoxLayout*& line : score_lines_) {
    line = new QHBoxLayout;
    line->setSpacing(px(240));  // the score labels must not run together
    line->addStretch();
    lines->addLayout(line);
  }
  level1_ = NewLabel(this, "LblGrade1", QStringLiteral("一级题分:"));
  level2_ = NewLabel(this, "LblGrade2", QStringLiteral("二级题分:"));
  total_ = NewLabel(this, "LblScore", QStringLiteral("总分:"));
  total_->installEventFilter(this);  // Ctrl + right button: the question export
  theory_subtotal_ = NewLabel(this, "Label3", QStringLiteral("理论题："));
  operation_subtotal_ = NewLabel(this, "Label6", QStringLiteral("操作题："));
  theory_subtotal_->hide();
  operation_subtotal_->hide();
  for (QLabel* label : ScoreLabels()) {
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);  // never narrower than its text
    score_lines_[0]->insertWidget(score_lines_[0]->count() - 1, label);
  }
  bar->addLayout(lines, 0, 1);

  auto* buttons = new QHBoxLayout;
  create_answers_ = NewButton(this, "cmdCreateAnswer", QStringLiteral("生成答案"));
  regrade_ = NewButton(this, "cmdPing", QStringLiteral("评分"));
  analysis_ = NewButton(this, "SSCommand1", QStringLiteral("评析"));
  demo_ = NewButton(this, "cmdDemo", QStringLiteral("操作演示"));
  return_ = NewButton(this, "RetrunTest", QStringLiteral("返回(&R)"));
  hand_in_ = NewButton(this, "HandUp", QStringLiteral("退出(&C)"));
  upload_ = NewButton(this, "cmdshow", QStringLiteral("上传成绩"));
  SetUploadVisible(false);  // shown by the run when the score may be uploaded
  SetDemoVisible(false);    // shown by the run when the paper has demonstrations
  const struct {
    QPushButton* button;
    const char* hint;
  } hints[] = {
      {create_answers_, "单击此按钮可以生成答案到考生文件夹下！"},
      {regrade_, "单击此按钮可以再次评分！"},
      {analysis_, "单击此按钮可以查看评析！"},
      {return_, "单击此按钮可以返回考试主界面！"},
      {hand_in_, "单击此按钮可以退出！"},
  };
  for (const auto& h : hints) {
    h.button->setProperty(kHintProperty, QString::fromUtf8(h.hint));
    h.button->setAccessibleDescription(QString::fromUtf8(h.hint));
    h.button->installEventFilter(this);
  }
  for (QPushButton* b : {hand_in_, return_}) {
    connect(FunctionKeyFilter::Install(b), &FunctionKeyFilter::Pressed, this,
            &BottomBar::FunctionKeyPressed);
  }
  for (QPushButton* b : {create_answers_, regrade_, analysis_, demo_, return_, hand_in_, upload_}) {
    buttons->addWidget(b);
  }
  buttons->addStretch();
  bar->addLayout(buttons, 1, 1);
  // The status line's accessible name is its text, so that a screen reader
  // reads (and announces) what it says; the description says what it is.
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("splMsg"));
  status_->setAccessibleDescription(QStringLiteral("状态"));
  // In the visible part of the bar, under the buttons.
  bar->addWidget(status_, 2, 1);
  bar->setColumnStretch(1, 1);

  connect(hand_in_, &QPushButton::clicked, this, &BottomBar::HandInClicked);
  connect(return_, &QPushButton::clicked, this, &BottomBar::ReturnClicked);
  connect(create_answers_, &QPushButton::clicked, this, &BottomBar::CreateAnswersClicked);
  connect(regrade_, &QPushButton::clicked, this, &BottomBar::RegradeClicked);
  connect(upload_, &QPushButton::clicked, this, &BottomBar::UploadClicked);
  connect(demo_, &QPushButton::clicked, this, &BottomBar::DemoClicked);
  connect(analysis_, &QPushButton::clicked, this, &BottomBar::AnalysisClicked);
}

// The texts are set even when the level labels are hidden, so they are current if a later call
// shows them.
void BottomBar::SetLevelLabels(const QString& level1, const QString& level2, const QString& total,
                               bool levels_visible) {
  level1_->setText(level1);
  level2_->setText(level2);
  SetTotalLabel(total);
  level1_->setVisible(levels_visible);
  level2_->setVisible(levels_visible);
  level1_->setAccessibleName(level1);
  level2_->setAccessibleName(level2);
}

void BottomBar::SetTotalLabel(const QString& total) {
  total_->setText(total);
  total_->setAccessibleName(total);
}

// A missing value hides its label and leaves the text alone, which is why the accessible names are
// read back from the labels and not from the arguments. An empty string still counts as a value:
// its label is shown, blank.
void BottomBar::SetSubtotals(std::optional<QString> theory, std::optional<QString> operation) {
  theory_subtotal_->setVisible(theory.has_value());
  operation_subtotal_->setVisible(operation.has_value());
  if (theory) theory_subtotal_->setText(*theory);
  if (operation) operation_subtotal_->setText(*operation);
  theory_subtotal_->setAccessibleName(theory_subtotal_->text());
  operation_subtotal_->setAccessibleName(operation_subtotal_->text());
}

void BottomBar::ShowScoreSummary(float full_total, float earned_total) {
  score_panel_->Show(full_total, earned_total);
}

void BottomBar::ClearScores() {
  // isVisibleTo tells whether the label would show if the bar did. isVisible would be false while
  // the window is hidden, and clearing then would switch the level labels off for good.
  SetLevelLabels(QStringLiteral("一级题分:"), QStringLiteral("二级题分:"), QStringLiteral("总分:"),
                 level1_->isVisibleTo(this));
  SetSubtotals(std::nullopt, std::nullopt);
  score_panel_->hide();
}

// The exit button is not in the list and stays as it was, whether or not a review is offered.
void BottomBar::SetReviewButtons(bool offered) {
  for (QPushButton* b : {create_answers_, return_, analysis_, regrade_}) {
    b->setVisible(offered);
    b->setEnabled(offered);
  }
}

// Showing the button does not enable it; that takes a later EnableDemo(true). Hiding it also
// disables it.
void BottomBar::SetDemoVisible(bool visible) {
  demo_offered_ = visible;
  demo_->setVisible(visible);
  if (!visible) demo_->setEnabled(false);
}

// Asking for true while no demonstration is offered leaves the button disabled, so callers may
// pass the question's state without checking first.
void BottomBar::EnableDemo(bool enabled) { demo_->setEnabled(enabled && demo_offered_); }

void BottomBar::SetUploadVisible(bool visible) {
  upload_->setVisible(visible);
  upload_->setEnabled(visible);
}

void BottomBar::SetStatus(const QString& text) { status_->setText(text); }

std::array<QLabel*, 5> BottomBar::ScoreLabels() const {
  return {level1_, level2_, total_, theory_subtotal_, operation_subtotal_};
}

int BottomBar::ArrangeForWidth(int width) {
  const QMargins margins = bar_->contentsMargins();
  const int spacing = score_lines_[0]->spacing();
  const int room = width - margins.left() - margins.right() - score_panel_->width() -
                   std::max(0, bar_->horizontalSpacing());
  // In their order, each label on the line where the one before it is, or on
  // the next when its whole text would not fit there any more.
  std::array<int, 5> line_of{};
  int line = 0;
  int used = 0;
  const std::array<QLabel*, 5> labels = ScoreLabels();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (!labels[i]->isHidden()) {
      const int needed = labels[i]->sizeHint().width();
      if (used > 0 && used + spacing + needed > room && line + 1 < kScoreLines) {
        ++line;
        used = 0;
      }
      used += (used > 0 ? spacing : 0) + needed;
    }
    line_of[i] = line;
  }
  if (line_of != line_of_label_) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
      QBoxLayout* from = score_lines_[static_cast<std::size_t>(line_of_label_[i])];
      QBoxLayout* to = score_lines_[static_cast<std::size_t>(line_of[i])];
      from->removeWidget(labels[i]);
      to->insertWidget(to->count() - 1, labels[i]);  // before the line's stretch
    }
    line_of_label_ = line_of;
  }
  return bar_->minimumSize().height();
}

bool BottomBar::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == total_ && type == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton && (mouse->modifiers() & Qt::ControlModifier)) {
      emit ExportRequested();
      // Returning true ends the event here, so the label does not see the press that asked for the
      // export.
      return true;
    }
    // Other presses go on to the label unchanged.
    return false;
  }
  if (type == QEvent::Enter || type == QEvent::Leave) {
    // The total is watched too but carries no hint property; its invalid value keeps the status
    // line untouched when the pointer crosses it.
    const QVariant hint = watched->property(kHintProperty);
    if (hint.isValid()) SetStatus(type == QEvent::Enter ? hint.toString() : QString());
  }
  return QWidget::eventFilter(watched, event);
}

// Clears whatever the status line holds, including a text set from outside through SetStatus, as
// soon as the pointer moves over bare bar.
void BottomBar::mouseMoveEvent(QMouseEvent* event) {
  SetStatus(QString());  // off the buttons: no hint
  QWidget::mouseMoveEvent(event);
}

}  // namespace pingfen::resultswindow
