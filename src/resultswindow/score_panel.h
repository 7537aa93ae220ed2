// The score panel `FrameScore`: earned score, full score, rate and a red
// bar proportional to the rate, on a rounded blue panel.
#pragma once

#include <QFrame>

class QLabel;

namespace pingfen::resultswindow {

class ScorePanel : public QFrame {
  Q_OBJECT

 public:
  explicit ScorePanel(QWidget* parent);
  // Fills the labels and the bar from the two totals. A full total of 0
  // leaves the rate label and the bar as they were.
  void Show(float full_total, float earned_total);
  // The bar's length in twips when the panel is its design width.
  int bar_length_twips() const { return bar_length_twips_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Round();
  QLabel* earned_;
  QLabel* full_;
  QLabel* rate_;
  QWidget* bar_;
  float rate_value_ = 0.0f;
  int bar_length_twips_ = 0;
};

}  // namespace pingfen::resultswindow
