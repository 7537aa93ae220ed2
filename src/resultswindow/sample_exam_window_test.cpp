// The sample exam graded in this process by pingfen-window's window run
// (offscreen), with the review tools off (field 9 = 0): whatever presses the
// hidden commands, the score handed in stays that of the examinee's work.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/linux_platform.h"
#include "platform/testing/test_support.h"
#include "resultswindow/window_hooks.h"
#include "resultswindow/window_run.h"
#include "runcontrol/run_main.h"
#include "runtime/settings.h"
#include "session/session.h"

namespace pingfen::resultswindow {
namespace {

// What the sample exam scores when the examinee's answers stand as they are
// (generated answers would make it 交卷|28.|14.|42.).
constexpr const char* kSampleHandIn = "交卷|21.|16.5|37.5";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Presses every hidden command of the shown window in every way a program of
// the desktop could, then hands in.
class PressHiddenCommands : public WindowHooks {
 public:
  using WindowHooks::WindowHooks;
  int pressed = 0;

 protected:
  void WindowShown(session::Session&, WindowRun& run) override {
    // A command that did act would wait in a message box: close it, so that
    // the test fails on the hand-in rather than hanging.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
      if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    closer.start(50);
    for (const char* name :
         {"cmdCreateAnswer", "cmdPing", "SSCommand1", "RetrunTest", "cmdDemo", "cmdshow"}) {
      auto* button = run.window().findChild<QPushButton*>(QString::fromUtf8(name));
      if (button == nullptr || !button->isHidden()) continue;
      ++pressed;
      button->click();
      button->animateClick();
      if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button)) {
        if (face->actionInterface()) {
          face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
      }
    }
    QTest::qWait(200);  // animated clicks land
    run.CreateAnswers(false);
    run.Regrade();
    run.ShowAnalysis(1);
    run.PlayDemo(1);
    run.Upload();
    run.ReturnToExam();
    run.HandIn();
  }
};

TEST(SampleExamWindow, HiddenCommandsLeaveTheHandInAsGraded) {
  const char* bin = std::getenv("PINGFEN_TEST_BIN");
  if (bin == nullptr) GTEST_SKIP() << "PINGFEN_TEST_BIN is not set (run through ctest)";
  platform::testing::ScopedTempFolder root;
  platform::testing::ScopedEnv home("HOME", root.path());
  platform::testing::ScopedEnv config("XDG_CONFIG_HOME", root.Sub("config"));
  platform::testing::ScopedEnv data("XDG_DATA_HOME", root.Sub("data"));
  platform::testing::ScopedEnv windows("PINGFEN_WINDOWS", root.Sub("windows"));

  platform::LinuxPlatform tools;
  const std::string exam = root.Sub("exam");
  platform::ProcessHandle maker = tools.StartProcess(
      std::string(bin) + "/tools/sample-exam/pingfen-sample-exam", {exam, "--build", bin}, true);
  ASSERT_TRUE(maker);
  const platform::WaitOutcome made = tools.WaitProcess(maker, std::chrono::seconds(60));
  ASSERT_EQ(made.result, platform::WaitResult::kExited);
  ASSERT_EQ(made.exit_code, 0);

  platform::LinuxPlatformOptions options;
  options.program_path = exam + "/program/pingfen";
  options.windows_folder = root.Sub("windows");
  platform::LinuxPlatform platform(options);
  const runtime::Settings settings = runtime::Settings::Load(platform);
  session::Session session(platform, settings);
  QGuiApplication::clipboard()->setText("the user's own text");
  PressHiddenCommands hooks;
  // Window run, review tools off, re-grading by F5 off.
  const std::string command_line =
      "1," + exam + "/examinee/," + exam + "/grading,2026121500001,0,1,1,0,0,0,0,,0,0,0";
  EXPECT_EQ(runcontrol::RunMain(session, command_line, hooks), 0);
  EXPECT_EQ(hooks.pressed, 6);
  EXPECT_EQ(ReadFile(root.Sub("windows/clipboard")), kSampleHandIn);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), kSampleHandIn);
}

}  // namespace
}  // namespace pingfen::resultswindow
