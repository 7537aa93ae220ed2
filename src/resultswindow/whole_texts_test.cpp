// At the size the results window opens with (and at the narrowest it can be
// made), every score label, column header and note is shown whole: read off
// the window's own pixels as well as its geometry.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTextBlock>
#include <QTextEdit>
#include <algorithm>
#include <memory>

#include "results/question_detail.h"
#include "results/window_layout.h"
#include "resultswindow/qt_text.h"
#include "resultswindow/results_window.h"
#include "resultswindow/splitter_strip.h"

namespace pingfen::resultswindow {
namespace {

using results::GridRow;

GridRow Row(int number, int type, const char* earned, const char* name) {
  GridRow row;
  row.question_no = number;
  row.type_id = type;
  row.cells = {
      std::to_string(number), std::to_string(number), "10", "1", earned, name, "", "", "7"};
  row.colour = results::kLostMarksColour;
  return row;
}

// The first and last columns of `image` that differ from its corner pixel.
std::pair<int, int> InkColumns(const QImage& image) {
  const QRgb background = image.pixel(0, 0);
  int first = image.width(), last = -1;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (image.pixel(x, y) != background) {
        first = std::min(first, x);
        last = std::max(last, x);
        break;
      }
    }
  }
  return {first, last};
}

// How wide the ink of `label`'s text is when nothing clips it.
int FullInkWidth(const QLabel& label) {
  const QFontMetrics metrics(label.font());
  QImage image(metrics.horizontalAdvance(label.text()) + 20, metrics.height() + 4,
               QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(label.font());
  painter.setPen(Qt::black);
  painter.drawText(10, metrics.ascent() + 2, label.text());
  painter.end();
  const auto [first, last] = InkColumns(image);
  return last - first + 1;
}

// How many pixels of `image` differ from its corner pixel: the ink of what
// is painted on it.
int InkPixels(const QImage& image) {
  const QRgb background = image.pixel(0, 0);
  int ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ink += image.pixel(x, y) != background;
  }
  return ink;
}

