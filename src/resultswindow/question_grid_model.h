// The results grid's table model over the Qt-free rows: cell texts, row
// colours and the header row. The grid's cells expose their text to screen
// readers through this model.
#pragma once

#include <QAbstractTableModel>

#include "results/grid_rows.h"

namespace pingfen::resultswindow {

class QuestionGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetGrid(results::QuestionGrid grid);
  const results::QuestionGrid& grid() const { return grid_; }
  const results::GridRow* Row(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  results::QuestionGrid grid_;
};

}  // namespace pingfen::resultswindow
