/*
 * Drives a real ResultsWindow through its signals and its child widgets, which are looked up by
 * object name. The fixture stands in for the window run: it answers DetailRequested from the
 * replaceable function load_detail, counts hand-ins and keeps the last export. Its constructor
 * loads three rows, shows the window and selects the first question, so a test body starts with
 * shown equal to {11}. Tests that need other details replace load_detail and then build a second
 * window with MakeWindow, giving it a grid before they select a question. ScorePanel is tested on
 * its own at the end.
 */
#include "resultswindow/results_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <vector>

#include "resultswindow/score_panel.h"

namespace pingfen::resultswindow {
namespace {

using results::GridRow;
using results::QuestionDetail;

// The colour follows from comparing the two marks as text, not as numbers: "2" and "2" give the
// full-marks colour, "10" and "4" the lost-marks one, and "2" against "2.0" would count as lost.
// The nine cells are in grid column order, so columns 0, 3 and 8 hold the number, "1" and "7" that
// the window keeps hidden.
GridRow MakeRow(int number, int type, const char* full, const char* earned, const char* name) {
  GridRow row;
  row.question_no = number;
  row.type_id = type;
  row.cells = {
      std::to_string(number), std::to_string(number), full, "1", earned, name, "", "", "7"};
  row.colour = std::string(full) == earned ? results::kFullMarksColour : results::kLostMarksColour;
  return row;
}

// Question numbers 11 to 13 differ from the row indexes 0 to 2, so a mix-up of the two shows in a
// test. Type 1 takes the options branch of the fixture's load_detail, while types 5 and 27 take
// the stored-text branch. Row 0 alone is given a standard answer here, which the export test reads
// back.
results::QuestionGrid SmallGrid() {
  results::QuestionGrid grid;
  grid.rows = {MakeRow(11, 1, "2", "2", "单项选择题"), MakeRow(12, 5, "10", "4", "Word操作"),
               MakeRow(13, 27, "1", "0", "是非题")};
  grid.rows[0].cells[results::kStandardAnswer] = "AC";
  return grid;
}

class ResultsWindowTest : public ::testing::Test {
 protected:
  ResultsWindowTest() {
    load_detail = [this](const GridRow& row) {
      // Recorded per request, not per question, so a needless redisplay shows up as a repeated
      // number. The replacements of load_detail in later tests do not record anything.
      shown.push_back(row.question_no);
      QuestionDetail detail;
      detail.question_no = row.question_no;
      detail.type_id = row.type_id;
      // The marker is left in for the window to replace: with the folder "/exam/", question 11
      // must appear as "题11 /exam/".
      detail.title = "题" + std::to_string(row.question_no) + " %user%";
      if (row.type_id == 1) {
        detail.lower = results::LowerPane::kOptions;
        detail.options = {{"A、", "甲", true}, {"B、", "乙", false}};
        detail.lower_caption = results::kOptionsCaption;
        detail.menu_caption = results::kOptionsMenu;
      } else {
        detail.lower = results::LowerPane::kStoredText;
        detail.lower_text = "字体不对";
        detail.lower_caption = results::kErrorCaption;
        detail.menu_caption = results::kErrorMenu;
      }
      return detail;
    };
    window = MakeWindow();
    // Folder and grid come before the first selection, because displaying question 11 needs both
    // its row and the text for %user%.
    window->SetExamineeFolder("/exam/");
    window->SetGrid(SmallGrid());
    window->show();
    window->SelectFirstQuestion();
  }
  // A window wired as the run wires it: details from `load_detail`.
  std::unique_ptr<ResultsWindow> MakeWindow() {
    auto made = std::make_unique<ResultsWindow>();
    // The slot captures the raw pointer because `made` is moved out on return; the window itself
    // stays at the same address. The connection is direct, so ShowQuestionDetail has run before
    // the emit returns, as DetailRequested demands. The slot reads load_detail at each request, so
    // a later replacement also reaches a window already built.
    ResultsWindow* w = made.get();
    QObject::connect(w, &ResultsWindow::DetailRequested,
                     [this, w](const GridRow& row) { w->ShowQuestionDetail(load_detail(row)); });
    QObject::connect(w, &ResultsWindow::HandInRequested, [this] { ++hand_ins; });
    QObject::connect(w, &ResultsWindow::ExportRequested,
                     [this](const std::vector<results::ExportEntry>& e) { exported = e; });
    return made;
  }
  template <typename T>
  T* Find(const char* name) {
    return window->findChild<T*>(QString::fromUtf8(name));
  }
  // The view menu's item `k` ("mnuViewArr0" to "mnuViewArr2").
  QAction* ViewItem(int k) {
    return window->findChild<QAction*>(QStringLiteral("mnuViewArr%1").arg(k));
  }
  // Aims at column 1 because column 0 is hidden and has no area to point at. The event goes to the
  // viewport, where a scroll area receives its mouse events, and carries no button, as in plain
  // hovering.
  void MoveOverRow(int row) {
    QTableView* view = Find<QTableView>("FlexGridQuestions");
    const QPoint at = view->visualRect(view->model()->index(row, 1)).center();
    QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
  }