// The ink of `text` painted on one line with nothing to clip it.
int WholeTextInk(const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  QImage image(metrics.horizontalAdvance(text) + 20, 2 * metrics.height() + 4,
               QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(10, metrics.ascent() + metrics.height() / 2, text);
  painter.end();
  return InkPixels(image);
}

// The window sizes a test goes through: as it opens, at the narrowest and
// lowest it allows, wider and taller.
struct WindowSize {
  const char* name;
  int width_twips, height_twips;
};
constexpr WindowSize kSizes[] = {
    {"opening", results::kStartWindowWidth, results::kStartWindowHeight},
    {"narrowest", results::kMinWindowWidth, results::kStartWindowHeight},
    {"wider", 13500, results::kStartWindowHeight},
    {"taller", results::kStartWindowWidth, 9000},
};

class WholeTextsTest : public ::testing::Test {
 protected:
  WholeTextsTest() {
    window = std::make_unique<ResultsWindow>();
    QObject::connect(window.get(), &ResultsWindow::DetailRequested, [this](const GridRow& row) {
      results::QuestionDetail detail;
      detail.question_no = row.question_no;
      detail.type_id = row.type_id;
      detail.title = "将考生文件夹下的文档按要求排版。";
      detail.lower = results::LowerPane::kStoredText;
      detail.lower_text = results::ErrorNotesShown(notes);
      detail.lower_caption = results::kErrorCaption;
      window->ShowQuestionDetail(detail);
    });
    results::QuestionGrid grid;
    for (int n = 1; n <= 10; ++n) grid.rows.push_back(Row(n, 5, "6.5", "程序设计"));
    window->SetGrid(std::move(grid));
  }
  ~WholeTextsTest() override { window->SetHandedIn(); }

  void Show() {
    window->show();
    window->SelectFirstQuestion();
    QApplication::processEvents();
  }
  void ResizeTo(const WindowSize& size) {
    const double dpi = window->logicalDpiX();
    window->resize(results::TwipsToPixels(size.width_twips, dpi),
                   results::TwipsToPixels(size.height_twips, dpi));
    QApplication::processEvents();
  }
  // The view menu's item `k`.
  void ToggleView(int k) {
    window->findChild<QAction*>(QStringLiteral("mnuViewArr%1").arg(k))->trigger();
    QApplication::processEvents();
  }
  template <typename T>
  T* Find(const char* name) {
    return window->findChild<T*>(QString::fromUtf8(name));
  }

  // A grader's notes as they are stored: each part's notes after a line break.
  std::string notes =
      "\r\n“年度工作报告”的字号不是22磅\r\n页眉中没有“年度报告”\r\n"
      "\r\n区域A2:B6没有按B列升序排序\r\n没有基于A2:B6的饼图\r\n"
      "\r\n第3张幻灯片没有设置切换效果\r\n";
  std::unique_ptr<ResultsWindow> window;
};

// Three integer digits and two decimals, in every label at once, with the
// levels shown and hidden, at the opening width and at the narrowest.
TEST_F(WholeTextsTest, ScoreLabelsShowTheirWholeTextsForTheLongestScores) {
  const int opening_width = window->width();
  const int narrowest = results::TwipsToPixels(results::kMinWindowWidth, window->logicalDpiX());
  for (const int width : {opening_width, narrowest}) {
    for (const bool levels : {true, false}) {
      SCOPED_TRACE(testing::Message() << "width " << width << ", levels shown " << levels);
      window->SetLevelLabels(QStringLiteral("一级题分:888.88"), QStringLiteral("二级题分:888.88"),
                             QStringLiteral("总分:888.88"), levels);
      window->SetSubtotals(QStringLiteral("理论题：888.88"), QStringLiteral("操作题：888.88"));
      window->ShowScoreSummary(888.88f, 777.77f);
      Show();
      window->resize(width, window->height());
      QApplication::processEvents();
      const QImage shot = window->grab().toImage();
      std::vector<QRect> taken;
      for (const char* name : {"LblGrade1", "LblGrade2", "LblScore", "Label3", "Label6",
                               "LblDisplayScore0", "LblDisplayScore1", "LblDisplayScore2"}) {
        SCOPED_TRACE(name);
        const QLabel* label = Find<QLabel>(name);
        ASSERT_NE(label, nullptr);
        if (!label->isVisibleTo(window.get())) {
          EXPECT_TRUE(!levels && QByteArray(name).startsWith("LblGrade"));
          continue;
        }
        // Geometry: wide enough for the text, inside the window, apart from
        // the bar's other labels (the panel's stand where they were designed).
        const QRect at(label->mapTo(window.get(), QPoint(0, 0)), label->size());
        EXPECT_GE(label->contentsRect().width(),
                  label->fontMetrics().horizontalAdvance(label->text()));
        EXPECT_TRUE(window->rect().contains(at)) << at.x() << "+" << at.width();
        if (!QByteArray(name).startsWith("LblDisplayScore")) {
          for (const QRect& other : taken) EXPECT_FALSE(other.intersects(at));
          taken.push_back(at);
        }
        // Pixels: the window shows as much ink as the whole text has.
        const auto [first, last] = InkColumns(shot.copy(at));
        ASSERT_GE(last, first) << "nothing painted";
        EXPECT_GE(last - first + 1, FullInkWidth(*label) - 1) << label->text().toStdString();
      }
    }
  }
}

// Every shown column of the list is on screen with its whole header, without
// scrolling.
TEST_F(WholeTextsTest, EveryColumnHeaderIsWholeAtTheOpeningSize) {
  Show();
  auto* view = Find<QTableView>("FlexGridQuestions");
  QHeaderView* header = view->horizontalHeader();
  for (int c = 0; c < results::kGridColumnCount; ++c) {
    if (header->isSectionHidden(c)) continue;
    SCOPED_TRACE(view->model()->headerData(c, Qt::Horizontal).toString().toStdString());
    EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c));
    EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSize(c),
              view->viewport()->width());
  }
  EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
}

// The notes begin on the pane's first line, and all of them are in view.
TEST_F(WholeTextsTest, ErrorPaneShowsEveryNoteFromItsFirstLine) {
  window->SetLevelLabels(QStringLiteral("一级题分:21"), QStringLiteral("二级题分:16.5"),
                         QStringLiteral("总分:37.5"), true);
  window->SetSubtotals(QStringLiteral("理论题：9"), QStringLiteral("操作题：28.5"));
  window->ShowScoreSummary(48, 37.5f);
  Show();
  auto* pane = Find<QTextEdit>("RtfChoice");
  EXPECT_EQ(pane->document()->firstBlock().text(), QStringLiteral("“年度工作报告”的字号不是22磅"));
  EXPECT_EQ(pane->verticalScrollBar()->maximum(), 0)
      << "document " << pane->document()->size().height() << " in " << pane->viewport()->height();
}

