// The database engine: the record-set operations the system calls (open,
// record sets with dynaset Edit/Update, Execute, table definitions, fields
// with Null), over SQLite files. Callers write the system's Jet SQL; the
// engine translates it once per statement text (see jet_sql.h: select *
// into, delete * from, isnull(x)=false, True/False, [names], the
// external-database "in 'path'" clause, texts compared without letter case).
//
// Statements are prepared once per database and SQL text and reused. A
// record set reads its rows when it opens; a dynaset over one table writes
// each Update straight to its row. Files keep the journal mode they came with
// and nothing stays beside them after a close; a killed run leaves every file
// whole. Group many writes in a Transaction (one commit instead of one per row).
//
// Every failure throws pingfen::Error with a number and a description
// (numbers in textnum/error.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "textnum/error.h"

namespace pingfen::db {

// A field value: Null, integer, real, text (UTF-8) or binary (OLE object).
class Value {
 public:
  struct Null {
    friend bool operator==(Null, Null) { return true; }
  };
  using Blob = std::vector<unsigned char>;

  Value() = default;  // Null
  // Any integer; a boolean as Jet stores it (True -1, False 0). A lone char
  // is refused at compile time: pass text as a string.
  template <typename T,
            std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, char>, int> = 0>
  Value(T v) : v_(static_cast<std::int64_t>(v)) {
    if constexpr (std::is_same_v<T, bool>) v_ = std::int64_t{v ? -1 : 0};
  }
  Value(double v) : v_(v) {}
  // A single keeps the value of its shortest text (2.1f is 2.1, not
  // 2.0999999046325684), as the system prints singles.
  Value(float v);
  Value(std::string v) : v_(std::move(v)) {}
  Value(std::string_view v) : v_(std::string(v)) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(Blob v) : v_(std::move(v)) {}

  bool IsNull() const { return std::holds_alternative<Null>(v_); }
  bool IsInteger() const { return std::holds_alternative<std::int64_t>(v_); }
  bool IsReal() const { return std::holds_alternative<double>(v_); }
  bool IsText() const { return std::holds_alternative<std::string>(v_); }
  bool IsBlob() const { return std::holds_alternative<Blob>(v_); }

  // Text form: Null gives "", numbers their shortest decimal text.
  std::string ToText() const;
  // Number: Null throws 94 "无效使用 Null"; text must be numeric as a whole
  // (else 13 type mismatch); binary gives 13.
  double ToReal() const;
  // Integer reads: round halves to even, 6 (overflow) outside the range,
  // 13 for text that is not a number, 94 for Null.
  std::int16_t ToInt16() const;
  std::int32_t ToInt32() const;
  std::int64_t ToInt64() const;
  const Blob& ToBlob() const;  // 13 when not binary

  const std::variant<Null, std::int64_t, double, std::string, Blob>& raw() const { return v_; }

  friend bool operator==(const Value&, const Value&) = default;

 private:
  std::variant<Null, std::int64_t, double, std::string, Blob> v_;
};

// DAO field types used by the system.
enum class FieldType {
  kLong = 4,
  kText = 10,
  kMemo = 12,
  kInteger = 3,
  kReal = 7,
  kDate = 8,
  kBinary = 11
};

struct FieldDef {
  std::string name;
  FieldType type = FieldType::kText;
  int size = 0;
};

enum class RecordsetType { kSnapshot, kDynaset };

class Recordset {
 public:
  virtual ~Recordset() = default;

  // 0 exactly when the result is empty; the full count after MoveLast.
  virtual long RecordCount() const = 0;
  virtual bool Eof() const = 0;
  virtual bool Bof() const = 0;
  virtual void MoveFirst() = 0;
  virtual void MoveNext() = 0;
  virtual void MoveLast() = 0;
  // The current row's place, 0 for the first row (DAO's AbsolutePosition);
  // -1 before the first row or past the last. Setting it moves there
  // (3021 outside 0..RecordCount()-1) and drops a pending edit.
  virtual long AbsolutePosition() const = 0;
  virtual void SetAbsolutePosition(long position) = 0;

  virtual const std::vector<std::string>& FieldNames() const = 0;
  virtual bool HasField(std::string_view name) const = 0;
  // Value of the current row's field, name without letter case.
  // 3021 when there is no current row, 3265 when the field is unknown.
  virtual const Value& Get(std::string_view name) const = 0;
  Value operator[](std::string_view name) const { return Get(name); }