  std::function<QuestionDetail(const GridRow&)> load_detail;
  std::vector<int> shown;
  std::vector<results::ExportEntry> exported;
  int hand_ins = 0;
  // Declared last so that it is destroyed first, while the members its slots write to still exist.
  std::unique_ptr<ResultsWindow> window;
};

// F2 and F5 pressed in the grid, either pane, 退出 or 返回 reach the window
// run as the window's keys, once each; other keys stay with the widget.
TEST_F(ResultsWindowTest, FunctionKeysFromEveryWatchedWidgetReachTheWindow) {
  std::vector<int> keys;
  QObject::connect(window.get(), &ResultsWindow::FunctionKeyPressed,
                   [&](int key) { keys.push_back(key); });
  for (const char* name : {"FlexGridQuestions", "RtfTitle", "RtfChoice", "HandUp", "RetrunTest"}) {
    SCOPED_TRACE(name);
    auto* widget = window->findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(widget, nullptr);
    // Cleared for each widget, so the expected pair proves one report per key from that widget
    // alone. F3 is pressed as well and must be missing from the result.
    keys.clear();
    QTest::keyClick(widget, Qt::Key_F2);
    QTest::keyClick(widget, Qt::Key_F5);
    QTest::keyClick(widget, Qt::Key_F3);
    EXPECT_EQ(keys, (std::vector<int>{kKeyF2, kKeyF5}));
  }
}

TEST_F(ResultsWindowTest, GridShowsCellsColoursAndHidesKeyColumns) {
  QTableView* view = Find<QTableView>("FlexGridQuestions");
  QAbstractItemModel* model = view->model();
  ASSERT_EQ(model->rowCount(), 3);
  EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), "考生得分");
  EXPECT_EQ(model->index(1, 5).data().toString(), "Word操作");
  EXPECT_EQ(model->index(1, 5).data(Qt::AccessibleTextRole).toString(), "Word操作");
  // Row 0 earned 2 of 2 and is blue; row 1 earned 4 of 10 and is red.
  EXPECT_EQ(model->index(0, 4).data(Qt::ForegroundRole).value<QBrush>().color(),
            QColor(0, 0, 0xC0));
  EXPECT_EQ(model->index(1, 4).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
  for (int c : {0, 3, 8}) EXPECT_TRUE(view->isColumnHidden(c)) << c;
  for (int c : {1, 2, 4, 5, 6, 7}) EXPECT_FALSE(view->isColumnHidden(c)) << c;
}

TEST_F(ResultsWindowTest, FirstQuestionShownWithOptionsAndUserFolder) {
  // Exactly one entry: showing the window and then selecting row 0 must not ask for the same
  // question twice.
  EXPECT_EQ(shown, std::vector<int>{11});
  EXPECT_EQ(window->CurrentQuestionNo(), 11);
  EXPECT_EQ(Find<QTextEdit>("RtfTitle")->toPlainText(), "题11 /exam/");
  EXPECT_EQ(Find<QLabel>("LblChoiceTitle")->text(), "选择项:");
  QTextDocument* options = Find<QTextEdit>("RtfChoice")->document();
  EXPECT_TRUE(options->toPlainText().startsWith("A、甲"));
  // The standard answer's option is blue, the other black.
  auto colour_of = [options](const QString& text) {
    // find() returns a cursor whose position is the end of the match, and charFormat() describes
    // the character just before that position, so this reads the colour of the text found.
    QTextCursor at = options->find(text);
    return at.charFormat().foreground().color();
  };
  EXPECT_EQ(colour_of("甲"), QColor(0, 0, 255));
  EXPECT_EQ(colour_of("乙"), QColor(Qt::black));
  EXPECT_TRUE(Find<QTextEdit>("RtfChoice")->isReadOnly());
}

TEST_F(ResultsWindowTest, SelectingTheShownQuestionAgainDoesNothingForcedDisplayRedoes) {
  Find<QTableView>("FlexGridQuestions")->selectRow(1);
  EXPECT_EQ(shown, (std::vector<int>{11, 12}));
  // Question 12 is of type 5, so the lower pane turns from options to stored text, and both its
  // caption and the view menu's item must follow the detail.
  EXPECT_EQ(Find<QLabel>("LblChoiceTitle")->text(), "错误信息：");
  EXPECT_EQ(ViewItem(results::kViewLower)->text(), "显示错误信息");
  EXPECT_EQ(Find<QTextEdit>("RtfChoice")->toPlainText(), "字体不对");
  window->ShowCurrentQuestion(false);
  EXPECT_EQ(shown.size(), 2u);
  window->ShowCurrentQuestion(true);
  EXPECT_EQ(shown.size(), 3u);
}

TEST_F(ResultsWindowTest, PointerModeShowsEachRowOnceClickModeIgnoresMoves) {
  MoveOverRow(2);
  EXPECT_EQ(shown, std::vector<int>{11});  // click mode: moves change nothing
  window->SetClickDisplayMode(false);
  EXPECT_TRUE(Find<QAction>("menuMOVE")->isChecked());
  EXPECT_FALSE(Find<QAction>("menuClick")->isChecked());
  MoveOverRow(2);
  // The second move over the same row must not ask again, since question 13 is already shown;
  // otherwise the list below would end in 13, 13.
  MoveOverRow(2);
  EXPECT_EQ(shown, (std::vector<int>{11, 13}));
}

TEST_F(ResultsWindowTest, ViewMenuRefusesToHideTheLastPane) {
  ViewItem(results::kViewList)->trigger();
  ViewItem(results::kViewTitle)->trigger();
  EXPECT_FALSE(Find<QWidget>("FrameLeft")->isVisible());
  EXPECT_FALSE(Find<QWidget>("PicTitle")->isVisible());
  // With list and title hidden, the lower pane is the last one left. Triggering its item must
  // leave both the pane visible and the check mark set, so menu and window still agree.
  ViewItem(results::kViewLower)->trigger();
  EXPECT_TRUE(ViewItem(results::kViewLower)->isChecked());
  EXPECT_TRUE(Find<QWidget>("PicChoice")->isVisible());
}

// A twip is 1/1440 inch, so 9600 twips are 640 pixels at 96 dpi, well above the 300 asked for. The
// limit is computed from the window's own dpi because it varies with the screen. Events are
// processed first so that a correction made from the event loop is counted too.
TEST_F(ResultsWindowTest, NarrowWindowSnapsBackTo9600Twips) {
  window->resize(300, window->height());
  QApplication::processEvents();
  EXPECT_GE(window->width(), results::TwipsToPixels(9600, window->logicalDpiX()));
}

TEST_F(ResultsWindowTest, ButtonHintsInTheStatusLine) {
  QLabel* status = Find<QLabel>("splMsg");
  QEvent enter(QEvent::Enter);
  // The events are sent directly, so the result does not depend on where the real pointer is.
  // Entering the button sets the hint, and a move over the bar around it clears the line again.
  QApplication::sendEvent(Find<QPushButton>("cmdPing"), &enter);
  EXPECT_EQ(status->text(), "单击此按钮可以再次评分！");
  QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(Find<QWidget>("PicBottom"), &move);
  EXPECT_EQ(status->text(), "");
}

TEST_F(ResultsWindowTest, ClosingHandsInLikeTheButtonAndTheTimer) {
  Find<QPushButton>("HandUp")->click();
  EXPECT_EQ(hand_ins, 1);
  // SetHandedIn was not called, so closing asks for a hand-in just as the button does.
  window->close();
  EXPECT_EQ(hand_ins, 2);
  window->ArmShowTimer(5);
  // Waiting 50 ms leaves room for several periods of 5 ms, so a count of exactly 3 also shows that
  // the timer asks once.
  QTest::qWait(50);
  EXPECT_EQ(hand_ins, 3);
}

TEST_F(ResultsWindowTest, EveryControlHasAnAccessibleName) {
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (qobject_cast<QPushButton*>(widget) || qobject_cast<QTextEdit*>(widget) ||
        qobject_cast<QTableView*>(widget)) {
      EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
    }
  }
  EXPECT_TRUE(Find<QPushButton>("cmdshow")->isHidden());
}

