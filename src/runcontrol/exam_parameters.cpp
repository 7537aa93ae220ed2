#include "runcontrol/exam_parameters.h"

#include "platform/find_file.h"
#include "runcontrol/xml_file.h"
#include "runtime/error.h"
#include "runtime/program_files.h"
#include "session/session.h"
#include "textnum/textnum.h"

namespace pingfen::runcontrol {

void ExamParameters::SetDefaults() {
  is_net_ = false;
  grade_desc_.clear();
  is_demo_ = false;
  svr_name_.clear();
  grade_ = -1;
  subject_code_ = 4;
  is_operation_ = true;
}

bool ExamParameters::GetParasValue(session::Session& session, std::string& error_text) {
  SetDefaults();
  error_text.clear();
  auto bytes = session.platform.ReadFile(xml_file);
  if (!bytes) {
    error_text = "附加参数文件[" + xml_file + "]不存在！";
    return false;
  }
  pugi::xml_document document;
  if (!LoadXml(*bytes, document)) {
    error_text = "附加参数文件[" + xml_file + "]不是标准的Xml格式文件！";
    return false;
  }
  try {
    // A missing node reads as empty text.
    auto text = [&](const char* xpath) { return SelectText(document, xpath).value_or(""); };
    is_net_ = text("//Paras/IsNet") == "1";
    grade_desc_ = text("//Paras/GradeDesc");
    is_demo_ = text("//Paras/Demo") == "1";
    svr_name_ = text("//Paras/SvrName");
    std::string grade = text("//Paras/Grade");
    if (textnum::IsNumeric(grade)) grade_ = textnum::ToInt32(textnum::ToNumber(grade));
    std::string subject = text("//Paras/SubjectCode");
    if (textnum::IsNumeric(subject)) subject_code_ = textnum::ToInt32(textnum::ToNumber(subject));
    std::string operation = text("//Paras/IsOperation");
    is_operation_ = operation == "1" || textnum::EqualsNoCase(operation, "TRUE");
  } catch (const textnum::Error& e) {
    session.log.WriteScoreLog(textnum::logcode::kParameterTrace,
                              "[GetParasValue]" + e.description());
    return false;
  }
  return true;
}

void InitXParasObject(session::Session& session, ExamParameters& paras) {
  try {
    auto path = platform::FindFileNoCase(
        session.platform,
        runtime::FolderFor(session.settings.program_files(), session.platform, kParameterFileName),
        kParameterFileName);
    if (!path) return;
    paras.xml_file = *path;
    std::string error_text;
    if (!paras.GetParasValue(session, error_text))
      session.log.WriteScoreLog(textnum::logcode::kParameterTrace,
                                "[InitXParasObject]" + error_text);
  } catch (const textnum::Error& e) {
    session.log.WriteScoreLog(textnum::logcode::kParameterTrace,
                              "[InitXParasObject]" + e.description());
  }
}

}  // namespace pingfen::runcontrol