  // Dynaset editing: Edit, assign fields with Set, Update writes the row at
  // once. A number assigned to a text field is stored as its decimal text;
  // numeric text assigned to a number field as the number (other text: 3421).
  // Edit on a snapshot, a join, a grouped or computed result: 3027. Set or
  // Update without Edit: 3020. Moving to another row drops a pending edit.
  virtual void Edit() = 0;
  virtual void Set(std::string_view name, const Value& value) = 0;
  virtual void Update() = 0;

  virtual void Close() = 0;
};

struct OpenOptions {
  bool exclusive = false;
  bool read_only = false;
  // The system's connect string: ";pwd=" + password, or empty.
  std::string connect = {};
  // Maps a file named by an external-database clause (in 'C:\data\x.mdb') to
  // a path of this machine: the caller passes Platform::NativePath, the one
  // path normaliser (with its drive table). Without it the name is used as it
  // stands, as a native path.
  std::function<std::string(const std::string&)> native_path = nullptr;
};

class Database;

// Groups writes; rolls back when destroyed without Commit.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  void Commit();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

 private:
  Database* db_;
  bool done_ = false;
};

class Database {
 public:
  // Opens an existing file; never creates one (3024 when missing, 3343 for
  // a file that is no database). A file with a password needs it in the
  // connect text, else 3031 "不是有效的密码。"; a file without one opens
  // with any connect text.
  static std::unique_ptr<Database> Open(const std::string& path, const OpenOptions& options = {});
  // Creates a new empty database file (tools and tests); 3204 when the file
  // exists.
  static std::unique_ptr<Database> Create(const std::string& path);

  virtual ~Database() = default;

  // SQL text or a bare table name (all rows of that table).
  virtual std::unique_ptr<Recordset> OpenRecordset(
      std::string_view sql_or_table, RecordsetType type = RecordsetType::kSnapshot) = 0;
  // Make-table, delete, insert and update statements. Returns rows affected.
  virtual long Execute(std::string_view sql) = 0;
  // Parameterised statement with positional '?' values (bound, never
  // pasted into the text). 3061 when the count of values differs.
  virtual long Execute(std::string_view sql, const std::vector<Value>& params) = 0;
  // Parameterised select; its rows are editable like a dynaset's when it
  // reads one table.
  virtual std::unique_ptr<Recordset> Query(std::string_view sql,
                                           const std::vector<Value>& params) = 0;
  // The first column of the first row, nullopt when there is no row. For
  // look-ups asked very often: no record set is built.
  virtual std::optional<Value> QueryScalar(std::string_view sql,
                                           const std::vector<Value>& params) = 0;

  // Table definitions: ordinary tables only, in the order they were made.
  virtual std::vector<std::string> TableNames() = 0;
  virtual bool HasTable(std::string_view table) = 0;
  virtual std::vector<FieldDef> Fields(std::string_view table) = 0;  // 3265 when no table
  // 3265 when no table, 3191 when a field of that name (any case) exists.
  virtual void AppendField(std::string_view table, const FieldDef& field) = 0;
  virtual void RefreshTableDefs() = 0;

  // Nested transactions are allowed; Commit/Rollback without one: 3034.
  // Statements naming an external file cannot run inside a transaction.
  virtual void BeginTransaction() = 0;
  virtual void CommitTransaction() = 0;
  virtual void RollbackTransaction() = 0;
  // Names the outermost transaction in progress with a number no other
  // transaction of the process had; 0 outside a transaction. A value that
  // cannot change while one transaction lasts may be kept under it.
  virtual std::uint64_t TransactionSerial() const = 0;

  virtual const std::string& Path() const = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
};

// True when the table has a field of that name (letter case ignored); false
// when there is no such table. Other failures throw pingfen::Error.
bool HasField(Database& db, std::string_view table, std::string_view field);

// True when a text assigned to the field is stored as that very text, by
// Recordset::Set and by an UPDATE statement alike (a TEXT or untyped column);
// false when there is no such table or field. Callers that write a whole
// table with one statement instead of row by row check it first.
bool StoresTextAsGiven(Database& db, std::string_view table, std::string_view field);

// Sets (or with an empty password removes) the access password of a file.
void SetDatabasePassword(const std::string& path, const std::string& old_password,
                         const std::string& new_password);

}  // namespace pingfen::db
