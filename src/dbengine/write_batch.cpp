/*
 * Runs one transaction per database as a group, with begun_ marking the databases whose
 * transaction is still open. Open and Commit update the marks step by step, so RollBack can undo
 * exactly what remains after a failure.
 */
#include "dbengine/write_batch.h"

#include <exception>

namespace pingfen::db {

WriteBatch::WriteBatch(std::vector<Database*> commit_order) {
  for (Database* db : commit_order) {
    if (db != nullptr) databases_.push_back(db);  // a file not open takes no part
  }
  begun_.assign(databases_.size(), false);
}

WriteBatch::~WriteBatch() { RollBack(); }

void WriteBatch::Open() {
  if (open_) return;
  try {
    for (std::size_t i = 0; i < databases_.size(); ++i) {
      databases_[i]->BeginTransaction();
      begun_[i] = true;
    }
  } catch (...) {
    RollBack();
    throw;
  }
  open_ = true;
}

void WriteBatch::Commit() {
  if (!open_) return;
  try {
    for (std::size_t i = 0; i < databases_.size(); ++i) {
      if (!begun_[i]) continue;
      databases_[i]->CommitTransaction();
      // Cleared after the commit returns: if it throws, this file is still marked and is rolled
      // back with the later ones, while earlier files stay committed.
      begun_[i] = false;
    }
  } catch (...) {
    RollBack();
    throw;
  }
  open_ = false;
}

void WriteBatch::RollBack() noexcept {
  for (std::size_t i = 0; i < databases_.size(); ++i) {
    if (!begun_[i]) continue;
    begun_[i] = false;
    try {
      databases_[i]->RollbackTransaction();
    } catch (const std::exception&) {
      // The file was closed meanwhile: nothing is left to roll back.
    }
  }
  open_ = false;
}

}  // namespace pingfen::db
