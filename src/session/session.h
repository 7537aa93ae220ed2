// Everything one run of the module shares: the platform, the settings, the
// logs, the run context and the open grading database, plus the few
// run-wide flags. Owned by main (or a test) and passed by reference; there
// are no mutable globals. The grading engine sees only its narrow view,
// Grading().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dbengine/database.h"
#include "engine/grading_context.h"
#include "platform/platform.h"
#include "runtime/grader_entry.h"
#include "runtime/run_context.h"
#include "runtime/run_log.h"
#include "runtime/settings.h"

namespace pingfen::session {

struct Session {
  Session(platform::Platform& platform, const runtime::Settings& settings)
      : platform(platform), settings(settings), log(platform, context, settings) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  platform::Platform& platform;
  const runtime::Settings& settings;
  runtime::RunContext context;
  runtime::RunLog log;

  // The grading and program folders held for this run (declared before the
  // database so that it is released after the database closes).
  std::unique_ptr<platform::FolderLock> run_lock;
  std::unique_ptr<db::Database> grading_db;

  // Run-wide state the grading run keeps between its steps.
  std::vector<runtime::GraderEntry> grader_table;
  bool recycle_bin_requested = false;  // a convention asked to empty the recycle bin
  bool odd_tenths = false;             // the paper has a full score with an odd tenths digit
  std::string judging_date;            // last judging date given to a grader (yyyy-mm-dd)
  float earned_score_total = 0.0f;
  float full_score_total = 0.0f;

  // The run's exchange folder: its own when it has one, else the program's
  // state folder (the program folder of a portable copy).
  std::string ExchangeFolder() const {
    return runtime::ExchangeFolder(context, settings, platform);
  }

  // The grading engine's view of this session: its members by reference,
  // the cipher keys as the settings hold them now.
  engine::GradingContext Grading() { return engine::GradingContextOf(*this); }
};

}  // namespace pingfen::session
