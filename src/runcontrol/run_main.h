// The start of a run: what the process does with its command line before
// the results form (or the manual start form) takes over.
#pragma once

#include <optional>
#include <string>

#include "runcontrol/exam_parameters.h"

namespace pingfen::runtime {
class Settings;
}

namespace pingfen::session {
struct Session;
}

namespace pingfen::runcontrol {

// The steps main hands over to other parts of the module. The executable
// wires the real ones; a build without some part says so and ends.
class MainHooks {
 public:
  virtual ~MainHooks() = default;

  // Writes the correct answers into the examinee folder ("create").
  virtual void GenerateAnswers(session::Session& session) = 0;
  // The results form: the grading run, then the hand-in (silent run) or
  // the results window. Returns the exit status when it returns at all.
  virtual int RunGrading(session::Session& session) = 0;
  // The manual start form, after the access code was accepted.
  virtual int ManualStart(session::Session& session) = 0;
  // Asks for the access code with `prompt`; nullopt when nothing was
  // entered (input closed).
  virtual std::optional<std::string> AskAccessCode(const std::string& prompt) = 0;

  // The parameter object of the whole process, filled by RunMain before any
  // hook runs.
  ExamParameters paras;
};

inline constexpr const char* kMainErrorPrefix = "错误来自评分程序main()中";
inline constexpr const char* kAccessCodePrompt = "请输入使用密码:";

// Runs main's start order on the argument text (the process arguments after
// the program name, joined by one blank) and returns the exit status. Every
// end of the process inside (ProcessEnd) becomes the returned status; an
// error is logged as kMainErrorPrefix + description with its number and
// ends the run with exitcode::kFatal.
int RunMain(session::Session& session, const std::string& argument_text, MainHooks& hooks);

// True when `typed` equals the access code setting, both upper-cased.
bool AccessCodeMatches(const runtime::Settings& settings, const std::string& typed);

}  // namespace pingfen::runcontrol
