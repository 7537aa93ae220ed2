/*
 * Drives the question-and-convention window through its real buttons, menu action and text boxes,
 * over a results window built on a prepared paper of twelve questions. The fixture fills the paper
 * and starts the window run; a test then changes stored fields if it needs to, opens the window
 * and compares what the boxes show with what the grading database holds. Both windows share one
 * session, so navigation here is also checked against the results window's current question.
 * Stored fields and `run_media` have to be set before the window opens if the first load is to see
 * them.
 */
#include "resultswindow/convention_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

#include "results/testing/results_fixture.h"
#include "resultswindow/window_run.h"

namespace pingfen::resultswindow {
namespace {

// The tests spell out positions such as "12/12" and question 112, so a change here means changing
// those literals too.
constexpr int kQuestions = 12;

// A results window over twelve fill-in questions, numbered 101 to 112 with
// record numbers 1001 to 1012; the window opens on the first.
class ConventionWindowTest : public ::testing::Test {
 protected:
  // The paper is filled completely before `Start`, so the list opens on finished data. For i = 4
  // this gives question 104, record number 1004, the answer "答案4" and a two-line convention stored
  // with CR LF.
  ConventionWindowTest() {
    paper.AddType(26, "填空题");
    for (int i = 1; i <= kQuestions; ++i) {
      paper.AddQuestion({.number = 100 + i,
                         .type = 26,
                         .full_score = "2",
                         .convention = "答案" + std::to_string(i) + "\r\n第二行",
                         .answer = "答案" + std::to_string(i),
                         .score = "2",
                         .record_no = 1000 + i});
      // The title carries %user% so that the tests can see it replaced by the examinee folder when
      // the question text is shown.
      paper.AddTitle(100 + i, 26, "第" + std::to_string(i) + "题 在%user%中");
    }
    paper.platform().AddWindow("KRScore", 4242);
    paper.session().context.show_results = true;
    WindowRunServices services;
    // Grading yields an empty result and messages from the results window are dropped, so no test
    // waits on a message box.
    services.run_grading = [](session::Session&) { return runcontrol::GradingRunResult{}; };
    services.inform = [](const QString&, const QString&) {};
    services.finished = [](int, bool) {};
    run = std::make_unique<WindowRun>(paper.session(), std::move(services));
    run->Start();
  }
  // The body runs before the members are destroyed, so the window still exists when it is marked
  // as handed in.
  ~ConventionWindowTest() override { run->window().SetHandedIn(); }

  ResultsWindow& results_window() { return run->window(); }
  // The window is made on the first call and found again on later ones. `run_media` is copied into
  // the services here, so a test assigns it before calling; left empty, the window keeps its
  // default way of playing a piece.
  ConventionWindow& Open() {
    ConventionWindowServices services;
    services.inform = [this](const QString&, const QString& text) { informed.push_back(text); };
    if (run_media) services.run_media = run_media;
    return OpenConventionWindow(paper.session(), results_window(), std::move(services));
  }
  // The lookup relies on the results window being the parent; it gives null until the window has
  // been opened once.
  ConventionWindow* Window() { return results_window().findChild<ConventionWindow*>(); }
  template <typename T>
  T* Find(const char* name) {
    // Needs an opened window. The result is null when no child has both this object name and this
    // type.
    return Window()->findChild<T*>(QString::fromUtf8(name));
  }
  QString Position() { return Find<QLineEdit>("txtRecno")->text(); }
  QString Answer() { return Find<QPlainTextEdit>("rtfAnalysis")->toPlainText(); }
  // `click()` does nothing on a disabled button but does work on a hidden one.
  void Click(const char* name) { Find<QPushButton>(name)->click(); }

