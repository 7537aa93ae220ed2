// Writes of consecutive steps in one transaction per file: one commit (a
// rollback journal's four syncs) instead of one per step. The steps keep
// their own Transactions, which nest inside the batch. Committed before
// anything outside the process may read or write the files (a grader
// program), and at the end; a killed run loses the open batch as a whole.
#pragma once

#include <vector>

#include "dbengine/database.h"

namespace pingfen::db {

class WriteBatch {
 public:
  // The files in the order their commits must land.
  explicit WriteBatch(std::vector<Database*> commit_order);
  // Rolls back what is still open.
  ~WriteBatch();
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;

  // Begins the batch unless it is open.
  void Open();
  // Commits every file in order (a failure throws and rolls back the files
  // not committed yet); nothing when the batch is not open.
  void Commit();
  bool IsOpen() const { return open_; }

 private:
  void RollBack() noexcept;

  std::vector<Database*> databases_;
  std::vector<bool> begun_;
  bool open_ = false;
};

}  // namespace pingfen::db
