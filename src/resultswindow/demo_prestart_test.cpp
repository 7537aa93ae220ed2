// The waiting demonstration player of the results window: started only for a
// window run with demonstrations on, after the window shows, and gone when
// the window closes.
#include "resultswindow/demo_prestart.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "results/testing/results_fixture.h"
#include "resultswindow/window_hooks.h"
#include "runcontrol/exam_parameters.h"
#include "session/session.h"
#include "textnum/error.h"

namespace pingfen::resultswindow {
namespace {

constexpr const char* kPlayer = "pingfen-demo-player";

class DemoPrestartTest : public ::testing::Test {
 protected:
  DemoPrestartTest() {
    paper.AddType(5, "Word操作");
    paper.AddQuestion({.number = 1, .type = 5, .full_score = "10", .score = "4", .record_no = 17});
    paper.AddTitle(1, 5, "第一题");
    paper.platform().AddWindow("KRScore", 4242);
    // A started player runs until it is ended.
    paper.platform().SetProcessScript(
        [](const std::string& program, const std::vector<std::string>&) {
          platform::testing::FakeProcessScript script;
          script.hangs = program.find(kPlayer) != std::string::npos;
          return script;
        });
  }

  void LoadParas(const std::string& demo) {
    const std::string path = paper.platform().Root() + "/RunTorvex.xml";
    ASSERT_TRUE(
        paper.platform().WriteFile(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?><Paras><Demo>" +
                                             demo + "</Demo><GradeDesc>1A</GradeDesc></Paras>"));
    hooks.paras.xml_file = path;
    const platform::Status read = hooks.paras.Load(paper.platform(), paper.session().log);
    ASSERT_TRUE(read) << read.ToString();
  }

  // The player starts among every process the run started.
  std::vector<platform::testing::FakeProcessStart> PlayerStarts() {
    std::vector<platform::testing::FakeProcessStart> out;
    for (const platform::testing::FakeProcessStart& start : paper.platform().Starts())
      if (start.program.find(kPlayer) != std::string::npos) out.push_back(start);
    return out;
  }

  // A window run: `while_open` runs once the window has been open a while,
  // then the window is closed (which hands in).
  void RunWindow(const std::function<void()>& while_open) {
    paper.session().context.show_results = true;
    QTimer::singleShot(1500, [&] {
      while_open();
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible()) widget->close();
    });
    hooks.RunGrading(paper.session());
  }

  results::testing::ResultsFixture paper;
  WindowHooks hooks;
};

TEST_F(DemoPrestartTest, AWindowRunWithDemonstrationsHasAPlayerWaitingUntilTheWindowCloses) {
  LoadParas("1");
  std::vector<platform::testing::FakeProcessStart> while_open;
  bool running_while_open = false;
  RunWindow([&] {
    while_open = PlayerStarts();
    if (!while_open.empty())
      running_while_open = paper.platform().ProcessRunning(while_open[0].pid);
  });
  ASSERT_EQ(while_open.size(), 1u);
  EXPECT_EQ(while_open[0].args, std::vector<std::string>{"--standby"});
  EXPECT_TRUE(running_while_open);
  // The window closed: the player it never needed is ended, its channel shut.
  EXPECT_FALSE(paper.platform().ProcessRunning(while_open[0].pid));
  EXPECT_TRUE(paper.platform().ProcessInputClosed(while_open[0].pid));
  EXPECT_EQ(PlayerStarts().size(), 1u);
}

TEST_F(DemoPrestartTest, AWindowRunWithoutDemonstrationsStartsNoPlayer) {
  LoadParas("0");
  RunWindow([] {});
  EXPECT_TRUE(PlayerStarts().empty());
}

TEST_F(DemoPrestartTest, ASilentRunStartsNoPlayer) {
  LoadParas("1");
  paper.session().context.show_results = false;
  try {
    hooks.RunGrading(paper.session());  // hands in and ends the process
  } catch (const textnum::ProcessEnd&) {
  }
  EXPECT_FALSE(paper.platform().Messages().empty()) << "the run handed in";
  EXPECT_TRUE(PlayerStarts().empty());
}

TEST_F(DemoPrestartTest, AWindowClosedBeforeTheMomentPassedStartsNoPlayer) {
  platform::testing::FakePlatform& platform = paper.platform();
  media::DemoSystem system;
  system.player_program = platform.Root() + "/" + kPlayer;
  struct : media::DemoMessageSink {
    void ShowMessage(media::MessageIcon, std::string_view, std::string_view) override {}
  } sink;
  QWidget window;
  window.show();
  {
    DemoPrestart prestart(platform, system, sink, true);
    ASSERT_TRUE(system.run_player) << "demonstrations play through the waiting player";
    prestart.StartAfterShown(window);
    window.hide();
    QTest::qWait(600);
  }
  QTest::qWait(100);
  EXPECT_TRUE(PlayerStarts().empty());
}

}  // namespace
}  // namespace pingfen::resultswindow