  // Writes behind the window's back, so an open window shows the new value only after its next
  // load. The column name is joined into the statement because a name cannot be bound; the value
  // and question number are bound.
  void SetPaperField(int number, const char* field, const db::Value& value) {
    paper.grading_db().Execute(
        std::string("update tbl_AnalysisPaper set ") + field + " = ? where I_QuestionNo = ?",
        {value, number});
  }
  // Returns the text as stored, CR LF included, where `Answer` gives lines separated by a bare LF.
  // The question must exist, since the row is used unchecked.
  std::string StoredConvention(int number) {
    auto row = paper.grading_db().Query(
        "select M_TopicAns from tbl_AnalysisPaper where I_QuestionNo = ?", {number});
    return row->Get("M_TopicAns").ToText();
  }
  std::string Examinee(const char* name) { return paper.session().context.examinee_folder + name; }

  results::testing::ResultsFixture paper;
  // Declared after `paper` so that it is destroyed first, while the session it was given is still
  // there.
  std::unique_ptr<WindowRun> run;
  std::function<void(const std::string&)> run_media;
  // Collects message texts of the convention window only; several tests expect it to stay empty.
  std::vector<QString> informed;
};

TEST_F(ConventionWindowTest, EvaluationButtonOpensTheWindowOnTheCurrentQuestion) {
  results_window().findChild<QPushButton*>("SSCommand1")->click();
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Window()->isVisible());
  EXPECT_FALSE(results_window().isVisible());
  EXPECT_EQ(Window()->question_no(), 101);
  EXPECT_EQ(Position(), "1/12");
  EXPECT_EQ(Find<QLineEdit>("Text1")->text(), "1001");
  EXPECT_EQ(Find<QTextEdit>("rtfFace")->toPlainText(),
            QString::fromStdString("第1题 在" + paper.session().context.examinee_folder + "中"));
  EXPECT_EQ(Answer(), "答案1\n第二行");
  EXPECT_TRUE(Find<QWidget>("picAns")->isVisible());
  EXPECT_FALSE(Find<QWidget>("picPing")->isVisible());

  // Leaving hides the window without destroying it, so its boxes can still be read and must now be
  // blank.
  Click("exit");
  EXPECT_FALSE(Window()->isVisible());
  EXPECT_TRUE(results_window().isVisible());
  EXPECT_EQ(Find<QTextEdit>("rtfFace")->toPlainText(), "");
  EXPECT_EQ(Find<QTextEdit>("rtfError")->toPlainText(), "");

