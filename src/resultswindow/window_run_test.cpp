/*
 * Drives a WindowRun from grading to its end and checks what reaches the widgets, the fake exam
 * shell, the log, the clipboard and the `finished` callback. The fixture supplies a two-question
 * paper and services whose callbacks count calls or return a canned grading result, so most tests
 * run without real graders; the damaged-database test runs the real RunGrading. Session, database
 * and recorded messages belong to the fixture and outlive a single run. A test that loops over
 * several runs therefore has to reopen the grading database that the previous hand-in or return
 * closed, and has to allow for messages already recorded.
 */
#include "resultswindow/window_run.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "results/testing/results_fixture.h"
#include "runcontrol/exam_parameters.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::resultswindow {
namespace {

class WindowRunTest : public ::testing::Test {
 protected:
  // The paper has one theory question worth 2 points with 2 earned, and one operation question
  // worth 10 with 4 earned. The sums 12 and 6 that the window is checked against come from these
  // rows. The registered KRScore window is the one whose messages ShellMessages() picks out, and
  // show_results is set before any run starts.
  WindowRunTest() {
    paper.AddType(1, "单项选择题");
    paper.AddType(5, "Word操作");
    paper.AddQuestion({.number = 1,
                       .type = 1,
                       .full_score = "2",
                       .convention = "1",
                       .answer = "1",
                       .score = "2"});
    paper.AddQuestion({.number = 2, .type = 5, .full_score = "10", .score = "4"});
    paper.AddTitle(1, 1, "第一题");
    paper.AddTitle(2, 5, "第二题");
    paper.platform().AddWindow("KRScore", 4242);
    paper.session().context.show_results = true;
  }

  // Builds services that report back into the fixture's counters and lists. Tests adjust the
  // returned copy before moving it into a run. Members left alone keep their defaults: is_demo and
  // upload_offered stay false, and the demo, upload and convention callbacks stay empty.
  WindowRunServices Services() {
    WindowRunServices services;
    services.run_grading = [this](session::Session& session) {
      ++gradings;
      // The hook runs inside the grading call, while the run counts as running. It is empty by
      // default, so a test can set it after Start() and affect only the re-grade.
      if (during_grading) during_grading();
      // Grading leaves the score line in the session, and the hand-in text later repeats it after
      // its prefix. The result returned below feeds the three score labels instead.
      session.context.score_line = "30.|25.5|55.5";
      runcontrol::GradingRunResult result;
      result.level1 = 30.0f;
      result.level2 = 25.5f;
      result.total = 55.5f;
      return result;
    };
    services.generate_answers = [this](session::Session&, answers::MessageSink&) { ++generations; };
    services.inform = [this](const QString&, const QString& text) { informed.push_back(text); };
    services.finished = [this](int code, bool back) { finished.push_back({code, back}); };
    return services;
  }

  // Messages that reached the exam shell, with the clipboard at that time.
  std::vector<std::pair<int, std::string>> ShellMessages() {
    std::vector<std::pair<int, std::string>> out;
    for (const platform::testing::FakeWindowMessage& m : paper.platform().Messages()) {
      if (m.title == "KRScore") out.push_back({m.msg, m.clipboard.value_or("")});
    }
    return out;
  }

  // Looks a widget up by object name among the window's descendants; the result is null when no
  // widget of type T has that name.
  template <typename T>
  T* Find(WindowRun& run, const char* name) {
    return run.window().findChild<T*>(QString::fromUtf8(name));
  }

