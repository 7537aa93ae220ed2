/*
 * Runs SQL on one SQLite handle and turns failures into the system's numbered errors. Prepare
 * lends out a Statement, from the cache where it can; the caller binds, steps and reads columns,
 * and the Statement's destructor returns or finalises it. A Statement keeps a plain pointer to its
 * Connection, so the Connection object must outlive it, even once closed. SQLite's result codes
 * end in Connection::Throw, which chooses the error by code first and by message text second.
 * ExternalFiles attaches further files to the same handle.
 */
#include "dbengine/connection.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "platform/status.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::db {
namespace {

// Prepared statements kept per connection before unused ones are dropped.
constexpr std::size_t kStatementCacheLimit = 256;
constexpr std::size_t kTranslationCacheLimit = 1024;

bool Contains(std::string_view text, std::string_view part) {
  return textnum::FindNoCase(text, part) != std::string_view::npos;
}

// The name SQLite puts after "prefix: " in its message.
std::string NameAfter(std::string_view message, std::string_view prefix) {
  std::size_t at = message.find(prefix);
  if (at == std::string_view::npos) return std::string(message);
  return std::string(message.substr(at + prefix.size()));
}

bool OnlyBlanksOrSemicolons(const char* tail) {
  for (; tail && *tail; ++tail) {
    if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';') return false;
  }
  return true;
}

// A URI that opens an existing file only, never creating it.
}  // namespace

std::string OpenOnlyUri(const std::string& path, bool read_only) {
  // An empty authority ("file://") keeps a path that starts with "//" a path.
  std::string uri = path.empty() || path[0] != '/' ? "file:" : "file://";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      uri += buf;
    } else {
      uri += c;
    }
  }
  return uri + (read_only ? "?mode=ro" : "?mode=rw");
}

Affinity AffinityOf(std::string_view declared_type) {
  // The order of the tests decides, as in SQLite: "FLOATING POINT" holds INT within POINT and so
  // is an integer type.
  if (Contains(declared_type, "INT")) return Affinity::kInteger;
  if (Contains(declared_type, "CHAR") || Contains(declared_type, "CLOB") ||
      Contains(declared_type, "TEXT")) {
    return Affinity::kText;
  }
  if (declared_type.empty() || Contains(declared_type, "BLOB")) return Affinity::kBlob;
  if (Contains(declared_type, "REAL") || Contains(declared_type, "FLOA") ||
      Contains(declared_type, "DOUB")) {
    return Affinity::kReal;
  }
  return Affinity::kNumeric;
}

FieldType FieldTypeOf(std::string_view t) {
  // Narrow names go before the general ones they contain: SMALLINT before INT here, LONGTEXT
  // before TEXT below. A type that matches nothing ends as text.
  if (Contains(t, "SMALLINT") || Contains(t, "TINYINT") || Contains(t, "SHORT") ||
      Contains(t, "BOOL") || Contains(t, "BIT")) {
    return FieldType::kInteger;
  }
  if (Contains(t, "INT")) return FieldType::kLong;
  if (Contains(t, "MEMO") || Contains(t, "LONGTEXT") || Contains(t, "CLOB"))
    return FieldType::kMemo;
  if (Contains(t, "CHAR") || Contains(t, "TEXT")) return FieldType::kText;
  if (Contains(t, "DATE") || Contains(t, "TIME")) return FieldType::kDate;
  if (Contains(t, "BLOB") || Contains(t, "BINARY") || Contains(t, "OLE")) return FieldType::kBinary;
  if (Contains(t, "REAL") || Contains(t, "FLOA") || Contains(t, "DOUB") || Contains(t, "SINGLE") ||
      Contains(t, "NUM") || Contains(t, "DEC") || Contains(t, "CURRENCY")) {
    return FieldType::kReal;
  }
  return FieldType::kText;
}

Value CoerceForColumn(const Value& value, Affinity affinity, std::string_view column) {
  if (value.IsNull() || value.IsBlob()) return value;
  switch (affinity) {
    case Affinity::kText:
      return value.IsText() ? value : Value(value.ToText());
    case Affinity::kInteger:
    case Affinity::kReal: {
      double number = 0;
      if (value.IsText()) {
        const std::string& text = std::get<std::string>(value.raw());
        if (!textnum::IsNumeric(text)) {
          textnum::Fail(textnum::err::kConversion,
                        "数据类型转换错误。字段 '" + std::string(column) + "'");
        }
        number = textnum::ToNumber(text);
      } else if (value.IsInteger()) {
        // A whole number is returned as it is, not by way of a double, which holds every integer
        // exactly only up to 2^53.
        return affinity == Affinity::kInteger ? value : Value(value.ToReal());
      } else {
        number = value.ToReal();
      }
      if (affinity == Affinity::kReal) return Value(number);
      return Value(Value(number).ToInt64());
    }
    case Affinity::kNumeric:
    case Affinity::kBlob:
      return value;
  }
  return value;
}

