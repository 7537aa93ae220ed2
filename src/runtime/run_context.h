// The run state: command-line fields, values read from the settings
// sources, and what the grading run produces. One per Session.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pingfen::platform {
class Environment;
}

namespace pingfen::runtime {

struct RunContext {
  // Command line (fields 1 to 18).
  bool show_results = false;                  // 1
  std::string examinee_folder;                // 2, kept with a trailing separator once used
  std::string grading_folder;                 // 3, without trailing separator
  std::string admission_no;                   // 4
  std::string generation_request;             // 5
  bool reserved6 = false;                     // 6
  bool show_level_scores = true;              // 7
  std::vector<std::int16_t> question_filter;  // 8, empty = whole paper
  bool review_mode = true;                    // 9
  std::int16_t subject_no = 0;                // 10
  std::int16_t exam_kind = 0;                 // 11
  std::string campaign_id;                    // 12
  bool demo_variant = false;                  // 13
  bool local_demo_only = false;               // 14
  bool allow_regrade = true;                  // 15
  bool subjective_mode = false;               // 16
  bool subjective_only = true;                // 17
  std::string reserved18;                     // 18

  // Not from the command line.
  std::int32_t exam_level = 0;
  float base_score = 0.0f;
  std::int16_t show_score_seconds = 0;
  bool manual_mode = false;
  // Where the graders leave their exchange files and are started: empty
  // for the program folder, or a folder of its own for each of several runs
  // beside one program folder (pingfen-batch). Session::ExchangeFolder()
  // resolves it.
  std::string exchange_folder;
  std::string score_line;
  bool identity_numbering = true;
  bool shuffle_active = false;
};

class Settings;

// The run's exchange folder: its own when it has one, else where the
// program's state files live (program_files.h: the program folder of a
// portable copy).
std::string ExchangeFolder(const RunContext& context, const Settings& settings,
                           const platform::Environment& environment);

}  // namespace pingfen::runtime
