#include "resultswindow/question_list_pane.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QTableView>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "results/column_widths.h"
#include "resultswindow/function_keys.h"
#include "resultswindow/question_grid_model.h"
#include "resultswindow/window_widgets.h"

namespace pingfen::resultswindow {
namespace {

// A text laid out as a grid cell lays it out (the item delegate's word
// wrap at Unicode line breaks; a line break is a line separator there).
QString CellText(QString text) { return text.replace(QLatin1Char('\n'), QChar::LineSeparator); }

struct TextWidths {
  int one_line = 0;      // the widest line when nothing wraps
  int longest_word = 0;  // the widest piece between two breaks
};

TextWidths MeasureText(const QString& text, const QFont& font) {
  TextWidths widths;
  if (text.isEmpty()) return widths;
  auto widest = [&](QTextOption::WrapMode mode, int line_width) {
    QTextLayout layout(CellText(text), font);
    QTextOption option;
    option.setWrapMode(mode);
    layout.setTextOption(option);
    qreal most = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(line_width);
      most = std::max(most, line.naturalTextWidth());
    }
    layout.endLayout();
    return static_cast<int>(std::ceil(most));
  };
  widths.one_line = widest(QTextOption::ManualWrap, 1 << 20);
  widths.longest_word = widest(QTextOption::WordWrap, 0);
  return widths;
}

// The height of `text` wrapped in `width` pixels.
int WrappedHeight(const QString& text, const QFont& font, int width) {
  if (text.isEmpty()) return 0;
  QTextLayout layout(CellText(text), font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  qreal height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    height += line.height();
  }
  layout.endLayout();
  return static_cast<int>(std::ceil(height));
}

}  // namespace

QuestionListPane::QuestionListPane(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FrameLeft"));
  auto px = [this](int twips) { return TwipsToWidgetPixels(*this, twips); };
  auto* left_layout = new QVBoxLayout(this);
  left_layout->setContentsMargins(px(30), px(150), px(30), px(30));
  QLabel* caption = NewLabel(this, "panTitle1", QStringLiteral("试题一览表"));
  caption->setFont(SimSunFont(10.5));
  left_layout->addWidget(caption);
  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("LneQuestionNo"));
  line->setFrameShape(QFrame::HLine);
  left_layout->addWidget(line);
  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("FlexGridQuestions"));
  view_->setAccessibleName(QStringLiteral("试题一览表"));
  model_ = new QuestionGridModel(view_);
  view_->setModel(model_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);  // FitColumns sizes rows
  view_->setWordWrap(true);
  view_->setMouseTracking(true);
  view_->viewport()->installEventFilter(this);
  connect(FunctionKeyFilter::Install(view_), &FunctionKeyFilter::Pressed, this,
          &QuestionListPane::FunctionKeyPressed);
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &QuestionListPane::CurrentRowChanged);
  // The accessibility interface selects a row without moving the current
  // index: the selected row becomes the current one, as a click makes it.
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    const QModelIndexList rows = view_->selectionModel()->selectedRows(results::kRunningNo);
    if (rows.size() == 1 && rows.front().row() != view_->currentIndex().row()) {
      view_->selectionModel()->setCurrentIndex(rows.front(), QItemSelectionModel::NoUpdate);
    }
  });
  left_layout->addWidget(view_, 1);
}

void QuestionListPane::SetGrid(results::QuestionGrid grid) {
  model_->SetGrid(std::move(grid));
  HideKeyColumns();
  FitColumns();
}