// ---- Statement -------------------------------------------------------------

Statement::Statement(Connection& connection, sqlite3_stmt* stmt, std::string sql, bool owned)
    : connection_(&connection), stmt_(stmt), sql_(std::move(sql)), owned_(owned) {}

// The source is left with a null stmt_, which its destructor takes as nothing to do; otherwise one
// statement would be released twice.
Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_),
      stmt_(std::exchange(other.stmt_, nullptr)),
      sql_(std::move(other.sql_)),
      owned_(other.owned_) {}

Statement::~Statement() {
  if (!stmt_) return;
  if (owned_) {
    sqlite3_finalize(stmt_);
  } else {
    connection_->Release(stmt_, sql_);
  }
}

// The count must match exactly, so too many values fail with the same error as too few. SQLite
// numbers parameters from 1: params[0] goes to index 1.
void Statement::Bind(const std::vector<Value>& params) {
  int expected = sqlite3_bind_parameter_count(stmt_);
  if (static_cast<int>(params.size()) != expected) {
    textnum::Fail(textnum::err::kTooFewParameters,
                  "参数不足，期待是 " + std::to_string(expected) + "。");
  }
  for (std::size_t i = 0; i < params.size(); ++i) Bind(static_cast<int>(i) + 1, params[i]);
}

void Statement::Bind(int index, const Value& value) {
  int rc = SQLITE_OK;
  const auto& v = value.raw();
  if (value.IsNull()) {
    rc = sqlite3_bind_null(stmt_, index);
  } else if (auto* i = std::get_if<std::int64_t>(&v)) {
    rc = sqlite3_bind_int64(stmt_, index, *i);
  } else if (auto* d = std::get_if<double>(&v)) {
    rc = sqlite3_bind_double(stmt_, index, *d);
  } else if (auto* s = std::get_if<std::string>(&v)) {
    // SQLITE_TRANSIENT has SQLite copy the bytes during the call, so the value may be gone before
    // the statement is stepped.
    rc = sqlite3_bind_text(stmt_, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
  } else if (auto* b = std::get_if<Value::Blob>(&v)) {
    rc = sqlite3_bind_blob(stmt_, index, b->data(), static_cast<int>(b->size()), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) connection_->Throw(rc, sql_);
}

bool Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  connection_->Throw(rc, sql_);
}

Value Statement::Column(int index) const {
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER:
      return Value(static_cast<std::int64_t>(sqlite3_column_int64(stmt_, index)));
    case SQLITE_FLOAT:
      return Value(sqlite3_column_double(stmt_, index));
    case SQLITE_TEXT: {
      // sqlite3_column_text comes before sqlite3_column_bytes because it may convert the text and
      // so change its length. The length is passed on so that a zero byte inside the text does not
      // cut it short.
      auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
      return Value(std::string(text, sqlite3_column_bytes(stmt_, index)));
    }
    case SQLITE_BLOB: {
      auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, index));
      return Value(Value::Blob(data, data + sqlite3_column_bytes(stmt_, index)));
    }
    default:
      return Value();
  }
}

// ---- Connection ------------------------------------------------------------

Connection::Connection(sqlite3* handle, std::string path, OpenOptions options)
    : handle_(handle), path_(std::move(path)), options_(std::move(options)) {}

Connection::~Connection() { Close(); }

void Connection::Close() {
  if (!handle_) return;
  // Statements still on lease are finalised here too, so a cached lease may only be destroyed
  // after Close. One that owns its statement finalises it itself, and sqlite3_close_v2 keeps the
  // handle's resources until then.
  for (auto& [sql, cached] : statements_) sqlite3_finalize(cached.stmt);
  statements_.clear();
  sqlite3_close_v2(handle_);  // rolls back an open transaction
  handle_ = nullptr;
  transaction_depth = 0;
  transaction_serial = 0;
}

void Connection::EnsureOpen() const {
  if (!handle_)
    textnum::Fail(textnum::err::kObjectClosed,
                  "对象无效或不再被设置。数据库 '" + path_ + "' 已关闭。");
}

