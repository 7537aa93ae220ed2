/*
 * Finds the optional parameter file, parses it as XML and copies its nodes into an ExamParameters
 * object. ReadParameterFile is the outer step: it stores the found path in xml_file and then calls
 * Load, which needs that path. Load restores the defaults before it touches the file, so a failed
 * load never leaves values of an earlier one. Errors end in the run log and do not reach the
 * caller of ReadParameterFile as textnum::Error.
 */
#include "runcontrol/exam_parameters.h"

#include <cerrno>

#include "platform/find_file.h"
#include "platform/platform.h"
#include "runcontrol/xml_file.h"
#include "runtime/program_files.h"
#include "runtime/run_log.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::runcontrol {

// Leaves xml_file alone, because Load calls this first and then reads from that path.
void ExamParameters::SetDefaults() {
  network_mode_ = false;
  demo_level_folder_.clear();
  is_demo_ = false;
  demo_server_.clear();
  grade_ = -1;
  subject_code_ = 4;
  is_operation_ = true;
}

platform::Status ExamParameters::Load(const platform::FileSystem& files, runtime::RunLog& log) {
  SetDefaults();
  auto bytes = files.ReadFile(xml_file);
  if (!bytes) {
    return platform::Status::Failure(ENOENT, xml_file, "附加参数文件[" + xml_file + "]不存在！");
  }
  pugi::xml_document document;
  if (!LoadXml(*bytes, document)) {
    return platform::Status::Failure(EBADMSG, xml_file,
                                     "附加参数文件[" + xml_file + "]不是标准的Xml格式文件！");
  }
  try {
    // A missing node reads as empty text.
    auto text = [&](const char* xpath) { return SelectText(document, xpath).value_or(""); };
    // Only the text "1" switches this on; "true" gives false, unlike IsOperation below.
    network_mode_ = text("//Paras/IsNet") == "1";
    demo_level_folder_ = text("//Paras/GradeDesc");
    is_demo_ = text("//Paras/Demo") == "1";
    demo_server_ = text("//Paras/SvrName");
    std::string grade = text("//Paras/Grade");
    // Text that is not numeric keeps the default -1. A numeric text beyond 32 bits throws instead,
    // and the later fields then keep their defaults.
    if (textnum::IsNumeric(grade)) grade_ = textnum::ToInt32(textnum::ToNumber(grade));
    std::string subject = text("//Paras/SubjectCode");
    if (textnum::IsNumeric(subject)) subject_code_ = textnum::ToInt32(textnum::ToNumber(subject));
    std::string operation = text("//Paras/IsOperation");
    // Assigned without a check, so a missing node turns the default true into false.
    is_operation_ = operation == "1" || textnum::EqualsNoCase(operation, "TRUE");
  } catch (const textnum::Error& e) {
    log.WriteScoreLog(textnum::logcode::kParameterTrace, kLoadLogTag + e.description());
    // The message is empty because the reason was logged just above.
    return platform::Status::Failure(EBADMSG, xml_file, "");
  }
  return {};
}

void ReadParameterFile(const platform::Platform& platform,
                       const runtime::ProgramFiles& program_files, runtime::RunLog& log,
                       ExamParameters& paras) {
  try {
    auto path = platform::FindFileNoCase(
        platform, runtime::FolderFor(program_files, platform, kParameterFileName),
        kParameterFileName);
    // Without a file, paras stays as the caller passed it; not even the defaults are set again.
    if (!path) return;
    paras.xml_file = *path;
    if (const platform::Status read = paras.Load(platform, log); !read) {
      log.WriteScoreLog(textnum::logcode::kParameterTrace, kReadLogTag + read.message());
    }
  } catch (const textnum::Error& e) {
    log.WriteScoreLog(textnum::logcode::kParameterTrace, kReadLogTag + e.description());
  }
}

}  // namespace pingfen::runcontrol