// A paper whose cells have the longest texts the list shows: scores with
// two decimals, type names of both levels, answers of several blanks.
results::QuestionGrid LongTextsGrid() {
  const struct {
    int type;
    const char *full, *earned, *name, *standard, *examinee;
  } rows[] = {
      {1, "2", "0", "选择题", "ACD", "AB"},
      {27, "1.5", "1.5", "是非题", "对", "对"},
      {26, "4", "2", "填空题", "Beijing 或 北京 与 上海", "beijing 与  "},
      {26, "4", "0", "填空题", "中央处理器 或 CPU 与 内存储器", "运算器"},
      {2, "10", "9.5", "英文打字", "", ""},
      {4, "10", "10", "Windows操作题", "", ""},
      {30, "36.6", "36.6", "Word操作题", "", ""},
      {31, "888.88", "777.77", "PowerPoint操作题", "", ""},
      {32, "20", "12.5", "Excel操作题", "", ""},
      {44, "100", "100", "程序设计", "", ""},
  };
  results::QuestionGrid grid;
  int n = 0;
  for (const auto& r : rows) {
    ++n;
    GridRow row = Row(n, r.type, r.earned, r.name);
    row.cells[results::kFullScore] = r.full;
    row.cells[results::kStandardAnswer] = r.standard;
    row.cells[results::kExamineeAnswer] = r.examinee;
    grid.rows.push_back(std::move(row));
  }
  return grid;
}

class WholeCellsTest : public WholeTextsTest {
 protected:
  WholeCellsTest() { window->SetGrid(LongTextsGrid()); }

  // Every shown cell shows its whole text, scrolled into view one by one:
  // wrapped in the room left of the grid line and inside the text margins,
  // no line is wider than the room and the lines are no taller than the
  // cell (geometry); the cell shows as much ink as the whole text painted on
  // one line (pixels: "Windo…" or "36." show less); a screen reader reads
  // the whole text.
  void ExpectWholeCells() {
    auto* view = Find<QTableView>("FlexGridQuestions");
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    QAccessibleTableInterface* table =
        QAccessible::queryAccessibleInterface(view)->tableInterface();
    ASSERT_NE(table, nullptr);
    const QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(); ++r) {
      for (int c = 0; c < model->columnCount(); ++c) {
        if (view->isColumnHidden(c)) continue;
        const QModelIndex index = model->index(r, c);
        const QString text = index.data().toString();
        if (text.isEmpty()) continue;
        SCOPED_TRACE(testing::Message() << "row " << r << " " << text.toStdString());
        view->scrollTo(index);
        QApplication::processEvents();
        const QRect cell = view->visualRect(index);
        const QRect painted(cell.x(), cell.y(), cell.width() - 1, cell.height() - 1);
        ASSERT_TRUE(view->viewport()->rect().contains(painted));
        const QRect room = painted.adjusted(margin, 0, -margin, 0);
        const QRect needed = view->fontMetrics().boundingRect(
            room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        EXPECT_LE(needed.width(), room.width());
        EXPECT_LE(needed.height(), room.height());
        const QImage shot = view->viewport()->grab(painted).toImage();
        EXPECT_GE(InkPixels(shot), WholeTextInk(text, view->font()) * 9 / 10);
        QAccessibleInterface* face = table->cellAt(r, c);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name), text);
      }
    }
  }
};

// At every window size, with the panes shown and with the list alone, every
// cell and header is whole without scrolling sideways.
TEST_F(WholeCellsTest, EveryCellShowsItsWholeTextAtEveryWindowSize) {
  Show();
  for (const bool panes : {true, false}) {
    if (!panes) {
      ToggleView(results::kViewTitle);
      ToggleView(results::kViewLower);
    }
    for (const WindowSize& size : kSizes) {
      SCOPED_TRACE(testing::Message() << size.name << (panes ? ", panes shown" : ", list alone"));
      ResizeTo(size);
      auto* view = Find<QTableView>("FlexGridQuestions");
      EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
      QHeaderView* header = view->horizontalHeader();
      for (int c = 0; c < results::kGridColumnCount; ++c) {
        if (header->isSectionHidden(c)) continue;
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c));
      }
      ExpectWholeCells();
    }
  }
}

