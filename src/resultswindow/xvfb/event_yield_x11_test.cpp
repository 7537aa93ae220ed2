// On a real X display (run under xvfb-run): a close request that a window
// manager sends while the window works and yields without taking input is
// handled once the work ends, without waiting for another X event.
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

#include "windowtext/event_yield.h"
#include "x11_close_request.h"

namespace pingfen::resultswindow {
namespace {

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

}  // namespace
}  // namespace pingfen::resultswindow
