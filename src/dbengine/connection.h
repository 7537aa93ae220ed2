// One open SQLite file: the handle, the prepared statements (kept per SQL
// text, so a statement is prepared once however often it runs), the Jet
// translations, the transaction depth, and the mapping of SQLite failures
// onto the system's error numbers.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dbengine/database.h"
#include "dbengine/jet_sql.h"
#include "dbengine/password.h"

namespace pingfen::db {

// How a column stores what is assigned to it (SQLite's affinity of the
// declared type).
enum class Affinity { kText, kInteger, kReal, kNumeric, kBlob };
Affinity AffinityOf(std::string_view declared_type);
FieldType FieldTypeOf(std::string_view declared_type);
// The value as the column keeps it: a number assigned to a text column
// becomes its decimal text; numeric text assigned to a number column becomes
// the number (other text fails with 3421).
Value CoerceForColumn(const Value& value, Affinity affinity, std::string_view column);

class Connection;

// A prepared statement borrowed from the connection; reset and unbound when
// the lease ends.
class Statement {
 public:
  Statement(Connection& connection, sqlite3_stmt* stmt, std::string sql, bool owned);
  Statement(Statement&& other) noexcept;
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* get() const { return stmt_; }
  const std::string& sql() const { return sql_; }
  void Bind(const std::vector<Value>& params);
  void Bind(int index, const Value& value);
  // Steps once: true with a row, false when done; failures throw.
  bool Step();
  Value Column(int index) const;

 private:
  Connection* connection_;
  sqlite3_stmt* stmt_;
  std::string sql_;
  bool owned_;  // finalised at the end of the lease (not in the cache)
};

class Connection {
 public:
  Connection(sqlite3* handle, std::string path, OpenOptions options);
  ~Connection();

  sqlite3* handle() const { return handle_; }
  const std::string& path() const { return path_; }
  const OpenOptions& options() const { return options_; }
  bool IsOpen() const { return handle_ != nullptr; }
  void Close();
  void EnsureOpen() const;

  // The prepared statement for this SQLite text; cached unless `cache` is
  // false (statements over attached files).
  Statement Prepare(const std::string& sql, bool cache = true);
  // Runs a statement that returns no rows.
  void Run(const std::string& sql, const std::vector<Value>& params = {});
  const JetTranslation& Translate(std::string_view jet_sql);

  int transaction_depth = 0;
  std::uint64_t transaction_serial = 0;  // of the outermost transaction; 0 outside one

  [[noreturn]] void Throw(int rc, std::string_view sql) const;

 private:
  std::string SystemReason(int rc) const;
  friend class Statement;
  void Release(sqlite3_stmt* stmt, const std::string& sql);

  struct Cached {
    sqlite3_stmt* stmt;
    bool in_use;
  };
  sqlite3* handle_;
  std::string path_;
  OpenOptions options_;
  std::unordered_map<std::string, Cached> statements_;
  std::unordered_map<std::string, JetTranslation> translations_;
};

// Attaches the external files a statement names for as long as it lives.
class ExternalFiles {
 public:
  ExternalFiles(Connection& connection, const std::vector<std::string>& paths);
  ~ExternalFiles();
  ExternalFiles(const ExternalFiles&) = delete;
  ExternalFiles& operator=(const ExternalFiles&) = delete;

 private:
  void Detach();
  Connection& connection_;
  std::size_t attached_ = 0;
};

// "file:" URI that opens an existing file only (never creates one).
std::string OpenOnlyUri(const std::string& path, bool read_only);

// Password check (salted PBKDF2-HMAC-SHA256 kept in the metadata table).
inline constexpr const char* kMetaTable = "pingfen_meta";
bool PasswordMatches(const std::string& password, const std::string& stored);
std::string PasswordFromConnect(std::string_view connect);
// The stored hash of the file (or attached schema), "" when it has none.
std::string StoredPasswordHash(Connection& connection, const std::string& schema = "main");

std::unique_ptr<Recordset> MakeRecordset(std::shared_ptr<Connection> connection, Statement& stmt,
                                         bool editable, const std::string& update_table,
                                         std::string not_editable_reason);

}  // namespace pingfen::db
