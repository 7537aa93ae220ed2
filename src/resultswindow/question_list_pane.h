// The question list `FrameLeft`: the caption `panTitle1` "试题一览表", the
// line `LneQuestionNo` and the grid `FlexGridQuestions` over the grid model.
// It says which row became current; the window shows that question.
#pragma once

#include <QWidget>

#include "results/grid_rows.h"

class QTableView;

namespace pingfen::resultswindow {

class QuestionGridModel;

class QuestionListPane : public QWidget {
  Q_OBJECT

 public:
  explicit QuestionListPane(QWidget* parent);

  void SetGrid(results::QuestionGrid grid);
  const results::QuestionGrid& grid() const;
  // Grid columns 0, 3 and 8 are never shown.
  void HideKeyColumns();
  int RowCount() const;
  // The current row's index (-1 for none) and its row (nullptr for none).
  int CurrentRowIndex() const;
  const results::GridRow* CurrentRow() const;
  // Selects `row` and makes it current, as a click does.
  void SelectRow(int row);
  // Row 0 current without a CurrentRowChanged; the pointer starts afresh.
  void SelectFirstRowQuietly();
  // Pointer mode: pointing at a row selects it (and a new one is shown).
  void SetFollowsPointer(bool follows) { follows_pointer_ = follows; }
  // Shares the grid's width among its shown columns by what their texts
  // need and makes each row as tall as its wrapped texts: every cell shows
  // its whole text (the grid scrolls sideways only when even the narrowest
  // whole texts do not fit). Runs again whenever the grid's width changes.
  void FitColumns();

 signals:
  void CurrentRowChanged();
  // Pointer mode: the pointer reached another row.
  void PointedAtNewRow();
  // The right button on the grid: the window's popup menu.
  void MenuRequested(const QPoint& global_pos);
  void FunctionKeyPressed(int key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PointerMoved(const QPoint& viewport_pos);

  QuestionGridModel* model_ = nullptr;
  QTableView* view_ = nullptr;
  bool follows_pointer_ = false;
  bool fitting_ = false;  // FitColumns changes what it reacts to
  int last_hover_row_ = 1;
};

}  // namespace pingfen::resultswindow
