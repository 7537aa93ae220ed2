// One grading run: prepare the working copies, grade every question type,
// total the levels and build the score line; a silent run then hands in.
#pragma once

#include <functional>
#include <string>

#include "engine/graders.h"
#include "engine/operation_grader.h"

namespace pingfen::session {
struct Session;
}

namespace pingfen::runcontrol {

class ExamParameters;

// What a run leaves for the results window.
struct GradingRunResult {
  float level1 = 0.0f;
  float level2 = 0.0f;
  float level3 = 0.0f;
  float total = 0.0f;          // levels + BaseScore
  std::string missing_levels;  // digits of the levels without any score-sheet row
  bool statistics_written = false;
};

struct GradingRunServices {
  engine::OperationGrader& operations;
  engine::GraderWaitScreen& wait_screen;  // does nothing in a silent run
  const ExamParameters& paras;
  std::string edition_comment;  // the program's edition text ("广东版" changes one progress text)
  // What a silent run does once the score line is made: HandIn (the exam
  // shell) unless a front door without a shell, such as pingfen-batch,
  // takes the result itself. It must close the grading database.
  std::function<void(session::Session&, const GradingRunResult&)> hand_in = nullptr;
};

// Runs preparation, housekeeping and grading. Errors of the preparation
// reach the caller (main logs them and ends); the paper probe (9008) and the
// statistics (9006) end the process themselves. A silent run hands in and
// ends the process (ProcessEnd); a window run returns its result.
GradingRunResult RunGrading(session::Session& session, GradingRunServices& services);

// "" when the levels, the base score and the total are all finite numbers;
// otherwise every one of them named with its value ("基础分=inf ..."), for
// the log line of a run that cannot hand in a score.
std::string NonFiniteScoreSources(const GradingRunResult& result, float base_score);

// The paper probe's query for the question filter.
std::string PaperProbeQuery(const std::vector<std::int16_t>& question_filter);

}  // namespace pingfen::runcontrol
