// Test helper: database files made from a list of statements, in a
// temporary folder (ScopedTempFolder) the test owns.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "dbengine/database.h"
#include "platform/testing/test_support.h"

namespace pingfen::db::testing {

// Creates a database file and runs the statements on it in one transaction.
inline std::unique_ptr<Database> MakeDatabase(const std::string& path,
                                              std::initializer_list<const char*> statements) {
  auto db = Database::Create(path);
  Transaction transaction(*db);
  for (const char* sql : statements) db->Execute(sql);
  transaction.Commit();
  return db;
}

}  // namespace pingfen::db::testing
