// Record sets: the rows of a select, read once when the set opens (a
// snapshot in memory, so walking and editing never race a running
// statement). A dynaset over one table also keeps each row's row id and
// writes Edit/Update straight back to that row.
#include <optional>

#include "dbengine/connection.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::db {
namespace {

struct Column {
  std::string name;    // as the select names it
  std::string origin;  // column of the source table ("" for expressions)
  Affinity affinity = Affinity::kBlob;
};

class SqliteRecordset final : public Recordset {
 public:
  // When the set is editable, rowids runs parallel to rows, and an empty not_editable_reason is
  // what marks it as such.
  SqliteRecordset(std::shared_ptr<Connection> connection, std::vector<Column> columns,
                  std::vector<std::vector<Value>> rows, std::vector<std::int64_t> rowids,
                  std::string update_table, std::string not_editable_reason)
      : connection_(std::move(connection)),
        columns_(std::move(columns)),
        rows_(std::move(rows)),
        rowids_(std::move(rowids)),
        update_table_(std::move(update_table)),
        not_editable_reason_(std::move(not_editable_reason)) {
    for (const Column& c : columns_) names_.push_back(c.name);
  }

  long RecordCount() const override {
    EnsureOpen();
    return static_cast<long>(rows_.size());
  }
  // A position equal to the row count means past the last row. An empty set is at both Eof and
  // Bof.
  bool Eof() const override {
    EnsureOpen();
    return rows_.empty() || position_ >= static_cast<long>(rows_.size());
  }
  bool Bof() const override {
    EnsureOpen();
    return rows_.empty() || position_ < 0;
  }
  void MoveFirst() override { MoveTo(0); }
  // For an empty set this passes -1, but MoveTo fails before storing it.
  void MoveLast() override { MoveTo(static_cast<long>(rows_.size()) - 1); }
  long AbsolutePosition() const override {
    EnsureOpen();
    return position_ >= 0 && position_ < static_cast<long>(rows_.size()) ? position_ : -1;
  }
  void SetAbsolutePosition(long position) override {
    EnsureOpen();
    if (position < 0 || position >= static_cast<long>(rows_.size())) {
      textnum::Fail(textnum::err::kNoCurrentRecord, "无当前记录。");
    }
    MoveTo(position);
  }
  // Stepping off the last row is allowed, once: with 3 rows, position 2 becomes 3 and Eof turns
  // true, and the next call fails.
  void MoveNext() override {
    EnsureOpen();
    if (Eof()) textnum::Fail(textnum::err::kNoCurrentRecord, "无当前记录。");
    CancelEdit();
    ++position_;
  }

  const std::vector<std::string>& FieldNames() const override { return names_; }
  bool HasField(std::string_view name) const override { return IndexOf(name).has_value(); }

  // The reference points into rows_, so it must not be used after Close, and an Update of that
  // field changes the value behind it.
  const Value& Get(std::string_view name) const override {
    std::size_t index = RequireField(name);
    return rows_[CurrentRow()][index];
  }

  void Edit() override {
    // Called for its checks alone: the set must be open and stand on a row.
    CurrentRow();
    if (!not_editable_reason_.empty()) {
      textnum::Fail(textnum::err::kReadOnly,
                    "不能更新。数据库或对象为只读。(" + not_editable_reason_ + ")");
    }
    connection_->EnsureOpen();
    // Every entry starts as nullopt, so a second Edit drops what earlier Set calls collected.
    pending_.assign(columns_.size(), std::nullopt);
    editing_ = true;
  }

  // Get keeps returning the old value until Update succeeds.
  void Set(std::string_view name, const Value& value) override {
    std::size_t index = RequireField(name);
    if (!editing_)
      textnum::Fail(textnum::err::kUpdateWithoutEdit, "更新或取消更新时没有添加新记录或编辑。");
    const Column& column = columns_[index];
    if (column.origin.empty()) {
      textnum::Fail(textnum::err::kReadOnly, "字段 '" + column.name + "' 不能更新。");
    }
    // Coerced once here, so the statement and the copy in rows_ later receive the same value.
    pending_[index] = CoerceForColumn(value, column.affinity, column.name);
  }

