// What a grading run keeps for the engine, for the engine's own tests: the
// run context, the logs, the open grading database, the grader table and
// the run-wide flags, and the GradingContext over them. The engine sees a
// run only through that context, so its tests need nothing of the layers
// above (a Session is such a run state too, with the same member names).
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

namespace pingfen::engine::testing {

struct RunState {
  RunState(platform::Platform& platform, const runtime::Settings& settings)
      : platform(platform), settings(settings), log(platform, context, settings) {}
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  platform::Platform& platform;
  const runtime::Settings& settings;
  runtime::RunContext context;
  runtime::RunLog log;
  std::unique_ptr<db::Database> grading_db;
  std::vector<runtime::GraderEntry> grader_table;
  bool recycle_bin_requested = false;
  bool odd_tenths = false;
  std::string judging_date;

  GradingContext Grading() { return GradingContextOf(*this); }
};

}  // namespace pingfen::engine::testing
