// Test helper: a temporary folder with fresh database files.
#pragma once

#include <filesystem>
#include <string>

#include "dbengine/database.h"

namespace pingfen::db::testing {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pingfen-db-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Creates a database file and runs the statements on it.
inline std::unique_ptr<Database> MakeDatabase(const std::string& path,
                                              std::initializer_list<const char*> statements) {
  auto db = Database::Create(path);
  Transaction transaction(*db);
  for (const char* sql : statements) db->Execute(sql);
  transaction.Commit();
  return db;
}

}  // namespace pingfen::db::testing
