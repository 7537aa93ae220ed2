// The run state: command-line fields, values read from the settings
// sources, and what the grading run produces. One per Session.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pingfen {

struct RunContext {
  // Command line (fields 1 to 18).
  bool ShowResults = false;                  // 1
  std::string ExamineeFolder;                // 2, kept with a trailing separator once used
  std::string GradingFolder;                 // 3, without trailing separator
  std::string AdmissionNo;                   // 4
  std::string GenerationRequest;             // 5
  bool Reserved6 = false;                    // 6
  bool ShowLevelScores = true;               // 7
  std::vector<std::int16_t> QuestionFilter;  // 8, empty = whole paper
  bool ReviewMode = true;                    // 9
  std::int16_t SubjectNo = 0;                // 10
  std::int16_t ExamKind = 0;                 // 11
  std::string CampaignId;                    // 12
  bool DemoVariant = false;                  // 13
  bool LocalDemoOnly = false;                // 14
  bool AllowRegrade = true;                  // 15
  bool SubjectiveMode = false;               // 16
  bool SubjectiveOnly = true;                // 17
  std::string Reserved18;                    // 18

  // Not from the command line.
  std::int32_t ExamLevel = 0;
  float BaseScore = 0.0f;
  std::int16_t ShowScoreSeconds = 0;
  bool ManualMode = false;
  // Where the graders leave their exchange files and are started: empty
  // for the program folder, or a folder of its own for each of several runs
  // beside one program folder (pingfen-batch). Session::ExchangeFolder()
  // resolves it.
  std::string ExchangeFolder;
  std::string ScoreLine;
  bool IdentityNumbering = true;
  bool ShuffleActive = false;
};

}  // namespace pingfen
