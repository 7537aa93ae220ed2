/*
 * Adapts a results::QuestionGrid to Qt's table interface. SetGrid swaps in the whole grid, and
 * views then read it through data() and headerData(), which turn stored cells, row colours and
 * header texts into Qt values. Row() is the shared bounds check, so a bad index yields an empty
 * value instead of an access outside the rows.
 */
#include "resultswindow/question_grid_model.h"

#include <QBrush>
#include <QColor>

namespace pingfen::resultswindow {

void QuestionGridModel::SetGrid(results::QuestionGrid grid) {
  // The swap must lie between the two reset calls: attached views drop their old indexes here,
  // including the current row.
  beginResetModel();
  grid_ = std::move(grid);
  endResetModel();
}

const results::GridRow* QuestionGridModel::Row(int row) const {
  // An invalid QModelIndex has row -1, so callers may pass its row straight in and get nullptr.
  if (row < 0 || row >= static_cast<int>(grid_.rows.size())) return nullptr;
  return &grid_.rows[static_cast<std::size_t>(row)];
}

int QuestionGridModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : static_cast<int>(grid_.rows.size());
}

int QuestionGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : results::kGridColumnCount;
}

QVariant QuestionGridModel::data(const QModelIndex& index, int role) const {
  const results::GridRow* row = Row(index.row());
  if (row == nullptr || index.column() < 0 || index.column() >= results::kGridColumnCount) {
    return {};
  }
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
      return QString::fromStdString(row->cells[static_cast<std::size_t>(index.column())]);
    case Qt::ForegroundRole:
      return QBrush(QColor(row->colour.r, row->colour.g, row->colour.b));
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant QuestionGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= results::kGridColumnCount) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
    const std::string_view header = results::GridHeaders()[static_cast<std::size_t>(section)];
    return QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size()));
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace pingfen::resultswindow
