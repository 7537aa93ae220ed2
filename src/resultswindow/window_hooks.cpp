/*
 * Grades one examinee and, unless the run is silent, keeps the results window open until it ends.
 * GradeExaminee holds the services as locals and lends them by reference to the callbacks of a
 * WindowRun, so they must be declared before it and outlive it. The finished callback stores how
 * the run ended and quits the nested event loop. RunGrading passes on just the exit code of that
 * end, while ManualStart uses its flag to choose between another examinee and ending the process.
 */
#include "resultswindow/window_hooks.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>

#include "answers/answer_generation.h"
#include "answers/message_sink.h"
#include "engine/operation_grader.h"
#include "media/demonstration.h"
#include "resultswindow/demo_prestart.h"
#include "resultswindow/qt_text.h"
#include "resultswindow/window_run.h"
#include "runcontrol/access_code_prompt.h"
#include "runcontrol/config_file.h"
#include "runcontrol/grading_run.h"
#include "runtime/exit_codes.h"
#include "session/session.h"
#include "startwindow/access_code_dialog.h"
#include "startwindow/manual_start_windows.h"
#include "startwindow/wait_screen.h"
#include "textnum/error.h"
#include "upload/upload_run.h"
#include "uploadwindow/upload_command.h"
#include "windowtext/event_yield.h"
#include "windowtext/outside_text.h"
#include "winops/windows_operations.h"

