// What the score upload takes from the run, and the services it uses. The
// results window fills these in; nothing here knows the session.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pingfen::platform {
class Platform;
}
namespace pingfen::runtime {
class RunLog;
class Settings;
}  // namespace pingfen::runtime

namespace pingfen::upload {

struct UploadRun {
  std::string examinee_folder;  // the folders this run was given
  std::string grading_folder;
  std::string admission_no;
  std::string campaign_id;   // command-line field 12
  std::string command_line;  // the process's command-line text, for the return log
  std::int16_t subject_no = 0;
  std::int16_t exam_kind = 0;  // 1 written part, otherwise machine part
  float earned_score_total = 0.0f;
  bool window_run = false;
};

struct UploadServices {
  platform::Platform& platform;
  const runtime::Settings& settings;
  runtime::RunLog& log;
  // Text of a node of the configuration file ("ws/Services", "ws/LoadTime").
  std::function<std::string(const std::string& xpath)> read_config;
};

// Title of the upload's message boxes.
inline constexpr const char* kCheckTitle = "验证";

// The hidden "上传成绩" button is shown in a window run whose command line
// names a campaign; never in a silent run.
bool UploadButtonVisible(const UploadRun& run);

}  // namespace pingfen::upload
