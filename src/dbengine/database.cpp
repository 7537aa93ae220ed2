// The database engine over SQLite files.
#include "dbengine/database.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "dbengine/connection.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::db {
namespace {

// Time SQLite keeps retrying a locked file before the call fails, in milliseconds. It is set on
// the handle before the first read in OpenConnection, so a file another process holds for a moment
// does not fail at once.
constexpr int kBusyTimeoutMs = 5000;

// Serials of outermost transactions, unique in the process.
std::uint64_t NextSerial() {
  // The first serial handed out is 1, which leaves 0 free to mean that no transaction is open. The
  // counter is atomic because databases on different threads share it.
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}
constexpr const char* kSnapshotReason = "快照类型的记录集";
constexpr const char* kJoinReason = "记录集来自多个表、分组、计算或外部数据库";

// Builds the type text that goes into the column definition. A text size is kept only there: a
// size of 50 gives TEXT(50), which DeclaredSize reads back later, while 0 or less gives plain
// TEXT.
std::string DeclaredType(const FieldDef& field) {
  switch (field.type) {
    case FieldType::kLong:
      return "INTEGER";
    case FieldType::kInteger:
      return "SMALLINT";
    case FieldType::kText:
      return field.size > 0 ? "TEXT(" + std::to_string(field.size) + ")" : "TEXT";
    case FieldType::kMemo:
      return "LONGTEXT";
    case FieldType::kReal:
      return "REAL";
    case FieldType::kDate:
      return "DATETIME";
    case FieldType::kBinary:
      return "BLOB";
  }
  // Reached only by a value outside the listed enumerators, which is then stored as text.
  return "TEXT";
}

// The size written in a declared type such as "TEXT(50)"; 0 when none.
int DeclaredSize(std::string_view declared) {
  // For "TEXT(50)" the bracket is at index 4, so the number is read from "50)".
  std::size_t open = declared.find('(');
  if (open == std::string_view::npos) return 0;
  return static_cast<int>(textnum::LeadingNumber(declared.substr(open + 1)));
}

class SqliteDatabase final : public Database {
 public:
  explicit SqliteDatabase(std::shared_ptr<Connection> connection)
      : connection_(std::move(connection)) {}
  // Record sets are handed the same shared pointer, so the Connection object can outlive this one.
  // Closing here ends access to the file without waiting for the last holder.
  ~SqliteDatabase() override { connection_->Close(); }

  std::unique_ptr<Recordset> OpenRecordset(std::string_view sql, RecordsetType type) override {
    // Any type but kDynaset gives a read-only set, even when the select reads a single table.
    return Select(sql, {}, type == RecordsetType::kDynaset);
  }

  std::unique_ptr<Recordset> Query(std::string_view sql,
                                   const std::vector<Value>& params) override {
    return Select(sql, params, true);
  }

  std::optional<Value> QueryScalar(std::string_view sql,
                                   const std::vector<Value>& params) override {
    connection_->EnsureOpen();
    const JetTranslation& translation = connection_->Translate(sql);
    // Declared before the statement on purpose: locals are destroyed in reverse order, so the
    // statement is given back before the attached files are detached. The same order is kept in
    // Execute and Select.
    ExternalFiles external(*connection_, translation.external_paths);
    Statement stmt = connection_->Prepare(translation.sql, translation.external_paths.empty());
    stmt.Bind(params);
    // No row gives nullopt; a row whose first column is Null gives a Value holding Null. Callers
    // can tell the two apart.
    if (!stmt.Step()) return std::nullopt;
    return stmt.Column(0);
  }

  long Execute(std::string_view sql) override { return Execute(sql, {}); }

