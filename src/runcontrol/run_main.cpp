#include "runcontrol/run_main.h"

#include <chrono>
#include <cstdio>
#include <exception>

#include "runcontrol/command_line.h"
#include "runcontrol/exam_level.h"
#include "runcontrol/run_folders.h"
#include "runcontrol/run_lock.h"
#include "runcontrol/setup_table.h"
#include "runtime/exit_codes.h"
#include "runtime/program_files.h"
#include "session/session.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::runcontrol {
namespace {

constexpr int kCommandLineReturnCode = 2;

std::string Today(const platform::Platform& platform) {
  platform::DateTime now = platform.Now();
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", now.year, now.month, now.day);
  return text;
}

int ManualRun(session::Session& session, MainHooks& hooks) {
  std::optional<std::string> typed = hooks.AskAccessCode(kAccessCodePrompt);
  if (!typed || !AccessCodeMatches(session.settings, *typed)) {
    // The operator learns why the manual mode ended (the code itself is a
    // secret and is never repeated).
    std::fputs(typed ? "pingfen: 使用密码不正确 (wrong access code; setting AccessCode)\n"
                     : "pingfen: 没有输入使用密码 (no access code given)\n",
               stderr);
    return runtime::exitcode::kAccessDenied;
  }
  session.context.manual_mode = true;
  // No examinee folder comes with a short command line: what was logged so
  // far stays beside the program.
  session.log.WriteHeldRecordsBesideProgram();
  ReadSetupBaseScore(session.platform, session.settings, session.context);
  return hooks.ManualStart(session);
}

int CommandLineRun(session::Session& session, const std::vector<std::string>& fields,
                   MainHooks& hooks) {
  runtime::RunContext& context = session.context;
  // The examinee folder is known from here on: the records logged before it
  // go into its files now.
  ApplyLeadingFields(fields, context);
  session.log.WriteGradingLog("考生路径:" + fields[1]);
  session.log.WriteGradingLog("评分库路径:" + fields[2]);
  session.log.WriteGradingLog("准考证号:" + fields[3]);

  if (std::optional<RunFolderProblem> problem = CheckRunFolders(session.platform, context)) {
    session.log.WriteScoreLog(problem->number, problem->text);
    return runtime::exitcode::kFatal;
  }
  // The folders are this run's alone from before the first database access
  // (answer generation included) until the process ends.
  if (!LockRunFolders(session)) return runtime::exitcode::kFolderBusy;
  session.grading_db =
      db::Database::Open(session.platform.NativePath(GradingDatabasePath(context)));

  // Generation comes before fields 6 to 18 are read, so it always covers
  // the whole paper.
  if (IsGenerationRequest(context.generation_request)) {
    hooks.GenerateAnswers(session);
    session.platform.Sleep(
        std::chrono::milliseconds(session.settings.GetInt(runtime::key::kCreatePauseMs)));
  }
  ApplyOptionalFields(fields, Today(session.platform), context);
  ReadSetupTable(session.platform, session.settings, session.context);
  context.manual_mode = false;
  return hooks.RunGrading(session);
}

// An installed copy's state folder (a user's own one may not exist yet): made
// before the first record beside the program. One that cannot be made loses
// those records, as any write failure beside the program does, and the
// folder lock then names the reason.
void PrepareStateFolder(session::Session& session) {
  const runtime::ProgramFiles& files = session.settings.program_files();
  if (!files.installed() || !session.context.exchange_folder.empty()) return;
  if (session.platform.FolderExists(files.state_folder)) return;
  (void)session.platform.CreateFolders(files.state_folder);
}

int RunMainSteps(session::Session& session, const std::string& argument_text, MainHooks& hooks) {
  runtime::RunContext& context = session.context;
  context.question_filter.clear();
  PrepareStateFolder(session);

  ReadParameterFile(session.platform, session.settings.program_files(), session.log, hooks.paras);
  context.exam_level = hooks.paras.Grade();
  if (context.exam_level == -1)
    context.exam_level = ExamLevelFromShell(session.platform, session.settings, session.log);
  context.identity_numbering = true;
  context.shuffle_active = false;

  session.log.WriteReturnLog(kCommandLineReturnCode, argument_text);
  std::vector<std::string> fields = SplitFields(argument_text, ",");
  session.log.WriteProgress(argument_text);

  if (fields.size() < kFullCommandLineFields) return ManualRun(session, hooks);
  return CommandLineRun(session, fields, hooks);
}

}  // namespace

bool AccessCodeMatches(const runtime::Settings& settings, const std::string& typed) {
  // Both sides upper-cased: a setting written in lower case must match too.
  return textnum::ToUpper(typed) == textnum::ToUpper(settings.Get(runtime::key::kAccessCode));
}

int RunMain(session::Session& session, const std::string& argument_text, MainHooks& hooks) {
  int status = runtime::exitcode::kFatal;
  try {
    try {
      status = RunMainSteps(session, argument_text, hooks);
    } catch (const textnum::Error& e) {
      session.log.LogError(e, kMainErrorPrefix);
    } catch (const std::exception& e) {
      session.log.LogError(textnum::err::kInternalError, kMainErrorPrefix, e.what());
    }
  } catch (const textnum::ProcessEnd& end) {
    status = end.exit_code();
  } catch (const runtime::RunLogFailure& failure) {
    // An error that cannot be logged would go unseen: the run ends here.
    session.log.WriteFatalNote(failure);
    status = runtime::exitcode::kFatal;
  }
  // Nothing logged is lost, even when no examinee folder ever came.
  session.log.WriteHeldRecordsBesideProgram();
  return status;
}

}  // namespace pingfen::runcontrol
