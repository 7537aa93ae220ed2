// On a real X display (run under xvfb-run), on the event dispatcher of the
// window programs: a close request that a window manager sends while the
// window works and yields without taking input, or while any other loop runs
// that excludes input, is handled once that ends, without waiting for another
// X event.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "qt_test_main.h"
#include "windowtext/event_dispatcher.h"
#include "windowtext/event_yield.h"
#include "x11_close_request.h"

namespace pingfen::resultswindow {
namespace {

// The event dispatcher pingfen-window runs on.
const qt_testing::BeforeApplication kDispatcher([] { windowtext::PreferUnixEventDispatcher(); });

class ClosableWindow : public QWidget {
 public:
  bool closed = false;

 protected:
  void closeEvent(QCloseEvent* event) override {
    closed = true;
    event->accept();
  }
};

// Work in short steps, yielding between them, long enough for the request
// to arrive during it.
void WorkWhileYielding(const std::function<void()>& yield) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 400) {
    yield();
    QThread::msleep(10);
  }
}

// The idle event loop, until the window closed or the time is up.
bool ClosesWithin(const ClosableWindow& window, int ms) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (window.closed) loop.quit();
  });
  poll.start(20);
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  return window.closed;
}

TEST(EventYieldX11Test, CloseRequestDuringYieldsIsHandledWhenTheWorkEnds) {
  ASSERT_EQ(QApplication::platformName(), "xcb") << "CTest runs this with QT_QPA_PLATFORM=xcb";
  ClosableWindow window;
  window.setWindowTitle(QStringLiteral("考生:1001  考生文件夹:/tmp/1001/"));
  window.resize(320, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  ASSERT_TRUE(resultswindow::testing::SendWindowManagerCloseRequest(window.winId()));
  WorkWhileYielding(windowtext::YieldExceptUserInput);
  EXPECT_FALSE(window.closed) << "input was taken during the work";
  // Nothing else happens on the display: only the request can end the wait.
  EXPECT_TRUE(ClosesWithin(window, 3000)) << "the close request was left unhandled";
}

// The return to the manual start form: the form waits for its close box
// while something else runs a loop that excludes input and ends without
// waking the event loop, as Qt's own blocking calls do (a D-Bus call of the
// accessibility bridge or an input method). The request read during that
// loop must still close the form at once.
TEST(EventYieldX11Test, CloseRequestSetAsideByAnotherLoopIsHandledAfterIt) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ClosableWindow form;
    form.setWindowTitle(QStringLiteral("系统评分模块"));
    form.resize(320, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    bool sent = false;
    QTimer::singleShot(0, &form, [&] {
      sent = resultswindow::testing::SendWindowManagerCloseRequest(form.winId());
      WorkWhileYielding(
          [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    });
    EXPECT_TRUE(ClosesWithin(form, 3000)) << "the close request was left unhandled";
    EXPECT_TRUE(sent);
  }
}

}  // namespace
}  // namespace pingfen::resultswindow