void QuestionListPane::FitColumns() {
  if (fitting_) return;
  fitting_ = true;
  const QFont font = view_->font();
  // A cell paints its text inside the style's text margins, left of the grid
  // line: columns are that much wider than their texts.
  const int text_margins =
      2 * (view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1);
  const int grid_line = view_->showGrid() ? 1 : 0;
  // And a pixel more: a line's width is fractional, its glyphs' pixels are not.
  const int cell_extra = text_margins + grid_line + 1;
  QHeaderView* header = view_->horizontalHeader();
  std::vector<int> shown;
  std::vector<results::ColumnNeed> needs;
  for (int c = 0; c < results::kGridColumnCount; ++c) {
    if (header->isSectionHidden(c)) continue;
    results::ColumnNeed need;
    need.least = need.one_line = header->sectionSizeHint(c);  // headers stay on one line
    const bool wraps = results::GridColumnWraps(c);
    for (int r = 0; r < model_->rowCount(); ++r) {
      const QString text = model_->index(r, c).data().toString();
      const TextWidths widths = MeasureText(text, font);
      need.one_line = std::max(need.one_line, widths.one_line + cell_extra);
      need.least =
          std::max(need.least, (wraps ? widths.longest_word : widths.one_line) + cell_extra);
    }
    // The type name goes on one line before the answers widen: answers are
    // phrases that read well on more lines, a type name is a word or two.
    const bool answer = c == results::kStandardAnswer || c == results::kExamineeAnswer;
    need.rank = answer ? 1 : 0;
    need.takes_spare = answer;
    shown.push_back(c);
    needs.push_back(need);
  }
  const std::vector<int> widths = results::ShareColumnWidths(needs, view_->viewport()->width());
  for (std::size_t i = 0; i < shown.size(); ++i) view_->setColumnWidth(shown[i], widths[i]);

  // Each row as tall as its most wrapped cell (a line of Chinese is taller
  // than the font's own height), never lower than the grid's one-line row.
  const int one_line_row = QFontMetrics(font).height() + 6;
  QHeaderView* rows = view_->verticalHeader();
  for (int r = 0; r < model_->rowCount(); ++r) {
    int text_height = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const QString text = model_->index(r, shown[i]).data().toString();
      text_height = std::max(text_height, WrappedHeight(text, font, widths[i] - cell_extra));
    }
    rows->resizeSection(r, std::max(one_line_row, text_height + 2 + grid_line));
  }
  fitting_ = false;
}

const results::QuestionGrid& QuestionListPane::grid() const { return model_->grid(); }

void QuestionListPane::HideKeyColumns() {
  for (int c = 0; c < results::kGridColumnCount; ++c) {
    view_->setColumnHidden(c, !results::IsGridColumnShown(c));
  }
}

int QuestionListPane::RowCount() const { return model_->rowCount(); }

int QuestionListPane::CurrentRowIndex() const { return view_->currentIndex().row(); }

const results::GridRow* QuestionListPane::CurrentRow() const {
  // With no current index the row is -1, for which the model returns nullptr.
  return model_->Row(view_->currentIndex().row());
}

void QuestionListPane::SelectRow(int row) {
  view_->selectRow(row);
  view_->setCurrentIndex(model_->index(row, results::kRunningNo));
}

void QuestionListPane::SelectFirstRowQuietly() {
  last_hover_row_ = 1;
  if (model_->rowCount() > 0) {
    // With the selection model's signals blocked, neither handler connected in the constructor
    // runs, so the caller must show the question itself.
    const QSignalBlocker block(view_->selectionModel());
    view_->selectRow(0);
    view_->setCurrentIndex(model_->index(0, results::kRunningNo));
  }
}

void QuestionListPane::PointerMoved(const QPoint& viewport_pos) {
  if (!follows_pointer_) return;
  const int row = view_->indexAt(viewport_pos).row();
  if (row < 0) return;
  // last_hover_row_ holds the view row plus 1. From its start value 1, pointing at view row 0
  // gives grid_row 2 = 1 + 1 and emits nothing. View row 3 gives 5, which differs from 2, so 4 is
  // stored and the signal sent; further moves within that row compare 5 with 4 + 1 and stop.
  const int grid_row = row + 2;  // the grid's data rows begin at its row 2
  view_->selectRow(row);
  if (grid_row == last_hover_row_ + 1) return;
  last_hover_row_ = grid_row - 1;
  emit PointedAtNewRow();
}

bool QuestionListPane::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_->viewport()) {
    if (event->type() == QEvent::Resize) {
      FitColumns();
    } else if (event->type() == QEvent::MouseMove) {
      PointerMoved(static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton) {
        emit MenuRequested(mouse->globalPosition().toPoint());
        return true;
      }
    }
    return false;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace pingfen::resultswindow