TEST_F(ResultsWindowTest, ScreenReaderReadsCaptionAndStatusAndSelectsRows) {
  window->setWindowTitle("考生:2024001  考生文件夹:/exam/");
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window.get());
  EXPECT_EQ(face->text(QAccessible::Name).toStdString(), "考生:2024001  考生文件夹:/exam/");

  // The status line's text is its name (QLabel announces a name change).
  window->SetStatus("评分系统正在生成答案……");
  QAccessibleInterface* status = QAccessible::queryAccessibleInterface(Find<QLabel>("splMsg"));
  EXPECT_EQ(status->text(QAccessible::Name).toStdString(), "评分系统正在生成答案……");

  // Selecting a row through the table, or a cell through its action, shows
  // that question as a click does.
  QAccessibleInterface* grid =
      QAccessible::queryAccessibleInterface(Find<QTableView>("FlexGridQuestions"));
  ASSERT_NE(grid->tableInterface(), nullptr);
  EXPECT_TRUE(grid->tableInterface()->selectRow(1));
  EXPECT_EQ(window->CurrentQuestionNo(), 12);
  EXPECT_EQ(Find<QTextEdit>("RtfTitle")->toPlainText(), "题12 /exam/");
  QAccessibleInterface* cell = grid->tableInterface()->cellAt(2, results::kTypeName);
  ASSERT_NE(cell, nullptr);
  ASSERT_NE(cell->actionInterface(), nullptr);
  // The toggle action selects the cell as assistive software would. The final list of 11, 12, 13
  // shows that each way of selecting led to a single request.
  cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(window->CurrentQuestionNo(), 13);
  EXPECT_EQ(shown, (std::vector<int>{11, 12, 13}));
}

