#include "resultswindow/question_list_pane.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "resultswindow/function_keys.h"
#include "resultswindow/question_grid_model.h"
#include "resultswindow/window_widgets.h"

namespace pingfen::resultswindow {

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
  view_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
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
  // Column widths follow the width templates, measured as the design's grid
  // font 宋体 measures them: a template character is half a Chinese
  // character wide; a cell's own text margins come on top. So every shown
  // column fits beside the others in the list's design width; no column is
  // narrower than its whole header.
  const QFontMetrics metrics(view_->font());
  const int half_cell = (metrics.horizontalAdvance(QChar(0x4E2D)) + 1) / 2;  // 中
  const int cell_margins = 2 * (view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
  QHeaderView* header = view_->horizontalHeader();
  for (int c = 0; c < results::kGridColumnCount; ++c) {
    if (!results::IsGridColumnShown(c)) continue;
    const int chars = static_cast<int>(results::GridWidthTemplate(c).size());
    view_->setColumnWidth(c,
                          std::max(chars * half_cell + cell_margins, header->sectionSizeHint(c)));
  }
  header->setStretchLastSection(true);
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
  return model_->Row(view_->currentIndex().row());
}

void QuestionListPane::SelectRow(int row) {
  view_->selectRow(row);
  view_->setCurrentIndex(model_->index(row, results::kRunningNo));
}

void QuestionListPane::SelectFirstRowQuietly() {
  last_hover_row_ = 1;
  if (model_->rowCount() > 0) {
    const QSignalBlocker block(view_->selectionModel());
    view_->selectRow(0);
    view_->setCurrentIndex(model_->index(0, results::kRunningNo));
  }
}

void QuestionListPane::PointerMoved(const QPoint& viewport_pos) {
  if (!follows_pointer_) return;
  const int row = view_->indexAt(viewport_pos).row();
  if (row < 0) return;
  const int grid_row = row + 2;  // the grid's data rows begin at its row 2
  view_->selectRow(row);
  if (grid_row == last_hover_row_ + 1) return;
  last_hover_row_ = grid_row - 1;
  emit PointedAtNewRow();
}

bool QuestionListPane::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_->viewport()) {
    if (event->type() == QEvent::MouseMove) {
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