  long Execute(std::string_view sql, const std::vector<Value>& params) override {
    connection_->EnsureOpen();
    const JetTranslation translation = connection_->Translate(sql);
    ExternalFiles external(*connection_, translation.external_paths);
    // Runs while the external files are attached, because the select may read them. MakeTable
    // starts and ends its own transaction inside this call, so attaching comes before it and
    // detaching after it.
    if (!translation.make_table.empty()) return MakeTable(translation, params);
    Statement stmt = connection_->Prepare(translation.sql, translation.external_paths.empty());
    stmt.Bind(params);
    // The work is done by stepping, and a statement may yield rows, so it is stepped to the end
    // and any rows are dropped.
    while (stmt.Step()) {
    }
    // A select changes nothing, and sqlite3_changes would still hold the count of an earlier
    // insert, update or delete, hence the fixed 0.
    return translation.is_select ? 0 : sqlite3_changes(connection_->handle());
  }

  std::vector<std::string> TableNames() override {
    // The underscore is escaped because LIKE takes a bare one as any character; a user table
    // called sqlite1 would then vanish from the list along with SQLite's own tables. The metadata
    // table is left out as well.
    Statement stmt = connection_->Prepare(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\' AND name<>'" +
        std::string(kMetaTable) + "' ORDER BY rowid");
    std::vector<std::string> names;
    while (stmt.Step()) names.push_back(stmt.Column(0).ToText());
    return names;
  }

  bool HasTable(std::string_view table) override {
    // The metadata table is reported as missing, so Fields and AppendField, which both come
    // through here, refuse it with the item-not-found error.
    if (textnum::EqualsNoCase(table, kMetaTable)) return false;
    Statement stmt = connection_->Prepare(
        "SELECT 1 FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE");
    stmt.Bind(1, Value(std::string(table)));
    return stmt.Step();
  }

  std::vector<FieldDef> Fields(std::string_view table) override {
    if (!HasTable(table)) {
      textnum::Fail(textnum::err::kItemNotFound,
                    "在此集合中找不到项目。(表 '" + std::string(table) + "')");
    }
    Statement stmt = connection_->Prepare("SELECT name, type FROM pragma_table_info(?)");
    stmt.Bind(1, Value(std::string(table)));
    std::vector<FieldDef> fields;
    while (stmt.Step()) {
      std::string declared = stmt.Column(1).ToText();
      fields.push_back({stmt.Column(0).ToText(), FieldTypeOf(declared), DeclaredSize(declared)});
    }
    return fields;
  }

  void AppendField(std::string_view table, const FieldDef& field) override {
    // Fields also fails when the table does not exist, so the table is checked before the new
    // name. Names are compared without letter case, as SQLite does for columns.
    for (const FieldDef& existing : Fields(table)) {
      if (textnum::EqualsNoCase(existing.name, field.name)) {
        textnum::Fail(textnum::err::kFieldExists, "不能多次定义字段 '" + field.name + "'。");
      }
    }
    // Identifiers cannot be bound as parameters, so both names are quoted into the text.
    connection_->Run("ALTER TABLE " + QuoteIdentifier(table) + " ADD COLUMN " +
                     QuoteIdentifier(field.name) + " " + DeclaredType(field));
  }

  void RefreshTableDefs() override {
    // Table definitions are read from the file at every call; nothing to do.
    connection_->EnsureOpen();
  }

  void BeginTransaction() override {
    connection_->EnsureOpen();
    // Each level has its own savepoint, named by its depth: pingfen_t1 for the outermost,
    // pingfen_t2 for one nested in it. The depth rises only after the statement succeeds, so a
    // failure here leaves the count in step with SQLite's savepoint stack.
    connection_->Run("SAVEPOINT pingfen_t" + std::to_string(connection_->transaction_depth + 1));
    if (++connection_->transaction_depth == 1) connection_->transaction_serial = NextSerial();
  }

  void CommitTransaction() override {
    RequireTransaction();
    // Releasing an inner savepoint only merges its changes into the level around it; releasing
    // pingfen_t1 commits to the file. If this throws, the depth is unchanged and a rollback still
    // addresses the same savepoint.
    connection_->Run("RELEASE pingfen_t" + std::to_string(connection_->transaction_depth));
    if (--connection_->transaction_depth == 0) connection_->transaction_serial = 0;
  }