// A list dragged narrower than its texts need scrolls sideways, but cuts no
// text: each column keeps the width of its longest word, a score its whole
// width.
TEST_F(WholeCellsTest, NarrowedListScrollsSidewaysAndCutsNoText) {
  Show();
  auto* strip = Find<SplitterStrip>("PicLeftRight");
  auto* list = Find<QWidget>("FrameLeft");
  emit strip->Dragged(-(list->width() - results::TwipsToPixels(2100, window->logicalDpiX())));
  emit strip->Released();
  QApplication::processEvents();
  ASSERT_LT(list->width(), 150);
  EXPECT_GT(Find<QTableView>("FlexGridQuestions")->horizontalScrollBar()->maximum(), 0);
  ExpectWholeCells();
}

// The score labels as the bar shows them: on one line; the sample paper's,
// whose 操作题 goes onto a second line as the window opens; the longest.
struct ScoreTexts {
  const char *name, *level1, *level2, *total, *theory, *operation;
};
constexpr ScoreTexts kScoreTexts[] = {
    {"one line", "一级题分:21", "二级题分:16.5", "总分:37.5", "理论题：9", "操作题：28.5"},
    {"the sample's", "一级题分:21", "二级题分:16.5", "总分:37.5", "理论题：11", "操作题：26.5"},
    {"longest", "一级题分:888.88", "二级题分:888.88", "总分:888.88", "理论题：888.88",
     "操作题：888.88"},
};

// However many lines the score labels take, the error pane shows every note
// of the sample's operation question whole, from its first line, without a
// scroll bar: the taller bar takes its room from the title pane.
TEST_F(WholeTextsTest, ErrorPaneShowsEveryNoteWhateverLinesTheScoreBarTakes) {
  for (const ScoreTexts& scores : kScoreTexts) {
    window->SetLevelLabels(Q(scores.level1), Q(scores.level2), Q(scores.total), true);
    window->SetSubtotals(Q(scores.theory), Q(scores.operation));
    window->ShowScoreSummary(48, 37.5f);
    Show();
    for (const WindowSize& size : kSizes) {
      SCOPED_TRACE(testing::Message() << scores.name << " scores, " << size.name);
      ResizeTo(size);
      const QLabel* first = Find<QLabel>("LblGrade1");
      const QLabel* operation = Find<QLabel>("Label6");
      if (QByteArray(scores.name) == "the sample's" && QByteArray(size.name) == "opening") {
        ASSERT_GT(operation->y(), first->y()) << "操作题 is on the first line";
      }
      auto* pane = Find<QTextEdit>("RtfChoice");
      const QTextDocument* doc = pane->document();
      EXPECT_EQ(doc->firstBlock().text(), QStringLiteral("“年度工作报告”的字号不是22磅"));
      EXPECT_EQ(pane->verticalScrollBar()->maximum(), 0)
          << "document " << doc->size().height() << " in " << pane->viewport()->height();
      // The last note lies inside the viewport and is painted there whole.
      const QTextBlock last = doc->lastBlock();
      ASSERT_EQ(last.text(), QStringLiteral("第3张幻灯片没有设置切换效果"));
      const QRect at = doc->documentLayout()->blockBoundingRect(last).toAlignedRect();
      EXPECT_LE(at.bottom(), pane->viewport()->height());
      const QImage shot = pane->viewport()->grab(at).toImage();
      EXPECT_GE(InkPixels(shot), WholeTextInk(last.text(), last.charFormat().font()) * 9 / 10);
    }
  }
}

// Notes longer than the pane scroll, from their first line.
TEST_F(WholeTextsTest, ErrorPaneScrollsLongNotes) {
  notes.clear();
  for (int n = 1; n <= 40; ++n) notes += "\r\n第" + std::to_string(n) + "处没有按要求设置";
  Show();
  auto* pane = Find<QTextEdit>("RtfChoice");
  EXPECT_GT(pane->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(pane->verticalScrollBar()->value(), 0);
  EXPECT_EQ(pane->document()->firstBlock().text(), QStringLiteral("第1处没有按要求设置"));
}

}  // namespace
}  // namespace pingfen::resultswindow
