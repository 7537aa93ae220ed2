// The results window of a manual run, started from the start form's choice:
// every path built from the chosen examinee folder lies inside it, and the
// window shows what a manual run shows.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <deque>

#include "manualstart/manual_start.h"
#include "results/testing/results_fixture.h"
#include "resultswindow/convention_window.h"
#include "resultswindow/window_run.h"

namespace pingfen::resultswindow {
namespace {

// The operator's one choice; every question answered Yes.
class OneChoice : public manualstart::ManualStartView {
 public:
  explicit OneChoice(manualstart::StartChoice choice) : choice_(std::move(choice)) {}
  std::optional<manualstart::StartChoice> ShowStartForm(session::Session&, bool) override {
    if (shown_++ > 0) return std::nullopt;
    return choice_;
  }
  bool Confirm(const std::string&, const std::string&) override { return true; }
  void ShowMessage(const std::string& title, const std::string& text) override {
    messages.push_back(title + "|" + text);
  }
  std::vector<std::string> messages;

 private:
  manualstart::StartChoice choice_;
  int shown_ = 0;
};

class ManualRunWindowTest : public ::testing::Test {
 protected:
  ManualRunWindowTest() {
    paper.AddType(26, "填空题");
    paper.AddQuestion({.number = 1,
                       .type = 26,
                       .full_score = "2",
                       .convention = "甲",
                       .answer = "甲",
                       .score = "2",
                       .record_no = 11});
    paper.AddTitle(1, 26, "第1题 在%user%中");
    paper.grading_db().Execute("update tbl_AnalysisPaper set O_Aimcont = ?",
                               {db::Value::Blob{'P', 'K', 3, 4}});
    paper.platform().AddWindow("KRScore", 4242);
    session::Session& session = paper.session();
    session.context.manual_mode = true;
    // As the start form leaves the folders: no trailing separators.
    examinee_ = paper.platform().Root() + "/exam";
    grading_ = session.context.grading_folder;
  }

  // Runs one examinee from the start form to the hand-in; `inspect` sees
  // the filled window.
  void RunOneExaminee(const std::function<void(WindowRun&)>& inspect) {
    OneChoice view({"1001", examinee_, grading_ + "/", false, false});
    const int status =
        manualstart::RunManualStart(paper.session(), view, [&](session::Session& session) {
          WindowRunServices services;
          services.run_grading = [](session::Session& s) {
            s.context.score_line = "2.|0.|2.";
            runcontrol::GradingRunResult result;
            result.level1 = 2.0f;
            result.total = 2.0f;
            return result;
          };
          services.inform = [](const QString&, const QString&) {};
          services.finished = [](int, bool) {};
          WindowRun run(session, std::move(services));
          run.Start();
          inspect(run);
          run.window().findChild<QPushButton*>("HandUp")->click();  // 退出: the hand-in
        });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(view.messages.empty()) << view.messages.front();
  }

  results::testing::ResultsFixture paper;
  std::string examinee_, grading_;
};

TEST_F(ManualRunWindowTest, EveryPathFromTheChosenFolderLiesInsideIt) {
  const std::string inside = examinee_ + "/";
  QString caption, title_text;
  RunOneExaminee([&](WindowRun& run) {
    ResultsWindow& window = run.window();
    caption = window.windowTitle();
    ConventionWindow& conventions = OpenConventionWindow(paper.session(), window, {});
    title_text = conventions.findChild<QTextEdit*>("rtfFace")->toPlainText();
    EXPECT_TRUE(paper.platform().FileExists(inside + "krxydoc.zip"));
    conventions.close();
  });
  EXPECT_EQ(caption, QString::fromStdString("考生:1001  考生文件夹:" + inside));
  EXPECT_EQ(title_text, QString::fromStdString("第1题 在" + inside + "中"));
  // The run log (the list query) went into the folder; nothing beside it.
  EXPECT_NE(paper.platform().ReadFile(inside + "KRScore.log").value_or("").find("1113,"),
            std::string::npos);
  for (const char* beside : {"KRScore.log", "krxydoc.zip", "pinglog.log"}) {
    EXPECT_FALSE(paper.platform().FileExists(examinee_ + beside)) << beside;
  }
}

TEST_F(ManualRunWindowTest, LevelScoresStayHidden) {
  bool level1_visible = true, level2_visible = true, total_visible = false;
  RunOneExaminee([&](WindowRun& run) {
    level1_visible = run.window().findChild<QLabel*>("LblGrade1")->isVisible();
    level2_visible = run.window().findChild<QLabel*>("LblGrade2")->isVisible();
    total_visible = run.window().findChild<QLabel*>("LblScore")->isVisible();
  });
  EXPECT_FALSE(level1_visible);
  EXPECT_FALSE(level2_visible);
  EXPECT_TRUE(total_visible);
}

}  // namespace
}  // namespace pingfen::resultswindow
