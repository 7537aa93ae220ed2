/*
 * Each event is reduced to a key number: a non-zero one is emitted and the event consumed, while 0
 * hands it to the default handling.
 */
#include "resultswindow/function_keys.h"

#include <QKeyEvent>

namespace pingfen::resultswindow {

int FunctionKeyOf(const QEvent& event) {
  if (event.type() != QEvent::KeyPress) return 0;
  const int key = static_cast<const QKeyEvent&>(event).key();
  return key == Qt::Key_F2 ? kKeyF2 : key == Qt::Key_F5 ? kKeyF5 : 0;
}

FunctionKeyFilter* FunctionKeyFilter::Install(QObject* watched) {
  // The watched object becomes the parent, so the filter is deleted along with it.
  auto* filter = new FunctionKeyFilter(watched);
  watched->installEventFilter(filter);
  return filter;
}

bool FunctionKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (const int key = FunctionKeyOf(*event)) {
    emit Pressed(key);
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace pingfen::resultswindow