TEST_F(ResultsWindowTest, CtrlRightClickOnTheTotalExportsEveryQuestion) {
  // This window gets no SelectFirstQuestion, so the export has to work without a question having
  // been selected and must gather the texts of all three rows.
  window = MakeWindow();
  window->SetExamineeFolder("/exam/");
  window->SetGrid(SmallGrid());
  window->show();
  QLabel* total = Find<QLabel>("LblScore");
  QMouseEvent plain(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  // The right button without Ctrl must export nothing; only the modifier differs between the two
  // presses.
  QApplication::sendEvent(total, &plain);
  EXPECT_TRUE(exported.empty());
  QMouseEvent ctrl(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton,
                   Qt::RightButton, Qt::ControlModifier);
  QApplication::sendEvent(total, &ctrl);
  ASSERT_EQ(exported.size(), 3u);
  // The title is exported as displayed, with the folder in place of the marker. The standard
  // answer "AC" comes from the grid row, since load_detail supplies none.
  EXPECT_EQ(exported[0].title_text, "题11 /exam/");
  EXPECT_TRUE(QString::fromStdString(exported[0].choice_text).startsWith("A、甲"));
  EXPECT_EQ(exported[0].standard_answer, "AC");
  EXPECT_EQ(exported[1].choice_text, "字体不对");
}

TEST_F(ResultsWindowTest, TenMegabyteOptionIsCutAndTheWindowGoesOn) {
  load_detail = [](const GridRow& row) {
    QuestionDetail detail;
    detail.question_no = row.question_no;
    detail.type_id = 1;
    detail.lower = results::LowerPane::kOptions;
    // 10 << 20 is 10,485,760 characters, about a hundred times the 102,400 that the document must
    // stay below.
    detail.options = {{"A、", std::string(10 << 20, 'x'), true}};
    detail.large_options = true;
    return detail;
  };
  window = MakeWindow();
  window->SetGrid(SmallGrid());
  window->show();
  window->SelectFirstQuestion();
  EXPECT_LT(Find<QTextEdit>("RtfChoice")->document()->characterCount(), 100 * 1024);
  EXPECT_TRUE(Find<QTextEdit>("RtfChoice")->isVisible());  // the mask is gone again
}

// Pixels of the widget darker than mid grey: the glyphs of black text.
int DarkPixels(QWidget& widget) {
  // Pending events run first so that outstanding layout work is done before the grab. Pure blue
  // has a grey value of about 39, so the text of a marked option counts as dark too.
  QApplication::processEvents();
  const QImage image = widget.grab().toImage();
  int dark = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  }
  return dark;
}