  // Runs are locals of the tests and hold the session by reference, so they are destroyed before
  // this fixture, which owns it.
  results::testing::ResultsFixture paper;
  int gradings = 0;
  int generations = 0;
  std::function<void()> during_grading;
  std::vector<QString> informed;
  std::vector<std::pair<int, bool>> finished;
};

using HandIn = std::pair<int, std::string>;
// Message number and clipboard text of a hand-in: the prefix, a '|', then the score line that the
// canned grading stored.
const HandIn kHandIn{2025, "交卷|30.|25.5|55.5"};

TEST_F(WindowRunTest, FillsTheWindowFromTheRun) {
  WindowRun run(paper.session(), Services());
  run.Start();
  ResultsWindow& window = run.window();
  EXPECT_TRUE(window.isVisible());
  // The three labels show the grading result, 30 + 25.5 = 55.5, while the next two show sums over
  // the paper's rows: 2 for the theory question and 4 for the operation question. The canned
  // values differ from the row sums, so a mix-up of the two sources would show.
  EXPECT_EQ(Find<QLabel>(run, "LblGrade1")->text(), "一级题分:30");
  EXPECT_EQ(Find<QLabel>(run, "LblGrade2")->text(), "二级题分:25.5");
  EXPECT_EQ(Find<QLabel>(run, "LblScore")->text(), "总分:55.5");
  EXPECT_EQ(Find<QLabel>(run, "Label3")->text(), "理论题：2");
  EXPECT_EQ(Find<QLabel>(run, "Label6")->text(), "操作题：4");
  EXPECT_EQ(window.findChild<QTableView*>("FlexGridQuestions")->model()->rowCount(), 2);
  EXPECT_FLOAT_EQ(paper.session().full_score_total, 12.0f);
  EXPECT_FLOAT_EQ(paper.session().earned_score_total, 6.0f);
  EXPECT_EQ(window.CurrentQuestionNo(), 1);
  EXPECT_EQ(window.findChild<QTextEdit*>("RtfTitle")->toPlainText(), "第一题");
  EXPECT_TRUE(window.windowTitle().startsWith("考生:2024001  考生文件夹:"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&window)->text(QAccessible::Name),
            window.windowTitle());
  // Filling and showing the window sends nothing; the shell hears from the run only when it is
  // handed in or returned.
  EXPECT_TRUE(ShellMessages().empty());
}

// Qt's model checks follow the grid's model from before the first fill
// through a re-grade that fills it again and a selection; Fatal: the first
// fault in the model's answers or signals ends the program.
TEST_F(WindowRunTest, GridModelPassesQtsModelChecksThroughFillRegradeAndSelection) {
  WindowRun run(paper.session(), Services());
  auto* grid = Find<QTableView>(run, "FlexGridQuestions");
  ASSERT_NE(grid, nullptr);
  // The tester is attached before Start(), while the window already exists but is not yet filled,
  // so the first fill is observed too.
  QAbstractItemModelTester tester(grid->model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  run.Start();
  ASSERT_EQ(grid->model()->rowCount(), 2);

  // Question 3 is of type 1, so after the re-grade the rows hold questions 1, 3, 2 and row 1 is
  // the new question.
  paper.AddQuestion({.number = 3, .type = 1, .full_score = "2", .convention = "4", .answer = "4"});
  paper.AddTitle(3, 1, "第三题");
  run.Regrade();
  ASSERT_EQ(gradings, 2);
  ASSERT_EQ(grid->model()->rowCount(), 3);

  grid->selectRow(1);  // the grid lists the paper by type: question 3 follows question 1
  EXPECT_EQ(run.window().CurrentQuestionNo(), 3);
  EXPECT_EQ(run.window().findChild<QTextEdit*>("RtfTitle")->toPlainText(), "第三题");

  // The last row current, then a re-grade over a paper without it.
  grid->selectRow(2);
  // With question 3 gone from both tables, the refilled grid has rows 0 and 1 only, so the
  // selected row index 2 no longer exists. The refill has to cope with a current row past the new
  // end.
  paper.grading_db().Execute("delete from tbl_AnalysisPaper where I_QuestionNo = 3");
  paper.grading_db().Execute("delete from tbl_Account where I_QuestionNo = 3");
  run.Regrade();
  EXPECT_EQ(grid->model()->rowCount(), 2);
}

TEST_F(WindowRunTest, ClosingTheWindowHandsInExactlyLikeTheButton) {
  // Both ways out share one session, so the recorded messages add up: one per round, two after the
  // loop.
  for (bool by_button : {true, false}) {
    WindowRun run(paper.session(), Services());
    run.Start();
    if (by_button) {
      Find<QPushButton>(run, "HandUp")->click();
    } else {
      run.window().close();
    }
    EXPECT_EQ(ShellMessages().back(), kHandIn) << by_button;
    EXPECT_EQ(run.exit_code(), 0);
    EXPECT_FALSE(run.window().isVisible());
    EXPECT_FALSE(paper.session().grading_db);  // closed by the hand-in
    // The hand-in emptied the session's database handle, and the next round's run needs an open
    // one.
    paper.session().grading_db = db::Database::Open(paper.GradingFile("analysis.mdb"));
  }
  EXPECT_EQ(ShellMessages().size(), 2u);
}

TEST_F(WindowRunTest, ScoreTimerHandsInByItselfAndHidesTheReviewButtons) {
  paper.session().context.show_score_seconds = 90;
  WindowRun run(paper.session(), Services());
  run.Start();
  // Start() writes the shortened time back into the session: 90 seconds become 60, and the timer
  // interval is 60 x 1000 ms.
  EXPECT_EQ(paper.session().context.show_score_seconds, 60);
  EXPECT_TRUE(Find<QTimer>(run, "tmrShow")->isActive());
  EXPECT_EQ(Find<QTimer>(run, "tmrShow")->interval(), 60000);
  for (const char* name : {"cmdCreateAnswer", "cmdPing", "SSCommand1", "RetrunTest"}) {
    EXPECT_TRUE(Find<QPushButton>(run, name)->isHidden()) << name;
  }
  // Restarting the timer with 1 ms spares the test the full minute; qWait then runs the event loop
  // so that the timeout is delivered.
  Find<QTimer>(run, "tmrShow")->start(1);
  QTest::qWait(50);
  ASSERT_EQ(ShellMessages().size(), 1u);
  EXPECT_EQ(ShellMessages()[0], kHandIn);
}

TEST_F(WindowRunTest, ReturnSendsReturnText) {
  WindowRun run(paper.session(), Services());
  run.Start();
  Find<QPushButton>(run, "RetrunTest")->click();
  EXPECT_EQ(ShellMessages(), (std::vector<HandIn>{{2026, "返回"}}));
  EXPECT_EQ(run.exit_code(), 0);
  run.window().close();  // the run is over: no hand-in after the return
  EXPECT_EQ(ShellMessages().size(), 1u);
}

TEST_F(WindowRunTest, OnlyTheHandInAndTheReturnWriteTheDesktopClipboard) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Hand-in comes first and return second, the order the expected messages after the loop rely on.
  for (bool hand_in : {true, false}) {
    clipboard->setText("the user's own text");
    WindowRun run(paper.session(), Services());
    run.Start();
    // Everything up to the clipboard check is work that must leave the user's text alone:
    // selection, answer generation, re-grade and export.
    Find<QTableView>(run, "FlexGridQuestions")->selectRow(1);
    Find<QTableView>(run, "FlexGridQuestions")->selectRow(0);
    run.CreateAnswers(false);
    run.Regrade();
    run.window().ExportQuestions();
    EXPECT_EQ(clipboard->text().toStdString(), "the user's own text");
    if (hand_in) {
      Find<QPushButton>(run, "HandUp")->click();
      EXPECT_EQ(clipboard->text().toStdString(), "交卷|30.|25.5|55.5");
    } else {
      Find<QPushButton>(run, "RetrunTest")->click();
      EXPECT_EQ(clipboard->text().toStdString(), "返回");
    }
    paper.session().grading_db = db::Database::Open(paper.GradingFile("analysis.mdb"));
  }
  EXPECT_EQ(ShellMessages(), (std::vector<HandIn>{kHandIn, {2026, "返回"}}));
}

TEST_F(WindowRunTest, F2NeedsReviewModeF5NeedsRegrade) {
  paper.session().context.review_mode = false;
  paper.session().context.allow_regrade = false;
  WindowRun run(paper.session(), Services());
  run.Start();
  EXPECT_TRUE(Find<QPushButton>(run, "cmdCreateAnswer")->isHidden());
  run.OnKey(kKeyF2);
  run.OnKey(kKeyF5);
  EXPECT_EQ(generations, 0);
  EXPECT_EQ(gradings, 1);

  // The flags change while the run is already open, and the same run obeys them at once. The
  // commands therefore read the session when a key arrives instead of remembering the state at
  // Start().
  paper.session().context.review_mode = true;
  paper.session().context.allow_regrade = true;
  run.OnKey(kKeyF2);
  EXPECT_EQ(generations, 1);
  ASSERT_EQ(informed.size(), 1u);
  // The F2 text ends here; the button's text, checked in AnswerButtonTellsItsOwnText, goes on with
  // a note that the answer is for reference. CreateAnswers(from_f2) tells the two apart.
  EXPECT_EQ(informed[0], "答案生成完毕!答案已经生成到考生文件夹下.");
  run.OnKey(kKeyF5);
  EXPECT_EQ(gradings, 2);
  EXPECT_TRUE(run.window().isVisible());
  // The refill after a re-grade must leave the first column hidden.
  EXPECT_TRUE(Find<QTableView>(run, "FlexGridQuestions")->isColumnHidden(0));
}

TEST_F(WindowRunTest, CtrlRightClickOnTheTotalWritesTheExportBesideTheProgram) {
  WindowRun run(paper.session(), Services());
  run.Start();
  QMouseEvent ctrl(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton,
                   Qt::RightButton, Qt::ControlModifier);
  // The event goes straight to the label, so neither pointer position nor window focus matters.
  QApplication::sendEvent(Find<QLabel>(run, "LblScore"), &ctrl);
  const auto bytes = paper.platform().ReadFile(paper.platform().ProgramFolder() + "/tk.txt");
  ASSERT_TRUE(bytes);
  // The export is written in GB18030, so it is converted before the search for UTF-8 text. A
  // failed conversion gives an empty string, and both searches then fail.
  const std::string text = textnum::AnsiToUtf8(*bytes, "GB18030").value_or("");
  EXPECT_NE(text.find("题面(1):第一题"), std::string::npos) << text;
  EXPECT_NE(text.find("题面(2):第二题"), std::string::npos) << text;
  EXPECT_EQ(informed, std::vector<QString>{"OK"});
}

TEST_F(WindowRunTest, AnswerButtonTellsItsOwnText) {
  WindowRun run(paper.session(), Services());
  run.Start();
  Find<QPushButton>(run, "cmdCreateAnswer")->click();
  EXPECT_EQ(generations, 1);
  ASSERT_EQ(informed.size(), 1u);
  EXPECT_EQ(informed[0], "答案生成完毕!答案已经生成到考生文件夹下,此答案谨供参考!");
  EXPECT_EQ(Find<QLabel>(run, "splMsg")->text(), "");
}

TEST_F(WindowRunTest, CloseDuringARegradeHandsInAfterIt) {
  WindowRun run(paper.session(), Services());
  run.Start();
  // Set after Start(), so it acts only within the re-grade. Closing there must be remembered and
  // carried out once grading returns. A nested grading would call this hook again, so the count of
  // 2 below (the first run and one re-grade) also shows that the inner Regrade() was refused.
  during_grading = [&] {
    run.window().close();
    run.Regrade();  // a second re-grade does not start inside the first
    EXPECT_TRUE(ShellMessages().empty());
  };
  run.Regrade();
  EXPECT_EQ(gradings, 2);
  EXPECT_EQ(ShellMessages(), std::vector<HandIn>{kHandIn});
}

TEST_F(WindowRunTest, FailedRegradeIsLoggedAndEndsTheRun) {
  WindowRun run(paper.session(), Services());
  run.Start();
  // Only the re-grade throws, since the first grading has already passed. Regrade() catches the
  // error, logs it and ends the run with code 1 instead of letting it reach the caller.
  during_grading = [] { throw textnum::Error(3024, "找不到文件"); };
  run.Regrade();
  EXPECT_EQ(run.exit_code(), 1);
  EXPECT_NE(paper.Log().find("错误来自评分程序main()中找不到文件"), std::string::npos);
}

// Operation questions keep the score the paper holds.
class KeepOperationScores : public engine::OperationGrader {
 public:
  void GradeOperationType(const engine::GradingContext&, std::int16_t, const std::string&,
                          const std::string&) override {}
};

TEST_F(WindowRunTest, RegradeOverAnEmptiedGradingDatabaseEndsWithoutAScore) {
  const std::string path = paper.GradingFile("analysis.mdb");
  // Each case destroys the database file, so an intact copy is kept aside and restored at the
  // start of every round.
  std::filesystem::copy_file(path, path + ".orig");
  enum class Damage { kEmptiedInPlace, kReplacedByAnEmptyFile, kRemoved };
  for (Damage damage :
       {Damage::kEmptiedInPlace, Damage::kReplacedByAnEmptyFile, Damage::kRemoved}) {
    const int case_no = static_cast<int>(damage);  // names the case in a failure
    std::filesystem::copy_file(path + ".orig", path,
                               std::filesystem::copy_options::overwrite_existing);
    // Opened again after the file is restored, because the session's handle from the round before
    // belongs to a finished run.
    paper.session().grading_db = db::Database::Open(path);
    KeepOperationScores operations;
    engine::GraderWaitScreen wait_screen;
    runcontrol::ExamParameters paras;
    runcontrol::GradingRunServices grading{operations, wait_screen, paras, ""};
    WindowRunServices services = Services();
    // The lambda captures this round's locals by reference. They are declared before `run`, so
    // they live longer than the window that may call it.
    services.run_grading = [&](session::Session& session) {
      return runcontrol::RunGrading(session, grading);
    };
    WindowRun run(paper.session(), std::move(services));
    run.Start();
    // The first grading must yield a real, nonzero total; otherwise the blank total expected after
    // the failed re-grade would prove nothing.
    const std::string first_total = Find<QLabel>(run, "LblScore")->text().toStdString();
    ASSERT_NE(first_total, "总分:");
    ASSERT_NE(first_total, "总分:0");
    // The log grows over the three cases, so the search below starts at this offset and cannot
    // match an earlier case's error.
    const std::size_t log_before = paper.Log().size();
    // The cases differ for a handle that is already open. Truncation empties the very file it
    // refers to, whereas on a POSIX system a rename over the name or a removal leaves the old
    // contents readable through that handle. A re-grade that trusted an old handle could then
    // still show a score.
    if (damage == Damage::kEmptiedInPlace) {
      std::ofstream(path, std::ios::binary | std::ios::trunc);
    } else if (damage == Damage::kReplacedByAnEmptyFile) {
      std::ofstream(path + ".new", std::ios::binary);
      std::filesystem::rename(path + ".new", path);
    } else {
      std::filesystem::remove(path);
    }
    Find<QPushButton>(run, "cmdPing")->click();
    EXPECT_EQ(run.exit_code(), 1) << case_no;
    EXPECT_EQ(finished.back(), (std::pair<int, bool>{1, false})) << case_no;
    // The total is blank, not 0 and not the first run's value, so a failed re-grade cannot pass
    // for a result.
    EXPECT_EQ(Find<QLabel>(run, "LblScore")->text().toStdString(), "总分:") << case_no;
    EXPECT_NE(paper.Log().find("错误来自评分程序main()中", log_before), std::string::npos)
        << case_no;
    run.window().close();  // the run is over: nothing is handed in
    EXPECT_TRUE(ShellMessages().empty()) << case_no;
  }
}

TEST_F(WindowRunTest, DemoButtonFollowsIsDemoAndEachQuestion) {
  std::vector<std::int32_t> asked, played;
  WindowRunServices services = Services();
  services.is_demo = true;
  services.demo_available = [&asked](std::int32_t n) {
    asked.push_back(n);
    return n == 2;
  };
  services.play_demo = [&played](std::int32_t n) { played.push_back(n); };
  WindowRun run(paper.session(), std::move(services));
  run.Start();
  auto* demo = Find<QPushButton>(run, "cmdDemo");
  EXPECT_FALSE(demo->isHidden());
  EXPECT_FALSE(demo->isEnabled());  // question 1 is a choice question
  Find<QTableView>(run, "FlexGridQuestions")->selectRow(1);
  // Exactly one query: question 1 was current after Start(), but as a theory question it never
  // reached demo_available.
  EXPECT_EQ(asked, std::vector<std::int32_t>{2});
  EXPECT_TRUE(demo->isEnabled());
  demo->click();
  EXPECT_EQ(played, std::vector<std::int32_t>{2});
  // Calls the command directly, past the disabled button, to show that PlayDemo checks the
  // question itself.
  run.PlayDemo(1);  // no demonstration: its command does nothing either
  EXPECT_EQ(played, std::vector<std::int32_t>{2});
}

// Presses a button the way another program of the desktop can: through the
// accessibility interface.
void PressThroughAccessibility(QPushButton* button) {
  // The ASSERT checks return from this helper only; the calling test carries on, marked as failed.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
  ASSERT_NE(face, nullptr);
  ASSERT_NE(face->actionInterface(), nullptr);
  face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QTest::qWait(200);  // an animated click would land by now
}

TEST_F(WindowRunTest, HiddenCommandsDoNothingHoweverTheyArePressed) {
  struct Case {
    const char* name;
    bool review_mode;
    bool allow_regrade;  // F5
    int show_score_seconds;
  } cases[] = {{"review tools off", false, false, 0}, {"automatic hand-in", true, true, 20}};
  for (const Case& c : cases) {
    paper.session().context.review_mode = c.review_mode;
    paper.session().context.show_score_seconds = c.show_score_seconds;
    paper.session().context.allow_regrade = c.allow_regrade;
    std::vector<std::int32_t> played, analysed;
    int uploads = 0;
    WindowRunServices services = Services();
    // Every question claims to have a demonstration, so only the default is_demo = false holds
    // PlayDemo back; likewise Upload is held back by upload_offered, although its callback is set.
    services.demo_available = [](std::int32_t) { return true; };
    services.play_demo = [&played](std::int32_t n) { played.push_back(n); };
    services.show_conventions = [&analysed](std::int32_t n) { analysed.push_back(n); };
    services.upload = [&uploads] { ++uploads; };
    // Counters and messages belong to the fixture and carry over between cases, so the counters
    // are reset and `sent` returns only messages recorded after this point.
    gradings = generations = 0;
    const std::size_t sent_before = ShellMessages().size();
    auto sent = [&] {
      const auto all = ShellMessages();
      return std::vector<HandIn>(all.begin() + static_cast<std::ptrdiff_t>(sent_before), all.end());
    };
    WindowRun run(paper.session(), std::move(services));
    run.Start();
    for (const char* name :
         {"cmdCreateAnswer", "cmdPing", "SSCommand1", "RetrunTest", "cmdDemo", "cmdshow"}) {
      auto* button = Find<QPushButton>(run, name);
      EXPECT_TRUE(button->isHidden()) << c.name << " " << name;
      // Hiding alone would not do: click() still works on a hidden button that is enabled, so the
      // buttons must be disabled as well.
      EXPECT_FALSE(button->isEnabled()) << c.name << " " << name;
      button->click();
      button->animateClick();
      PressThroughAccessibility(button);
    }
    // The methods are now called directly, without any button state in between, so each one's own
    // check has to refuse.
    run.CreateAnswers(false);
    run.Regrade();
    run.OnKey(kKeyF2);
    run.OnKey(kKeyF5);
    run.ShowAnalysis(2);
    run.PlayDemo(2);
    run.Upload();
    run.ReturnToExam();
    EXPECT_EQ(generations, 0) << c.name;
    // The single grading is the one from Start().
    EXPECT_EQ(gradings, 1) << c.name;
    EXPECT_TRUE(played.empty()) << c.name;
    EXPECT_TRUE(analysed.empty()) << c.name;
    EXPECT_EQ(uploads, 0) << c.name;
    EXPECT_TRUE(sent().empty()) << c.name;
    EXPECT_FALSE(run.exit_code()) << c.name;
    // The hand-in stays available in both cases, which also shows that the refused commands have
    // not ended the run.
    Find<QPushButton>(run, "HandUp")->click();
    EXPECT_EQ(sent(), std::vector<HandIn>{kHandIn}) << c.name;
    paper.session().grading_db = db::Database::Open(paper.GradingFile("analysis.mdb"));
  }
}

TEST_F(WindowRunTest, UploadEndsTheRunWithoutASecondHandIn) {
  WindowRunServices services = Services();
  // The callback needs the run, but the services are moved into the run's constructor before it
  // exists. The pointer is filled in afterwards and must be set before the button is clicked.
  WindowRun* current = nullptr;
  services.upload = [&current] {
    current->CloseDatabases();
    current->EndWithoutHandIn(0);
  };
  services.upload_offered = true;
  WindowRun run(paper.session(), std::move(services));
  current = &run;
  run.Start();
  auto* upload = Find<QPushButton>(run, "cmdshow");
  EXPECT_FALSE(upload->isHidden());
  upload->click();
  // One entry means the run finished once, with the code given to EndWithoutHandIn and no way back
  // to the start form.
  EXPECT_EQ(finished, (std::vector<std::pair<int, bool>>{{0, false}}));
  EXPECT_FALSE(paper.session().grading_db);
  run.window().close();  // over: closing hands nothing in
  EXPECT_TRUE(ShellMessages().empty());
}

}  // namespace
}  // namespace pingfen::resultswindow
