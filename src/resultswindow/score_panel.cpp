/*
 * Shows the earned and full totals of a graded exam as labels, with a bar for the rate. The
 * constructor places everything at fixed twip positions and leaves the panel hidden; Show fills it
 * from a score summary and makes it visible. Round clips the panel to its rounded outline, both
 * after Show and on each resize.
 */
#include "resultswindow/score_panel.h"

#include <QLabel>
#include <QPainterPath>
#include <QRegion>
#include <QResizeEvent>

#include "results/score_summary.h"
#include "results/window_layout.h"
#include "resultswindow/window_widgets.h"

namespace pingfen::resultswindow {
namespace {

constexpr int kPanelWidthTwips = 3960;
constexpr int kPanelHeightTwips = 900;

QLabel* PanelLabel(QWidget* parent, const char* name, const QColor& colour, bool bold) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromUtf8(name));
  QFont font = SimSunFont(9);
  font.setBold(bold);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

}  // namespace

ScorePanel::ScorePanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("FrameScore"));
  setAccessibleName(QStringLiteral("成绩"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  // The value in the trailing comment is in blue-green-red order: D6 is blue, 82 green and 5A red,
  // so the bytes are reversed for QColor.
  palette.setColor(QPalette::Window, QColor(0x5A, 0x82, 0xD6));  // &HD6825A
  setPalette(palette);
  const double dpi = logicalDpiX();
  setFixedSize(results::TwipsToPixels(kPanelWidthTwips, dpi),
               results::TwipsToPixels(kPanelHeightTwips, dpi));
  // Positions are given in twips, 1440 to the inch. At 96 dpi one pixel is 15 twips, so px(105) is
  // 7 and the panel measures 264 by 60 pixels.
  auto px = [dpi](int twips) { return results::TwipsToPixels(twips, dpi); };
  earned_ = PanelLabel(this, "LblDisplayScore0", Qt::white, true);
  earned_->move(px(105), px(60));
  full_ = PanelLabel(this, "LblDisplayScore1", QColor(0xFF, 0xFF, 0x00), false);
  full_->move(px(1875), px(90));
  rate_ = PanelLabel(this, "LblDisplayScore2", Qt::white, false);
  rate_->move(px(105), px(315));
  bar_ = new QWidget(this);
  bar_->setObjectName(QStringLiteral("ImgCompeleted"));
  bar_->setAccessibleName(QStringLiteral("得分率条"));
  bar_->setAutoFillBackground(true);
  QPalette red = bar_->palette();
  red.setColor(QPalette::Window, QColor(0xE0, 0x20, 0x20));
  bar_->setPalette(red);
  // The bar starts with no width but its final height; Show changes only the width and passes the
  // current height back.
  bar_->setGeometry(px(105), px(525), 0, px(210));
  bar_->hide();
  hide();
}

void ScorePanel::Show(float full_total, float earned_total) {
  setVisible(true);
  const results::ScoreSummary summary = results::SummarizeScores(full_total, earned_total);
  earned_->setText(QString::fromStdString(summary.earned_label));
  earned_->adjustSize();
  full_->setText(QString::fromStdString(summary.full_label));
  full_->adjustSize();
  if (summary.rate) {
    if (summary.rate_label) {
      rate_->setText(QString::fromStdString(*summary.rate_label));
      rate_->adjustSize();
    }
    rate_value_ = *summary.rate;
    bar_length_twips_ = results::ScoreBarLength(kPanelWidthTwips, rate_value_);
    const double dpi = logicalDpiX();
    bar_->resize(results::TwipsToPixels(bar_length_twips_, dpi), bar_->height());
    // A rate whose bar has no length hides the bar, which also clears one left by an earlier Show.
    bar_->setVisible(bar_length_twips_ > 0);
  }
  // Screen readers take the accessible name, so it has to follow the text on each Show.
  for (QLabel* label : {earned_, full_, rate_}) label->setAccessibleName(label->text());
  Round();
}

void ScorePanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  Round();
}

void ScorePanel::Round() {
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 6, 6);
  // A mask does not scale with the widget, so it is rebuilt from the current rectangle whenever
  // the size changes.
  setMask(QRegion(path.toFillPolygon().toPolygon()));
}

}  // namespace pingfen::resultswindow
