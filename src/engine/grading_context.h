// What the grading engine works with in one run, in three parts that
// functions name by what they use: the grading database with the log it
// reports to and the keys of the field cipher (GradingStore: the field
// readers and writers, the score writer, the statistics, the result
// readers), the run-wide flags grading sets (GradingFlags), and the set-up
// of the run it only reads (GradingSetup). The graders, the grading pass and
// answer generation, which use all three, take the GradingContext;
// Session::Grading() makes one over a session's members.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbengine/database.h"
#include "platform/platform.h"
#include "runtime/grader_entry.h"
#include "runtime/run_context.h"
#include "runtime/run_log.h"
#include "runtime/settings.h"

namespace pingfen::engine {

// The key texts of the field cipher (settings EncipherKey, DecipherKey).
struct FieldCipherKeys {
  std::string encipher;
  std::string decipher;
};

// The grading database, read and written, and what its readers and writers
// need with it.
struct GradingStore {
  db::Database* grading_db;  // null until it is opened: Error 424
  runtime::RunLog& log;      // the run's logs
  FieldCipherKeys cipher;
};

// Set by grading, read by other parts of the run.
struct GradingFlags {
  bool& odd_tenths;             // a full score with a tenths digit other than 0 or 5
  std::string& judging_date;    // the last judging date handed to a grader
  bool& recycle_bin_requested;  // a convention inspected the recycle bin
};

// The run's set-up, read only.
struct GradingSetup {
  const std::vector<std::int16_t>& question_filter;  // empty: the whole paper
  const std::vector<runtime::GraderEntry>& grader_table;
  const std::string& examinee_folder;
  const std::string& grading_folder;
  std::string exchange_folder;  // the graders' working folder and first exchange-file place
  const std::string& admission_no;
  const float& base_score;
  const std::int32_t& exam_level;
  platform::Platform& platform;       // grader programs, result files, the question bank's path
  const runtime::Settings& settings;  // code page, grader time-out, question-bank password
};

struct GradingContext : GradingStore, GradingFlags, GradingSetup {};

// The context over a run's state: any type with the members of a Session
// (platform, settings, context, log, grading_db, grader_table and the three
// flags), the cipher keys as the settings hold them now.
template <typename Run>
GradingContext GradingContextOf(Run& run) {
  return GradingContext{
      {run.grading_db.get(),
       run.log,
       {run.settings.Get(runtime::key::kEncipherKey),
        run.settings.Get(runtime::key::kDecipherKey)}},
      {run.odd_tenths, run.judging_date, run.recycle_bin_requested},
      {run.context.question_filter, run.grader_table, run.context.examinee_folder,
       run.context.grading_folder, runtime::ExchangeFolder(run.context, run.settings, run.platform),
       run.context.admission_no, run.context.base_score, run.context.exam_level, run.platform,
       run.settings}};
}

}  // namespace pingfen::engine
