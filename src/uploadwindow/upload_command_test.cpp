/*
 * Runs the whole command against a stub service, with a real results window and real dialogs.
 * Run() blocks while a dialog is open, so each test first arms WhenModal, which polls for the
 * expected window and answers it. One test follows a passing score into the login form, the other
 * a failing score to its message.
 */
#include "uploadwindow/upload_command.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "upload/testing/soap_stub.h"
#include "upload/testing/upload_fixture.h"
#include "uploadwindow/upload_login_dialog.h"

namespace pingfen::uploadwindow {
namespace {

// Runs `act` on the first modal window of type T once it is up. (Timers
// also fire while a service is awaited, before any window opens.)
template <typename T>
void WhenModal(std::function<void(T*)> act) {
  // A repeating timer, because a single shot could fire during the service call and find no
  // window; it tries again every 10 ms until a window of type T is the active modal one.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
      // Stopped before act runs, so that act happens once even if it lets further events through.
      // deleteLater() is used because the timer is still in the middle of its own signal.
      timer->stop();
      timer->deleteLater();
      act(window);
    }
  });
  timer->start(10);
}

class UploadCommandTest : public upload::testing::UploadFixture {
 protected:
  UploadCommandTest()
      : stub([](const upload::testing::StubRequest&) {
          return upload::testing::StubResult("Checked");
        }) {
    // The address and the visible window must be in place before Run(), which builds the services
    // and is expected to hide the window.
    wsdl_location = stub.WsdlUrl();
    results.show();
  }

  bool Run() {
    upload::UploadServices services = Services();
    return RunUploadCommand(&results, run, services, [this] { ++databases_closed; });
  }

  upload::testing::SoapStub stub;
  QWidget results;
  int databases_closed = 0;
};

TEST_F(UploadCommandTest, APassingRunHidesTheResultsClosesTheDatabasesAndOpensTheLoginForm) {
  run.earned_score_total = 75.0f;
  bool login_seen = false;
  WhenModal<UploadLoginDialog>([&](UploadLoginDialog* form) {
    login_seen = true;
    // Checked while the form is open: hiding and closing must already have happened by then, not
    // just by the time Run() returns.
    EXPECT_FALSE(results.isVisible());
    EXPECT_EQ(databases_closed, 1);
    form->findChild<QPushButton*>(QStringLiteral("cmdback"))->click();
  });
  EXPECT_TRUE(Run());
  // Without this the checks inside the callback could be skipped unnoticed.
  EXPECT_TRUE(login_seen);
}

TEST_F(UploadCommandTest, AFailingRunKeepsTheResultsWindowAsItWas) {
  // 59.5 is refused where the 75 of the test above passes.
  run.earned_score_total = 59.5f;
  QString text;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_FALSE(Run());
  EXPECT_EQ(text, QString::fromUtf8("成绩不及格，不符合上传条件，加油！"));
  // The callback that hides the window and counts the closing must not have run.
  EXPECT_TRUE(results.isVisible());
  EXPECT_EQ(databases_closed, 0);
}

}  // namespace
}  // namespace pingfen::uploadwindow