  // The popup item of the list opens it as well, on the row now current.
  results_window().findChild<QTableView*>("FlexGridQuestions")->selectRow(3);
  // Row 3 counts from zero, hence position 4 and question 104.
  results_window().findChild<QAction*>("mnufileshow")->trigger();
  EXPECT_TRUE(Window()->isVisible());
  EXPECT_EQ(Position(), "4/12");
  EXPECT_EQ(Window()->question_no(), 104);
  Click("cmdExit");
  EXPECT_TRUE(results_window().isVisible());
}

TEST_F(ConventionWindowTest, QuestionTextReadsItsBytesInTheSettingsCodePage) {
  // The RTF names no code page of its own, so the byte E9 becomes "é" only through the CP1252
  // setting made before opening.
  paper.OpenQuestionBank()->Execute("update tbl_Title set M_Title = ? where I_QuestionNo = ?",
                                    {std::string("{\\rtf1\\ansi caf\\'e9 %user%}"), 101});
  paper.settings().Set(runtime::key::kAnsiCodePage, "CP1252");
  Open();
  EXPECT_EQ(Find<QTextEdit>("rtfFace")->toPlainText(),
            QString::fromStdString("café " + paper.session().context.examinee_folder));
}

TEST_F(ConventionWindowTest, BothButtonSetsNavigateAndTheEndsStayPut) {
  Open();
  const struct {
    const char* button;
    const char* position;
    int question;
  } steps[] = {
      {"cmdP(0)", "1/12", 101},      {"Command1(0)", "1/12", 101},  {"cmdP(1)", "2/12", 102},
      {"Command1(1)", "3/12", 103},  {"cmdP(3)", "12/12", 112},     {"Command1(1)", "12/12", 112},
      {"cmdP(1)", "12/12", 112},     {"Command1(0)", "11/12", 111}, {"Command1(2)", "1/12", 101},
      {"Command1(3)", "12/12", 112}, {"cmdP(2)", "1/12", 101},
  };
  // The steps build on each other: "Command1(1)" gives 3/12 only because "cmdP(1)" had just
  // reached 2/12. In both button sets index 0 is previous, 1 next, 2 first and 3 last.
  for (const auto& step : steps) {
    Click(step.button);
    EXPECT_EQ(Position(), step.position) << step.button;
    EXPECT_EQ(Window()->question_no(), step.question) << step.button;
    // The results window follows, so that the lower-pane copy is current.
    EXPECT_EQ(results_window().CurrentQuestionNo(), step.question) << step.button;
    // Question numbers are 100 + i and record numbers 1000 + i, so the two differ by 900.
    EXPECT_EQ(Find<QLineEdit>("Text1")->text().toInt(), step.question + 900) << step.button;
  }
}

TEST_F(ConventionWindowTest, PreviousOnTheFirstQuestionReloadsIt) {
  Open();
  SetPaperField(101, "M_TopicAns", std::string("改过的约定"));
  // The position cannot move, yet the content is read again, which is how the changed convention
  // gets into the box.
  Click("cmdP(0)");
  EXPECT_EQ(Position(), "1/12");
  EXPECT_EQ(Answer(), "改过的约定");
}

TEST_F(ConventionWindowTest, SaveStoresTheEditedAnswerAndAnEmptyBoxChangesNothing) {
  Open();
  // Moving to question 102 first lets the check on 101 prove that a save touches the current
  // question only.
  Click("cmdP(1)");
  Find<QPlainTextEdit>("rtfAnalysis")->setPlainText("新约定\n第二行");
  Click("cmdOk");
  EXPECT_EQ(StoredConvention(102), "新约定\r\n第二行");
  EXPECT_EQ(StoredConvention(101), "答案1\r\n第二行");

  Find<QPlainTextEdit>("rtfAnalysis")->clear();
  Click("cmdOk");
  EXPECT_EQ(StoredConvention(102), "新约定\r\n第二行");
  EXPECT_TRUE(informed.empty());
}

// What the box holds is what is stored, NUL characters included; a box
// saved as it was loaded stores nothing new.
TEST_F(ConventionWindowTest, SaveStoresExactlyTheBoxAndAnUneditedBoxNothing) {
  // The explicit length 7 keeps the text after the NUL; without it the string would end at "abc".
  const std::string with_nul("abc\0def", 7);
  SetPaperField(101, "M_TopicAns", with_nul);
  Open();
  EXPECT_EQ(Answer(), QString::fromStdString(with_nul));
  // Stored in another form meanwhile (by another program): an unedited save
  // must not overwrite it.
  SetPaperField(101, "M_TopicAns", std::string("abc\0def\r\n", 9));
  Click("cmdOk");
  // The trailing CR LF survives because the box still equals the text it was loaded with, so
  // nothing is written.
  EXPECT_EQ(StoredConvention(101), std::string("abc\0def\r\n", 9));

  Find<QPlainTextEdit>("rtfAnalysis")->setPlainText(QString::fromStdString(with_nul + "\nx"));
  Click("cmdOk");
  EXPECT_EQ(StoredConvention(101), with_nul + "\r\nx");
  EXPECT_TRUE(informed.empty());
}

TEST_F(ConventionWindowTest, AnswerThatCannotBeReadNeverShowsOrSavesThePreviousOne) {
  Open();
  // Marking the column as enciphered after opening makes the next load fail while question 101's
  // answer is still in the box.
  paper.SetEnciphered("m_answer", 1);  // the stored conventions are plain: they cannot decipher
  Click("cmdP(1)");
  EXPECT_EQ(Answer(), "");
  EXPECT_NE(paper.Log().find("错误来自frmlilun"), std::string::npos);
  // The empty box after a failed load must count as nothing to save, or the stored answer of 102
  // would be lost.
  Click("cmdOk");
  EXPECT_EQ(StoredConvention(102), "答案2\r\n第二行");
}

TEST_F(ConventionWindowTest, LowerPaneIsACopyOfTheResultsWindowsAndLeavesTheClipboardAlone) {
  QGuiApplication::clipboard()->setText("the user's own text");
  // Qt's clipboard and the platform's are separate here, so both are filled and both checked.
  paper.platform().SetClipboardText("the user's own text");
  Open();
  Click("cmdP(1)");
  const QString copied = Find<QTextEdit>("rtfError")->toPlainText();
  // Without this the comparison below would also pass with two empty panes.
  EXPECT_FALSE(copied.isEmpty());
  EXPECT_EQ(copied, results_window().findChild<QTextEdit*>("RtfChoice")->toPlainText());
  EXPECT_TRUE(copied.contains("答案2"));
  EXPECT_EQ(Find<QLabel>("Laltitle")->text(),
            results_window().findChild<QLabel*>("LblChoiceTitle")->text());
  EXPECT_TRUE(Find<QTextEdit>("rtfError")->isReadOnly());
  // A copy: changing it leaves the results window's pane as it was.
  Find<QTextEdit>("rtfError")->document()->setPlainText("x");
  EXPECT_EQ(results_window().findChild<QTextEdit*>("RtfChoice")->toPlainText(), copied);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "the user's own text");
  EXPECT_EQ(paper.platform().GetClipboardText(), "the user's own text");
}

