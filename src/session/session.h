// Everything one run of the module shares: the platform, the settings, the
// logs, the run context and the open grading database, plus the few
// run-wide flags. Owned by main (or a test) and passed by reference; there
// are no mutable globals.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dbengine/database.h"
#include "platform/platform.h"
#include "runtime/run_context.h"
#include "runtime/run_log.h"
#include "runtime/settings.h"

namespace pingfen {

// One row of the external-grader table (torvex.mdb, tbl_pinginfo).
struct GraderEntry {
  std::string flag;     // c_pingflag
  std::string program;  // c_pingexe
};

struct Session {
  Session(Platform& platform, const Settings& settings)
      : platform(platform), settings(settings), log(platform, context, settings) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Platform& platform;
  const Settings& settings;
  RunContext context;
  RunLog log;

  std::unique_ptr<db::Database> GradingDb;

  // Run-wide state the grading run keeps between its steps.
  std::vector<GraderEntry> GraderTable;
  bool RecycleBinRequested = false;  // a convention asked to empty the recycle bin
  bool OddTenths = false;            // the paper has a full score with an odd tenths digit
  std::string JudgingDate;           // last judging date given to a grader (yyyy-mm-dd)
  float EarnedScoreTotal = 0.0f;
  float FullScoreTotal = 0.0f;
};

}  // namespace pingfen