  void RollbackTransaction() override {
    RequireTransaction();
    std::string name = "pingfen_t" + std::to_string(connection_->transaction_depth);
    // ROLLBACK TO undoes the changes but leaves the savepoint on the stack. The RELEASE after it
    // removes the savepoint; without it the level would stay open while the depth says it has
    // ended.
    connection_->Run("ROLLBACK TO " + name);
    connection_->Run("RELEASE " + name);
    if (--connection_->transaction_depth == 0) connection_->transaction_serial = 0;
  }

  std::uint64_t TransactionSerial() const override {
    return connection_->IsOpen() ? connection_->transaction_serial : 0;
  }

  const std::string& Path() const override { return connection_->path(); }
  void Close() override { connection_->Close(); }
  bool IsOpen() const override { return connection_->IsOpen(); }

 private:
  // Shared path of OpenRecordset and Query. The statement and the attached files last only for
  // this call, which works because a record set reads its rows when it opens.
  std::unique_ptr<Recordset> Select(std::string_view sql, const std::vector<Value>& params,
                                    bool dynaset) {
    connection_->EnsureOpen();
    const JetTranslation translation = connection_->Translate(sql);
    // Action queries are refused before any file is attached or any statement prepared, so the
    // refused text has no effect.
    if (!translation.make_table.empty() || !translation.is_select) {
      textnum::Fail(textnum::err::kInvalidOperation,
                    "无效的操作。不能对操作查询打开记录集: " + std::string(sql));
    }
    ExternalFiles external(*connection_, translation.external_paths);
    // An editable set needs the rowid form of the select, because Update must find the row again.
    // When the translation has no such form, a dynaset falls back to the plain select and is
    // read-only.
    bool editable = dynaset && !translation.rowid_sql.empty();
    Statement stmt = connection_->Prepare(editable ? translation.rowid_sql : translation.sql,
                                          translation.external_paths.empty());
    stmt.Bind(params);
    // The reason follows the type asked for: a dynaset that cannot be edited blames its source, a
    // snapshot its type.
    return MakeRecordset(connection_, stmt, editable, translation.update_table,
                         dynaset ? kJoinReason : kSnapshotReason);
  }

  void RequireTransaction() {
    connection_->EnsureOpen();
    if (connection_->transaction_depth == 0) {
      textnum::Fail(textnum::err::kNoTransaction, "没有开始事务就试图提交或回滚事务。");
    }
  }

  // select ... into T: T gets the columns of the select with their declared
  // types (so INTEGER and TEXT columns stay what they were), then its rows.
  long MakeTable(const JetTranslation& translation, const std::vector<Value>& params) {
    std::string create = "CREATE TABLE " + translation.make_table + " (";
    {
      // Prepared only to learn the column names and types; it is never stepped, so the parameters
      // are not bound. The inner block ends its lease before the transaction begins.
      Statement select = connection_->Prepare(translation.sql, false);
      sqlite3_stmt* s = select.get();
      std::vector<std::string> used;
      for (int i = 0; i < sqlite3_column_count(s); ++i) {
        std::string name = sqlite3_column_name(s, i);
        // Makes names unique without regard to letter case, since a table cannot hold two equal
        // ones. Three columns all called a become a, a:1 and a:2.
        for (int n = 1;
             std::any_of(used.begin(), used.end(),
                         [&](const std::string& u) { return textnum::EqualsNoCase(u, name); });
             ++n) {
          name = std::string(sqlite3_column_name(s, i)) + ":" + std::to_string(n);
        }
        used.push_back(name);
        // Null for a computed column, which has no declared type; the new column is then created
        // without one.
        const char* declared = sqlite3_column_decltype(s, i);
        create +=
            (i ? ", " : "") + QuoteIdentifier(name) + (declared ? " " + std::string(declared) : "");
      }
    }
    create += ")";
    // Stands outside the try block, so a failure to begin does not roll back a transaction that
    // never started. Creating and filling the table share it, so a failed insert leaves no empty
    // table behind.
    BeginTransaction();
    try {
      connection_->Run(create);
      Statement insert = connection_->Prepare(
          "INSERT INTO " + translation.make_table + " " + translation.sql, false);
      insert.Bind(params);
      while (insert.Step()) {
      }
      long rows = sqlite3_changes(connection_->handle());
      CommitTransaction();
      return rows;
    } catch (...) {
      // The insert statement has already been destroyed by the time this handler runs, so it is
      // not in the way of the rollback.
      RollbackTransaction();
      throw;
    }
  }

