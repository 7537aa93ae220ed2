// At the size the results window opens with (and at the narrowest it can be
// made), every score label, column header and note is shown whole: read off
// the window's own pixels as well as its geometry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QTextBlock>
#include <QTextEdit>
#include <algorithm>
#include <memory>

#include "results/question_detail.h"
#include "results/window_layout.h"
#include "resultswindow/results_window.h"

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

}  // namespace
}  // namespace pingfen::resultswindow