Statement Connection::Prepare(const std::string& sql, bool cache) {
  EnsureOpen();
  if (cache) {
    auto found = statements_.find(sql);
    // A statement on lease can't be shared, since both users would bind and step the same cursor.
    // The request goes on to prepare a second copy.
    if (found != statements_.end() && !found->second.in_use) {
      found->second.in_use = true;
      return Statement(*this, found->second.stmt, sql, false);
    }
  }
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v3(handle_, sql.c_str(), static_cast<int>(sql.size()),
                              cache ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, &tail);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    Throw(rc, sql);
  }
  if (!stmt) textnum::Fail(textnum::err::kSyntaxError, "查询表达式中的语法错误: 空语句");
  // SQLite compiles the first statement only; without this check a second one in the text would be
  // dropped silently.
  if (!OnlyBlanksOrSemicolons(tail)) {
    sqlite3_finalize(stmt);
    textnum::Fail(textnum::err::kTextAfterStatement, "在 SQL 语句结尾之后找到字符。");
  }
  // A text found in the map here is out on lease, so the new copy is owned by its Statement and
  // finalised at the end instead of cached.
  if (!cache || statements_.count(sql)) return Statement(*this, stmt, sql, true);
  // Drops every idle statement at once. Leased ones stay, so the map can pass the limit: with 256
  // on lease the next one makes 257.
  if (statements_.size() >= kStatementCacheLimit) {
    for (auto it = statements_.begin(); it != statements_.end();) {
      if (it->second.in_use) {
        ++it;
      } else {
        sqlite3_finalize(it->second.stmt);
        it = statements_.erase(it);
      }
    }
  }
  statements_.emplace(sql, Cached{stmt, true});
  return Statement(*this, stmt, sql, false);
}

void Connection::Release(sqlite3_stmt* stmt, const std::string& sql) {
  if (!handle_) return;  // Close finalised every cached statement already
  // Resetting ends a half-read query and its hold on the file; clearing the bindings keeps old
  // values from reaching the next lease.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (auto found = statements_.find(sql);
      found != statements_.end() && found->second.stmt == stmt) {
    found->second.in_use = false;
    return;
  }
  sqlite3_finalize(stmt);  // dropped from the cache while leased
}

void Connection::Run(const std::string& sql, const std::vector<Value>& params) {
  Statement stmt = Prepare(sql);
  if (!params.empty()) stmt.Bind(params);
  while (stmt.Step()) {
  }
}

// The reference points into the map. Later insertions leave it valid, but the clear below does
// not, so it must be used or copied before the next call.
const JetTranslation& Connection::Translate(std::string_view jet_sql) {
  std::string key(jet_sql);
  auto found = translations_.find(key);
  if (found != translations_.end()) return found->second;
  JetTranslation translation = TranslateJetSql(jet_sql);
  if (translations_.size() >= kTranslationCacheLimit) translations_.clear();
  return translations_.emplace(std::move(key), std::move(translation)).first->second;
}

