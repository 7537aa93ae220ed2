// The parameter object of the optional parameter file "RunTorvex.xml"
// beside the program: exam flavour, demonstration source and exam level.
//
//   <Paras><IsNet>1</IsNet><GradeDesc>..</GradeDesc><Demo>1</Demo>
//          <SvrName>..</SvrName><Grade>2</Grade><SubjectCode>4</SubjectCode>
//          <IsOperation>True</IsOperation></Paras>
#pragma once

#include <cstdint>
#include <string>

#include "platform/status.h"

namespace pingfen::platform {
class FileSystem;
class Platform;
}  // namespace pingfen::platform

namespace pingfen::runtime {
class RunLog;
struct ProgramFiles;
}  // namespace pingfen::runtime

namespace pingfen::runcontrol {

inline constexpr const char* kParameterFileName = "RunTorvex.xml";
// The tags of the file's log records (code 4), named as the exam system
// names its readers.
inline constexpr const char* kLoadLogTag = "[GetParasValue]";
inline constexpr const char* kReadLogTag = "[InitXParasObject]";

class ExamParameters {
 public:
  ExamParameters() { SetDefaults(); }

  std::string xml_file;  // path of the parameter file

  bool NetworkMode() const { return network_mode_; }
  const std::string& DemoLevelFolder() const { return demo_level_folder_; }
  bool IsDemo() const { return is_demo_; }
  const std::string& DemoServer() const { return demo_server_; }
  std::int32_t Grade() const { return grade_; }
  std::int32_t SubjectCode() const { return subject_code_; }
  bool IsOperation() const { return is_operation_; }

  // Loads xml_file and fills the properties (defaults first). A failure
  // with the text to log as its message when the file is missing or not
  // XML; a failure while reading the nodes is logged with code 4
  // (kLoadLogTag) and fails with no message.
  platform::Status Load(const platform::FileSystem& files, runtime::RunLog& log);

 private:
  void SetDefaults();

  bool network_mode_;
  std::string demo_level_folder_;
  bool is_demo_;
  std::string demo_server_;
  std::int32_t grade_;
  std::int32_t subject_code_;
  bool is_operation_;
};

// Reads "RunTorvex.xml" from its folder (the program folder, or the settings
// folder of an installed copy) into `paras` when the file exists; problems
// are logged with code 4 (kReadLogTag) and leave the defaults. A missing file
// is no problem.
void ReadParameterFile(const platform::Platform& platform,
                       const runtime::ProgramFiles& program_files, runtime::RunLog& log,
                       ExamParameters& paras);

}  // namespace pingfen::runcontrol