TEST_F(ConventionWindowTest, MenuCSwitchesBetweenTheTwoPanels) {
  Open();
  QAction* menu_c = Find<QAction>("menuC");
  menu_c->trigger();
  EXPECT_FALSE(Find<QWidget>("picAns")->isVisible());
  EXPECT_TRUE(Find<QWidget>("picPing")->isVisible());
  menu_c->trigger();
  EXPECT_TRUE(Find<QWidget>("picAns")->isVisible());
  EXPECT_FALSE(Find<QWidget>("picPing")->isVisible());
}

// Whichever panel is on top, the window shows a button that leaves it, and
// Escape leaves it too; the results window comes back each time.
TEST_F(ConventionWindowTest, EitherViewCanBeLeftByAShownButtonAndByEscape) {
  for (bool explanation : {false, true}) {
    for (bool by_key : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << "explanation view " << explanation << ", Escape " << by_key);
      // Opening has to bring the convention panel back on top: the third round leaves the
      // explanation showing, and the fourth toggles once and expects the explanation again.
      ConventionWindow& window = Open();
      window.show();
      if (explanation) Find<QAction>("menuC")->trigger();
      QWidget* panel = Find<QWidget>(explanation ? "picPing" : "picAns");
      ASSERT_TRUE(panel->isVisible());
      QPushButton* way_out = nullptr;
      for (QPushButton* button : panel->findChildren<QPushButton*>()) {
        if (button->isVisible() && button->isEnabled() &&
            (button->text() == QStringLiteral("退出") || button->text() == QStringLiteral("关闭")))
          way_out = button;
      }
      ASSERT_NE(way_out, nullptr) << "no shown 退出 or 关闭";
      if (by_key) {
        window.activateWindow();  // a shortcut acts in the active window
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The key goes to whichever widget has the focus, so Escape must work from inside a text
        // box as well.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                        Qt::Key_Escape);
      } else {
        way_out->click();
      }
      EXPECT_FALSE(window.isVisible());
      EXPECT_TRUE(results_window().isVisible());
    }
  }
}