  std::shared_ptr<Connection> connection_;
};

// True when the file's header says write-ahead logging (format versions 2).
// Read directly: the engine checks the native files it is handed.
bool InWalMode(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char header[20] = {};
  // A file that cannot be read or is shorter than 20 bytes counts as not being in this mode;
  // opening it normally then decides what it is.
  if (!file.read(header, sizeof header)) return false;
  return header[18] == 2 && header[19] == 2;
}

// A read-only connection that closes last leaves a write-ahead log and its
// index beside the file. A file in that mode, when this process may write
// to it and its folder, is therefore read through a writable connection
// that refuses writes (query_only), whose close removes both.
bool ReadThroughWritableConnection(const std::string& path) {
  if (!InWalMode(path)) return false;
  // A bare file name has an empty parent path, which the check below takes as the current folder.
  // The folder matters because the log and its index are created and removed there.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return ::access(path.c_str(), W_OK) == 0 &&
         ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

// Reading the schema tells a database from any other file.
void ReadSchema(Connection& connection) { connection.Run("SELECT count(*) FROM sqlite_master"); }

// Opens the file behind the URI, or fails with the system's error numbers.
//
// Every file keeps the journal mode it came with: the exam shell shares these
// files, and a grading folder on a network file system cannot use a
// write-ahead log. Callers group their writes in transactions instead.
std::shared_ptr<Connection> OpenConnection(const std::string& path, const OpenOptions& options,
                                           bool create) {
  const bool query_only = options.read_only && !create && ReadThroughWritableConnection(path);
  const bool read_only_handle = options.read_only && !query_only;
  int flags = SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX |
              (read_only_handle ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
  std::string uri = OpenOnlyUri(path, read_only_handle);
  if (create) {
    flags |= SQLITE_OPEN_CREATE;
    uri = uri.substr(0, uri.rfind('?')) + "?mode=rwc";
  }
  sqlite3* handle = nullptr;
  int rc = sqlite3_open_v2(uri.c_str(), &handle, flags, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(handle);
    textnum::Fail(textnum::err::kCannotOpenDatabase, "不能打开数据库 '" + path + "'。");
  }
  auto connection = std::make_shared<Connection>(handle, path, options);
  sqlite3_busy_timeout(handle, kBusyTimeoutMs);
  sqlite3_extended_result_codes(handle, 1);
  if (query_only) connection->Run("PRAGMA query_only=ON");
  if (options.exclusive) connection->Run("PRAGMA locking_mode=EXCLUSIVE");
  return connection;
}

}  // namespace

std::unique_ptr<Database> Database::Open(const std::string& path, const OpenOptions& options) {
  // The engine sits below the platform: callers hand it native paths, which
  // it checks itself.
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) {
    textnum::Fail(textnum::err::kFileNotFoundDb, "找不到文件 '" + path + "'。");
  }
  if (!std::filesystem::is_regular_file(path, ec)) {
    textnum::Fail(textnum::err::kUnrecognizedFormat, "不可识别的数据库格式 '" + path + "'。");
  }
  std::shared_ptr<Connection> connection = OpenConnection(path, options, false);
  // The opening reads share one read transaction: the file is locked and
  // looked at for a journal once, not per statement. The password is
  // derived after it ends.
  connection->Run("BEGIN");
  ReadSchema(*connection);
  std::string stored = StoredPasswordHash(*connection);
  connection->Run("COMMIT");
  if (!stored.empty() && !PasswordMatches(PasswordFromConnect(options.connect), stored)) {
    textnum::Fail(textnum::err::kNotAValidPassword, "不是有效的密码。");
  }
  return std::make_unique<SqliteDatabase>(std::move(connection));
}

std::unique_ptr<Database> Database::Create(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    textnum::Fail(textnum::err::kDatabaseExists, "数据库已存在。('" + path + "')");
  }
  std::shared_ptr<Connection> connection = OpenConnection(path, {}, true);
  ReadSchema(*connection);
  // The metadata table makes the file a database at once (SQLite writes
  // nothing until the first table exists).
  connection->Run("CREATE TABLE IF NOT EXISTS " + std::string(kMetaTable) +
                  " (name TEXT PRIMARY KEY, value TEXT)");
  return std::make_unique<SqliteDatabase>(std::move(connection));
}

