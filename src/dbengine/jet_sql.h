// Translation of the Jet SQL the system writes into SQLite SQL, done once
// per statement text by the engine:
//   select ... into T from ...      make-table (the engine creates T itself)
//   delete * from T                 delete from T
//   isnull(x)                       (-((x) IS NULL)), Jet's -1/0 truth values
//   True / False                    -1 / 0
//   [name]                          "name"
//   #2024-05-01#, #5/1/2024#        '2024-05-01'
//   a & b                           a || b
//   T in 'C:\path\x.mdb'            <schema>.T, the file attached by the engine
//   a bare table name               select * from name
//   x = 'text', x <> ?              ... COLLATE NOCASE (Jet compares texts
//                                   without letter case)
// Everything else (joins in from/where, left join, in (select ... group
// by ...), count(*) as, order by ... asc, update ... set) SQLite reads as is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pingfen::db {

struct JetTranslation {
  // SQLite text. For a make-table statement: the select that fills it.
  std::string sql;
  // Make-table target as an SQL name (quoted, schema-qualified when it lies
  // in an external database); empty for other statements.
  std::string make_table;
  // External database files, in order; file i is attached as ExternalSchema(i).
  std::vector<std::string> external_paths;
  // For a select over one table with no grouping: the same select with the
  // row id as its first column (named kRowIdColumn), and the table (as an
  // SQL name) that Edit/Update write to. Empty when rows cannot be edited.
  std::string rowid_sql;
  std::string update_table;
  // The statement starts with "select" (rows come back).
  bool is_select = false;
};

inline constexpr const char* kRowIdColumn = "pingfen_rowid_";

std::string ExternalSchema(std::size_t index);

// Throws Error 3075 for text that cannot be read (an unterminated literal).
JetTranslation TranslateJetSql(std::string_view jet_sql);

// "name" with inner quotes doubled.
std::string QuoteIdentifier(std::string_view name);

}  // namespace pingfen::db