TEST_F(ConventionWindowTest, MediaButtonShowsOnlyForAQuestionWithAMediaName) {
  SetPaperField(102, "C_Media", std::string("intro"));
  // A name of blanks only counts as no media, so the button stays hidden on question 103.
  SetPaperField(103, "C_Media", std::string("   "));
  SetPaperField(102, "m_analysis", std::string("多媒体讲解见下"));
  std::vector<std::string> played;
  run_media = [&](const std::string& name) {
    EXPECT_FALSE(Window()->isEnabled());  // no other command while it plays
    played.push_back(name);
  };
  Open();
  Find<QAction>("menuC")->trigger();
  for (const auto& [button, shown] :
       {std::pair{"cmdP(2)", false}, std::pair{"cmdP(1)", true}, std::pair{"cmdP(1)", false}}) {
    Click(button);
    // The button is shown or hidden by a timer after the load, so the event loop has to run before
    // the check.
    QTest::qWait(30);  // Timer1
    EXPECT_EQ(Find<QPushButton>("modif")->isVisible(), shown) << Window()->question_no();
  }
  Click("cmdP(0)");
  EXPECT_EQ(Find<QPlainTextEdit>("txtPingXi")->toPlainText(), "多媒体讲解见下");
  Click("modif");
  Find<QPushButton>("cmdMedi")->click();
  EXPECT_EQ(played, (std::vector<std::string>{"intro", "intro"}));
  EXPECT_TRUE(Window()->isEnabled());
}

TEST_F(ConventionWindowTest, MediaButtonRunsTheSubstituteRuntimeOnThePiece) {
  platform::testing::FakePlatform& platform = paper.platform();
  const std::string program = platform.ProgramFolder();
  EXPECT_TRUE(platform.CreateFolders(program + "/xtras"));
  // The stored name "intro" has no folder or extension; the window has to turn it into this path
  // under the program folder.
  EXPECT_TRUE(platform.WriteFile(program + "/xtras/intro.a5r", "APPL"));
  const std::string substitute = platform.Root() + "/substitute-runtime";
  EXPECT_TRUE(platform.WriteFile(substitute, "#!/bin/sh\n"));
  paper.settings().Set(runtime::key::kMediaRunner, substitute);
  bool disabled_while_running = false;
  platform.SetProcessScript([&](const std::string&, const std::vector<std::string>&) {
    platform::testing::FakeProcessScript script;
    script.duration = std::chrono::seconds(2);
    // Sampled while the process runs, because the window is enabled again by the time the click
    // returns.
    script.effect = [&] { disabled_while_running = !Window()->isEnabled(); };
    return script;
  });
  SetPaperField(101, "C_Media", std::string("intro"));
  Open();
  Click("modif");
  ASSERT_EQ(platform.Starts().size(), 1u);
  EXPECT_EQ(platform.Starts()[0].program, substitute);
  EXPECT_EQ(platform.Starts()[0].args, std::vector<std::string>{program + "/xtras/intro.a5r"});
  EXPECT_TRUE(disabled_while_running);
  EXPECT_TRUE(Window()->isEnabled());
  EXPECT_TRUE(informed.empty());
}

TEST_F(ConventionWindowTest, WindowCannotCloseWhileThePiecePlays) {
  SetPaperField(101, "C_Media", std::string("intro"));
  // Starts as true so that the test fails if the piece is never played.
  bool closed_during = true;
  run_media = [&](const std::string&) {
    Window()->close();
    closed_during = !Window()->isVisible();
  };
  Open();
  Click("modif");
  EXPECT_FALSE(closed_during);
  EXPECT_TRUE(Window()->isVisible());
  EXPECT_FALSE(results_window().isVisible());
}

TEST_F(ConventionWindowTest, DocumentPackageIsWrittenWithExactlyTheStoredBytes) {
  // The zero byte, the byte FE and the CR LF would not all survive handling as text, so equality
  // shows that the package is written as raw bytes.
  const db::Value::Blob package = {'P', 'K', 5, 6, 0, 0xfe, '\r', '\n', 0x1a};
  SetPaperField(101, "O_Aimcont", package);
  Open();
  EXPECT_EQ(paper.platform().ReadFile(Examinee("krxydoc.zip")),
            std::string(package.begin(), package.end()));
  // Another question shown in the results window removes it again.
  Click("cmdP(1)");
  EXPECT_FALSE(paper.platform().FileExists(Examinee("krxydoc.zip")));
}

}  // namespace
}  // namespace pingfen::resultswindow
