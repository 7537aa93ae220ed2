#include "windowtext/event_yield.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

namespace pingfen::windowtext {

void YieldExceptUserInput() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // Qt's X11 layer keeps the input it read during the call above (a window
  // manager's close request among it) in a queue of its own, and its GLib
  // event source looks at that queue only after a wake-up. Without one, a
  // close request that came during long work waits, unhandled, until some
  // other X event arrives: the close box seems dead. The wake-up makes the
  // next pass of the event loop hand that input over.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    dispatcher->wakeUp();
  }
}

}  // namespace pingfen::windowtext