// If beginning throws, the object is never constructed and its destructor does not run, so nothing
// is rolled back by mistake. The database is not owned and must outlive this object.
Transaction::Transaction(Database& db) : db_(&db) { db_->BeginTransaction(); }

Transaction::~Transaction() {
  if (done_) return;
  // An exception leaving a destructor would end the process, above all while another one is
  // already unwinding the stack.
  try {
    db_->RollbackTransaction();
  } catch (const std::exception&) {
    // The database was closed meanwhile: nothing is left to roll back.
  }
}

void Transaction::Commit() {
  db_->CommitTransaction();
  // Set only after the commit succeeds; if it throws, the destructor still rolls back.
  done_ = true;
}

bool HasField(Database& db, std::string_view table, std::string_view field) {
  // Fields throws for an unknown table, so this test turns that case into a plain false.
  if (!db.HasTable(table)) return false;
  for (const FieldDef& f : db.Fields(table)) {
    if (textnum::EqualsNoCase(f.name, field)) return true;
  }
  return false;
}

bool StoresTextAsGiven(Database& db, std::string_view table, std::string_view field) {
  if (!db.HasTable(table)) return false;
  const std::optional<Value> declared =
      db.QueryScalar("select type from pragma_table_info(?) where name=?",
                     {Value(std::string(table)), Value(std::string(field))});
  if (!declared) return false;
  const Affinity affinity = AffinityOf(declared->ToText());
  return affinity == Affinity::kText || affinity == Affinity::kBlob;
}

void SetDatabasePassword(const std::string& path, const std::string& old_password,
                         const std::string& new_password) {
  SetDatabasePassword(path, old_password, new_password, kDefaultPasswordIterations);
}

void SetDatabasePassword(const std::string& path, const std::string& old_password,
                         const std::string& new_password, int iterations) {
  // The count is checked before the file changes.
  const std::string stored = new_password.empty() ? "" : HashPassword(new_password, iterations);
  // A wrong old password throws here, before anything is written.
  auto db = Database::Open(path, {.connect = ";pwd=" + old_password});
  db->Execute("CREATE TABLE IF NOT EXISTS " + std::string(kMetaTable) +
              " (name TEXT PRIMARY KEY, value TEXT)");
  // Removing the password deletes its row, which is how Open recognises a file without one.
  // Setting it replaces the row, as name is the primary key, so at most one hash is stored.
  if (new_password.empty()) {
    db->Execute("DELETE FROM " + std::string(kMetaTable) + " WHERE name='password'");
  } else {
    db->Execute("INSERT OR REPLACE INTO " + std::string(kMetaTable) +
                    " (name, value) VALUES ('password', ?)",
                {Value(stored)});
  }
  db->Close();
}

}  // namespace pingfen::db