TEST_F(ResultsWindowTest, PanesPaintTheirTextAfterTheMarkerAndSizeChange) {
  // The cases cross plain and RTF titles with and without the marker, then add an assembled
  // options pane. Checking the document's text alone would miss a pane that holds the right text
  // but paints nothing, so dark pixels are counted as well.
  const struct {
    const char* title;
    const char* shown;
    bool options;  // the lower pane assembles options instead of a plain text
  } cases[] = {
      {"第1题 无标记", "第1题 无标记", false},
      {"第2题 演示题 %user%", "第2题 演示题 /exam/", false},
      {"{\\rtf1\\ansi 第1题 %user%}", "第1题 /exam/", false},
      {"{\\rtf1\\ansi 第3题 {\\b 无标记}}", "第3题 无标记", false},
      {"第4题 选择", "第4题 选择", true},
  };
  for (const auto& c : cases) {
    load_detail = [&c](const GridRow& row) {
      QuestionDetail detail;
      detail.question_no = row.question_no;
      detail.type_id = c.options ? 1 : 27;
      detail.title = c.title;
      if (c.options) {
        detail.lower = results::LowerPane::kOptions;
        detail.options = {{"A、", "{\\rtf1\\ansi 甲}", true}, {"B、", "乙", false}};
      } else {
        detail.lower = results::LowerPane::kPlainText;  // set to 10 pt as well
        detail.lower_text = "标准答案为：对";
      }
      return detail;
    };
    window = MakeWindow();
    window->SetExamineeFolder("/exam/");
    window->SetGrid(SmallGrid());
    window->show();
    window->SelectFirstQuestion();
    ASSERT_EQ(Find<QTextEdit>("RtfTitle")->toPlainText(), c.shown);
    EXPECT_GT(DarkPixels(*Find<QTextEdit>("RtfTitle")->viewport()), 50) << c.title;
    EXPECT_GT(DarkPixels(*Find<QTextEdit>("RtfChoice")->viewport()), 50) << c.title;
  }
}

TEST(ScorePanel, FortyFiveOfSixty) {
  QWidget parent;
  ScorePanel panel(&parent);
  // The full total comes first, then the marks earned: 45 of 60 gives 75%. The calls share one
  // panel, and the last relies on the 0% left by the second. Nothing earned out of 60 is still a
  // rate, unlike a total of 0.
  panel.Show(60, 45);
  EXPECT_EQ(panel.findChild<QLabel*>("LblDisplayScore0")->text(), "得分：45");
  EXPECT_EQ(panel.findChild<QLabel*>("LblDisplayScore1")->text(), "试题总分：60");
  EXPECT_EQ(panel.findChild<QLabel*>("LblDisplayScore2")->text(), "得分率：75%");
  EXPECT_EQ(panel.bar_length_twips(), 2820);
  // isHidden() is used because the parent is never shown, which would make isVisible() false in
  // either case.
  EXPECT_FALSE(panel.findChild<QWidget*>("ImgCompeleted")->isHidden());
  panel.Show(60, 0);
  EXPECT_EQ(panel.findChild<QLabel*>("LblDisplayScore2")->text(), "得分率：0%");
  EXPECT_TRUE(panel.findChild<QWidget*>("ImgCompeleted")->isHidden());
  panel.Show(0, 0);  // no rate: label and bar keep their state
  EXPECT_EQ(panel.findChild<QLabel*>("LblDisplayScore2")->text(), "得分率：0%");
}

}  // namespace
}  // namespace pingfen::resultswindow
