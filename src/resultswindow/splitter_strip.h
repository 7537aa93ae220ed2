// A splitter strip of the results window: a thin bar the user drags with
// the left button. It reports the proposed position; the window takes it
// only inside the layout's limits and applies it on release.
#pragma once

#include <QWidget>

namespace pingfen::resultswindow {

class SplitterStrip : public QWidget {
  Q_OBJECT

 public:
  SplitterStrip(Qt::Orientation orientation, QWidget* parent);
  bool dragging() const { return dragging_; }

 signals:
  // Pointer offset from the press, in pixels along the strip's axis.
  void Dragged(int offset);
  void Released();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Qt::Orientation orientation_;
  bool dragging_ = false;
  QPoint press_;
};

}  // namespace pingfen::resultswindow