namespace pingfen::resultswindow {
namespace {

// The demonstrations' message boxes over the results window, which keeps
// repainting while the player runs.
class QtDemoMessageSink : public media::DemoMessageSink {
 public:
  void ShowMessage(media::MessageIcon icon, std::string_view title,
                   std::string_view text) override {
    // Every icon other than kError becomes an information box. The parent is the active window at
    // that moment, which is null when the application has none.
    windowtext::ShowTextBox(
        icon == media::MessageIcon::kError ? QMessageBox::Critical : QMessageBox::Information,
        Q(title), windowtext::FromOutsideUtf8(text), QMessageBox::Ok, QApplication::activeWindow());
  }
  void YieldToMessages() override { windowtext::YieldExceptUserInput(); }
};

// Takes a snapshot of the session at each call. GradeExaminee calls it before grading to decide on
// the button and again at the upload itself, so the uploaded total is the one FillWindow stored
// last, also after a re-grade.
upload::UploadRun UploadRunOf(const session::Session& session, const std::string& command_line) {
  const runtime::RunContext& context = session.context;
  upload::UploadRun run;
  run.examinee_folder = context.examinee_folder;
  run.grading_folder = context.grading_folder;
  run.admission_no = context.admission_no;
  run.campaign_id = context.campaign_id;
  run.command_line = command_line;
  run.subject_no = context.subject_no;
  run.exam_kind = context.exam_kind;
  run.earned_score_total = session.earned_score_total;
  run.window_run = context.show_results;
  return run;
}

}  // namespace

WindowHooks::WindowHooks(std::string command_line) : command_line_(std::move(command_line)) {}

void WindowHooks::GenerateAnswers(session::Session& session) {
  answers::RunLogMessageSink messages(session.log);
  winops::WindowsOperations windows(session.platform, session.log, session.settings);
  pingfen::answers::GenerateAnswers(session.Grading(), messages, windows);
}

WindowHooks::ExamineeEnd WindowHooks::GradeExaminee(session::Session& session) {
  startwindow::WaitScreen wait_screen(session.context.admission_no);
  engine::ExternalOperationGrader operations(&wait_screen);
  const std::string edition_comment = session.settings.Get(runtime::key::kEditionComment);
  runcontrol::GradingRunServices grading{operations, wait_screen, paras, edition_comment};
  // Subjective mode goes through the window path even with show_results off, so the silent path
  // needs both flags false.
  if (!session.context.show_results && !session.context.subjective_mode) {
    pingfen::runcontrol::RunGrading(session, grading);  // hands in and ends the process
    return {runtime::exitcode::kOk, false};
  }

  QtDemoMessageSink demo_messages;
  media::DemoSystem demo_system = media::DefaultDemoSystem(session.settings, session.platform);
  DemoPrestart demo_prestart(session.platform, demo_system, demo_messages, paras.IsDemo());
  // Moves demo_system away, so demo_prestart has to be built before this line.
  media::Demonstrations demonstrations(
      session, media::DemoSource{paras.DemoLevelFolder(), paras.NetworkMode(), paras.DemoServer()},
      demo_messages, std::move(demo_system));
  upload::UploadServices upload_services{
      session.platform, session.settings, session.log, [&session](const std::string& xpath) {
        // Runs when the upload asks for a value, so the configuration is read at that time and not
        // when the services are set up.
        return runcontrol::ReadConfigValue(session.platform, session.settings, session.log, xpath);
      }};

  QEventLoop loop;
  std::optional<ExamineeEnd> end;
  // The upload callback is moved into the WindowRun before that object exists. It therefore
  // captures this pointer by reference, and the pointer is filled in once the run is built.
  WindowRun* current = nullptr;
  WindowRunServices services;
  services.edition_comment = edition_comment;
  services.run_grading = [&grading, &wait_screen](session::Session& s) {
    struct TakeDown {  // the window replaces the wait screen, also after a failure
      startwindow::WaitScreen& screen;
      ~TakeDown() { screen.Unload(); }
    } take_down{wait_screen};
    return pingfen::runcontrol::RunGrading(s, grading);
  };
  services.generate_answers = [](session::Session& s, answers::MessageSink& messages) {
    winops::WindowsOperations windows(s.platform, s.log, s.settings);
    pingfen::answers::GenerateAnswers(s.Grading(), messages, windows);
  };
  services.demo_available = [&demonstrations](std::int32_t n) {
    return demonstrations.DemoAvailable(n);
  };
  services.play_demo = [&demonstrations](std::int32_t n) { demonstrations.PlayQuestionDemo(n); };
  services.upload = [&] {
    if (current == nullptr) return;
    WindowRun& run = *current;
    // A counted upload (or a closed login form) ends the process without a
    // second hand-in.
    if (uploadwindow::RunUploadCommand(&run.window(), UploadRunOf(session, command_line_),
                                       upload_services, [&run] { run.CloseDatabases(); })) {
      run.EndWithoutHandIn(runtime::exitcode::kOk);
    }
  };
  services.finished = [&end, &loop](int code, bool back_to_start_form) {
    end = ExamineeEnd{code, back_to_start_form};
    loop.quit();
  };
  services.is_demo = paras.IsDemo();
  services.is_operation = paras.IsOperation();
  services.subject_code = paras.SubjectCode();
  services.upload_offered = upload::UploadButtonVisible(UploadRunOf(session, command_line_));

  // Declared after everything its callbacks refer to, so it is destroyed first.
  WindowRun run(session, std::move(services));
  current = &run;
  run.Start();
  // Start grades and fills the window before it returns. By now the run may already have ended, or
  // subjective mode may have left the window unshown; neither case gets a demo prestart or the
  // WindowShown call.
  if (!end && run.window().isVisible()) {
    demo_prestart.StartAfterShown(run.window());
    WindowShown(session, run);
  }
  // A quit sent before exec has no effect on the loop. If the run finished inside Start, entering
  // the loop would wait for an end that has already come.
  if (!end) loop.exec();
  // No end is stored when the loop is left another way, such as the application quitting. The
  // default flag of false then makes ManualStart end the process too.
  return end.value_or(ExamineeEnd{runtime::exitcode::kOk, false});
}

int WindowHooks::RunGrading(session::Session& session) { return GradeExaminee(session).exit_code; }

int WindowHooks::ManualStart(session::Session& session) {
  // Returning normally hands control back to the start windows for the next examinee. The flag is
  // true only after a hand-in in manual mode.
  return startwindow::RunManualStartWindows(session, [this](session::Session& s) {
    const ExamineeEnd end = GradeExaminee(s);
    // A return to the exam (or an upload) ends the manual mode too.
    if (!end.back_to_start_form) throw textnum::ProcessEnd(end.exit_code);
  });
}

std::optional<std::string> WindowHooks::AskAccessCode(const std::string& prompt) {
  return startwindow::AskAccessCodeInDialog(prompt);
}

}  // namespace pingfen::resultswindow