// The system's reason of a failed file operation, " (<path>: <text> (<name>))".
// A full disk is SQLITE_FULL, for which SQLite keeps no number: the Unix
// file layer returns it only for ENOSPC (no page limit is ever set). For
// failed reads, writes and opens SQLite keeps the system's number.
std::string Connection::SystemReason(int rc) const {
  int error_number = 0;
  if ((rc & 0xff) == SQLITE_FULL) {
    error_number = ENOSPC;
  } else if (((rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_CANTOPEN) && handle_) {
    error_number = sqlite3_system_errno(handle_);
  }
  if (error_number == 0) return "";
  return " (" + platform::Status::Failure(error_number, path_).ToString() + ")";
}

void Connection::Throw(int rc, std::string_view sql) const {
  // Taken first, because the handle keeps only the message of its latest call. After Close only
  // the general text for the code is left.
  std::string message = handle_ ? sqlite3_errmsg(handle_) : sqlite3_errstr(rc);
  std::string statement(sql);
  // The low byte is the primary code of an extended one: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
  // 0xff is 5, SQLITE_BUSY. No case needs a break, as textnum::Fail does not return.
  switch (rc & 0xff) {
    case SQLITE_READONLY:
      textnum::Fail(textnum::err::kReadOnly, "不能更新。数据库或对象为只读。");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      textnum::Fail(textnum::err::kLocked, "不能更新；当前被锁定。(" + path_ + ")");
    case SQLITE_CONSTRAINT:
      textnum::Fail(textnum::err::kDuplicateValue,
                    "由于在索引、主关键字或关系中出现重复值，更改未成功。(" + message + ")");
    case SQLITE_FULL:
      textnum::Fail(textnum::err::kDiskFull, "磁盘已满。" + SystemReason(rc));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      textnum::Fail(textnum::err::kUnrecognizedFormat, "不可识别的数据库格式 '" + path_ + "'。");
    default:
      break;
  }
  // The failures below share the general SQLITE_ERROR, so SQLite's English message has to tell
  // them apart. rfind with position 0 tests for a prefix.
  if (message.rfind("no such table: ", 0) == 0) {
    textnum::Fail(textnum::err::kTableNotFound,
                  "找不到输入表或查询 '" + NameAfter(message, "no such table: ") + "'。");
  }
  if (message.rfind("no such column: ", 0) == 0) {
    // Jet takes a name it doesn't know for a parameter, hence the error for a missing one.
    textnum::Fail(
        textnum::err::kTooFewParameters,
        "参数不足，期待是 1。(未知的字段 '" + NameAfter(message, "no such column: ") + "')");
  }
  if (message.find("already exists") != std::string::npos) {
    // "table Foo already exists" becomes "Foo already exists" here and "Foo" on the next line.
    std::string name = NameAfter(message, "table ");
    name = name.substr(0, name.find(" already exists"));
    textnum::Fail(textnum::err::kTableExists, "表 '" + name + "' 已存在。");
  }
  if (message.rfind("duplicate column name: ", 0) == 0) {
    textnum::Fail(textnum::err::kFieldExists,
                  "不能多次定义字段 '" + NameAfter(message, "duplicate column name: ") + "'。");
  }
  if (message.find("syntax error") != std::string::npos ||
      message.find("incomplete input") != std::string::npos ||
      message.find("unrecognized token") != std::string::npos ||
      message.find("no such function") != std::string::npos) {
    textnum::Fail(textnum::err::kSyntaxError,
                  "查询表达式中的语法错误: " + message + " (" + statement + ")");
  }
  textnum::Fail(textnum::err::kDatabaseEngine,
                "数据库引擎错误: " + message + SystemReason(rc) + " (" + statement + ")");
}

// ---- ExternalFiles ---------------------------------------------------------

ExternalFiles::ExternalFiles(Connection& connection, const std::vector<std::string>& paths)
    : connection_(connection) {
  if (paths.empty()) return;
  // SQLite will not detach a file that an open transaction is using, so Detach could not do its
  // part.
  if (connection.transaction_depth > 0) {
    textnum::Fail(textnum::err::kInvalidOperation, "外部数据库不能在事务中使用。");
  }
  // A constructor that throws gets no destructor call, so the files attached so far have to be
  // detached in the handler.
  try {
    for (const std::string& data_path : paths) {
      const std::string path = connection.options().native_path
                                   ? connection.options().native_path(data_path)
                                   : data_path;
      std::error_code ec;  // a native path by now: checked here, below the platform
      if (!std::filesystem::is_regular_file(path, ec)) {
        textnum::Fail(textnum::err::kFileNotFoundDb, "找不到文件 '" + data_path + "'。");
      }
      // The name comes from the count before it rises; Detach lowers the count first and so
      // arrives at the same names in reverse.
      std::string schema = ExternalSchema(attached_);
      connection.Run("ATTACH DATABASE ? AS " + schema,
                     {Value(OpenOnlyUri(path, connection.options().read_only))});
      // Counted before the password check, so that a refused file is detached as well.
      ++attached_;
      if (!StoredPasswordHash(connection, schema).empty()) {
        textnum::Fail(textnum::err::kNotAValidPassword, "不是有效的密码。");
      }
    }
  } catch (...) {
    Detach();
    throw;
  }
}

ExternalFiles::~ExternalFiles() { Detach(); }

void ExternalFiles::Detach() {
  if (!connection_.IsOpen()) attached_ = 0;
  while (attached_ > 0) {
    --attached_;
    std::string sql = "DETACH DATABASE " + ExternalSchema(attached_);
    // The result is ignored, because this runs in a destructor and while another exception is
    // being handled. Statements over the attached files have to be finished by now, or SQLite
    // refuses with a lock error.
    sqlite3_exec(connection_.handle(), sql.c_str(), nullptr, nullptr, nullptr);
  }
}

}  // namespace pingfen::db