  void Update() override {
    if (!editing_)
      textnum::Fail(textnum::err::kUpdateWithoutEdit, "更新或取消更新时没有添加新记录或编辑。");
    std::size_t row = CurrentRow();
    std::vector<bool> columns(columns_.size());
    std::vector<Value> params;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (!pending_[i]) continue;
      columns[i] = true;
      params.push_back(*pending_[i]);
    }
    editing_ = false;
    if (params.empty()) return;
    // Built in place: GCC 12 takes a moved temporary Value for uninitialised.
    params.emplace_back(rowids_[row]);
    connection_->Run(UpdateSql(columns), params);
    if (sqlite3_changes(connection_->handle()) != 1) {
      textnum::Fail(textnum::err::kRecordDeleted, "记录已被删除。");
    }
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      // Every column of the row that shows the same source column changes.
      if (!pending_[i]) continue;
      for (std::size_t j : SameOrigin(i)) rows_[row][j] = *pending_[i];
    }
  }

  // The field names stay readable; calls that need rows fail from now on. The connection is held
  // until the object itself is destroyed.
  void Close() override {
    closed_ = true;
    rows_.clear();
    rowids_.clear();
  }

 private:
  void EnsureOpen() const {
    if (closed_) textnum::Fail(textnum::err::kObjectClosed, "对象无效或不再被设置。");
  }
  void MoveTo(long position) {
    EnsureOpen();
    if (rows_.empty()) textnum::Fail(textnum::err::kNoCurrentRecord, "无当前记录。");
    CancelEdit();
    position_ = position;
  }
  void CancelEdit() { editing_ = false; }
  // The UPDATE of the given columns by row id; a walk that edits the same
  // columns of every row builds it once.
  const std::string& UpdateSql(const std::vector<bool>& columns) {
    if (columns == update_sql_columns_ && !update_sql_.empty()) return update_sql_;
    std::string sql = "UPDATE " + update_table_ + " SET ";
    bool first = true;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (!columns[i]) continue;
      if (!first) sql += ", ";
      first = false;
      sql += QuoteIdentifier(columns_[i].origin) + "=?";
    }
    update_sql_ = sql + " WHERE rowid=?";
    update_sql_columns_ = columns;
    return update_sql_;
  }
  // The columns showing the same source column as column i (i among them).
  const std::vector<std::size_t>& SameOrigin(std::size_t i) {
    if (same_origin_.empty()) {
      same_origin_.resize(columns_.size());
      for (std::size_t a = 0; a < columns_.size(); ++a) {
        for (std::size_t b = 0; b < columns_.size(); ++b) {
          if (textnum::EqualsNoCase(columns_[b].origin, columns_[a].origin))
            same_origin_[a].push_back(b);
        }
      }
    }
    return same_origin_[i];
  }
  std::size_t CurrentRow() const {
    EnsureOpen();
    if (position_ < 0 || position_ >= static_cast<long>(rows_.size())) {
      textnum::Fail(textnum::err::kNoCurrentRecord, "无当前记录。");
    }
    return static_cast<std::size_t>(position_);
  }
  std::optional<std::size_t> IndexOf(std::string_view name) const {
    // Walks ask for the same few names on every row: those are found by
    // their exact spelling before the columns are compared without case.
    for (const auto& [spelling, index] : recent_names_) {
      if (spelling == name) return index;
    }
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (textnum::EqualsNoCase(columns_[i].name, name)) {
        constexpr std::size_t kRecentNames = 8;
        if (recent_names_.size() < kRecentNames) recent_names_.emplace_back(name, i);
        return i;
      }
    }
    return std::nullopt;
  }
  std::size_t RequireField(std::string_view name) const {
    EnsureOpen();
    auto index = IndexOf(name);
    if (!index)
      textnum::Fail(textnum::err::kItemNotFound,
                    "在此集合中找不到项目。(" + std::string(name) + ")");
    return *index;
  }

  std::shared_ptr<Connection> connection_;
  std::vector<Column> columns_;
  std::vector<std::string> names_;
  std::vector<std::vector<Value>> rows_;
  std::vector<std::int64_t> rowids_;
  std::string update_table_;
  std::string not_editable_reason_;
  long position_ = 0;
  bool closed_ = false;
  bool editing_ = false;
  std::vector<std::optional<Value>> pending_;
  std::string update_sql_;
  std::vector<bool> update_sql_columns_;
  mutable std::vector<std::pair<std::string, std::size_t>> recent_names_;
  std::vector<std::vector<std::size_t>> same_origin_;
};

}  // namespace

// With editable true, stmt must be the select that has the row id in front. The statement is
// stepped to its end here, so the set does not need it afterwards.
std::unique_ptr<Recordset> MakeRecordset(std::shared_ptr<Connection> connection, Statement& stmt,
                                         bool editable, const std::string& update_table,
                                         std::string not_editable_reason) {
  sqlite3_stmt* s = stmt.get();
  int count = sqlite3_column_count(s);
  int first = editable ? 1 : 0;  // the row id leads an editable select
  std::vector<Column> columns;
  for (int i = first; i < count; ++i) {
    Column column;
    column.name = sqlite3_column_name(s, i);
    // SQLite gives a null pointer for the origin and the declared type of an expression; both
    // become empty text.
    const char* origin = sqlite3_column_origin_name(s, i);
    const char* declared = sqlite3_column_decltype(s, i);
    column.origin = origin ? origin : "";
    column.affinity = AffinityOf(declared ? declared : "");
    columns.push_back(std::move(column));
  }
  std::vector<std::vector<Value>> rows;
  std::vector<std::int64_t> rowids;
  while (stmt.Step()) {
    std::vector<Value> row;
    row.reserve(columns.size());
    for (int i = first; i < count; ++i) row.push_back(stmt.Column(i));
    rows.push_back(std::move(row));
    // Pushed once per row, which keeps rowids and rows at the same indexes.
    if (editable) rowids.push_back(sqlite3_column_int64(s, 0));
  }
  if (editable) not_editable_reason.clear();
  return std::make_unique<SqliteRecordset>(std::move(connection), std::move(columns),
                                           std::move(rows), std::move(rowids), update_table,
                                           std::move(not_editable_reason));
}

}  // namespace pingfen::db
