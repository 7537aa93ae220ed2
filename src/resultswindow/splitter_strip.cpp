/*
 * Turns a left-button drag into offsets for the owner. A press records the start point and darkens
 * the strip, moves emit Dragged, and the release emits Released; the strip never moves itself.
 */
#include "resultswindow/splitter_strip.h"

#include <QMouseEvent>

namespace pingfen::resultswindow {

SplitterStrip::SplitterStrip(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation) {
  setCursor(orientation == Qt::Vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
  setAutoFillBackground(true);
  setAccessibleName(orientation == Qt::Vertical ? QStringLiteral("试题列表分隔条")
                                                : QStringLiteral("题面分隔条"));
}

void SplitterStrip::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  press_ = event->globalPosition().toPoint();
  QPalette dark = palette();
  dark.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  setPalette(dark);
}

void SplitterStrip::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  // Global coordinates keep the offset right even if the strip is moved under the pointer during
  // the drag.
  const QPoint delta = event->globalPosition().toPoint() - press_;
  emit Dragged(orientation_ == Qt::Vertical ? delta.x() : delta.y());
}

void SplitterStrip::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_) return;
  dragging_ = false;
  // An empty palette drops the dark colour and lets the inherited one return.
  setPalette(QPalette());
  emit Released();
}

}  // namespace pingfen::resultswindow
