// pingfen-window-shots: grades like pingfen-window, then saves pictures of
// the windows instead of waiting for the examinee: the results window (the
// paper as it opens, a choice question, an operation question with notes,
// the list alone with both panes hidden), the wait screen, the manual start
// form, the upload's login form and the question-and-convention window. Used by
// scripts/screenshots.sh.
//
//   pingfen-window-shots OUTDIR COMMAND-LINE
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <cstdio>
#include <memory>
#include <string>

#include "manualstart/start_folders.h"
#include "platform/linux_platform.h"
#include "results/window_layout.h"
#include "resultswindow/convention_window.h"
#include "resultswindow/window_hooks.h"
#include "resultswindow/window_run.h"
#include "runcontrol/platform_options.h"
#include "runcontrol/run_main.h"
#include "runtime/exit_codes.h"
#include "runtime/settings.h"
#include "session/session.h"
#include "startwindow/start_form.h"
#include "startwindow/wait_screen.h"
#include "textnum/error.h"
#include "upload/login_form.h"
#include "upload/upload_run.h"
#include "uploadwindow/qt_upload_ui.h"
#include "uploadwindow/upload_login_dialog.h"
#include "windowtext/event_dispatcher.h"

namespace pingfen::app {
namespace {

// Handles pending events five times over, so that layout and painting queued by the last step, and
// events posted meanwhile, are done before a picture is taken.
void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Draws the widget itself into the picture rather than copying the screen, so a window lying on
// top does not show. The folder must exist already, as saving does not create it; a failed save is
// printed and returned as false.
bool Save(QWidget& window, const std::string& folder, const char* name) {
  Settle();
  const std::string path = folder + "/" + name;
  const bool ok = window.grab().save(QString::fromStdString(path), "PNG");
  std::printf("%s %s\n", ok ? "saved" : "FAILED", path.c_str());
  return ok;
}

// The first grid row whose question satisfies `wanted`.
template <typename Pred>
int FindRow(const results::QuestionGrid& grid, Pred wanted) {
  for (std::size_t r = 0; r < grid.rows.size(); ++r) {
    if (wanted(grid.rows[r])) return static_cast<int>(r);
  }
  // No match; callers then skip their picture without counting it as a failure.
  return -1;
}

// Replaces the examinee's part of a window run: once the results window is shown, it takes the
// pictures and hands in by itself. A picture that cannot be saved clears ok_ but does not stop the
// later ones, and main reads ok() after the run.
class ShotHooks : public resultswindow::WindowHooks {
 public:
  ShotHooks(std::string folder, std::string arguments)
      : WindowHooks(std::move(arguments)), folder_(std::move(folder)) {}

  bool ok() const { return ok_; }

 protected:
  void WindowShown(session::Session& session, resultswindow::WindowRun& run) override {
    ShootResultsWindow(run.window());
    ShootWaitScreen(session);
    ShootStartForm(session);
    ShootLoginForm(session);
    ShootConventions(run.window());
    // Comes last because the pictures above need the open results window, and no examinee is there
    // to hand in.
    run.HandIn();
  }

 private:
  void ShootResultsWindow(resultswindow::ResultsWindow& window) {
    window.move(0, 0);
    ok_ &= Save(window, folder_, "01-paper.png");
    // Returns false for row -1, so a paper with full marks throughout gets neither picture 02 nor
    // 03, and ok_ stays as it was.
    auto select = [&](int row) {
      if (row < 0) return false;
      window.GoToRow(row);
      return true;
    };
    const auto& grid = window.grid();
    if (select(FindRow(grid, [](const auto& r) {
          return (r.type_id == 1 || r.type_id == 11) && !r.FullMarks();
        }))) {
      ok_ &= Save(window, folder_, "02-choice-question.png");
    }
    // The same condition as in ShootConventions. Keep the two alike, so that picture 03 and the
    // convention pictures show the same question.
    if (select(FindRow(grid, [](const auto& r) {
          return !r.FullMarks() && r.type_id != 1 && r.type_id != 11 && r.type_id != 26 &&
                 r.type_id != 27 && r.type_id != 2 && r.type_id != 3;
        }))) {
      ok_ &= Save(window, folder_, "03-operation-notes.png");
    }
    // Finds the action by its object name, the fixed prefix followed by the item number: item 3
    // would be mnuViewArr3. The results window must have an action of that name.
    auto toggle = [&window](int item) {
      window.findChild<QAction*>(QStringLiteral("mnuViewArr%1").arg(item))->trigger();
    };
    toggle(results::kViewTitle);
    toggle(results::kViewLower);
    ok_ &= Save(window, folder_, "04-panes-hidden.png");
    // Triggering both actions a second time brings the panes back before the later pictures.
    toggle(results::kViewTitle);
    toggle(results::kViewLower);
  }

  // The wait screen as the grading pass leaves it between two parts.
  void ShootWaitScreen(session::Session& session) {
    // With animation off, the screen advances by the Tick calls below and not by elapsed time,
    // which keeps the picture the same from run to run.
    startwindow::WaitScreen screen(session.context.admission_no, /*animate=*/false);
    screen.Show();
    screen.ShowProgress("正在处理选择题部分……");
    for (int i = 0; i < 4; ++i) screen.Tick();
    ok_ &= Save(screen, folder_, "05-wait-screen.png");
    screen.Unload();
  }

  // The manual start form as the operator first sees it.
  void ShootStartForm(session::Session& session) {
    const std::string base = manualstart::StartBaseFolder(session.platform);
    startwindow::StartFormServices services;
    services.admission_numbers =
        manualstart::ReadClientAdmissionNumbers(session.platform, session.settings, base);
    // base is copied into the callback while session is captured by reference; the form holding
    // the callback ends with this function, before the session does.
    services.propose = [&session, base](const std::string& number) {
      return manualstart::ProposeFolders(session.platform, base, number);
    };
    startwindow::StartForm form(std::move(services));
    // Picks the session's own examinee before the form is shown, so the picture has a number
    // chosen.
    form.ChooseAdmissionNo(QString::fromStdString(session.context.admission_no));
    form.show();
    ok_ &= Save(form, folder_, "06-start-form.png");
  }

  // The upload's login form (nothing is sent: the form only loads).
  void ShootLoginForm(session::Session& session) {
    upload::UploadRun run;
    run.examinee_folder = session.context.examinee_folder;
    run.grading_folder = session.context.grading_folder;
    run.admission_no = session.context.admission_no;
    // A made-up id is enough, since the form is loaded and never submitted.
    run.campaign_id = "shot";
    run.window_run = true;
    upload::UploadServices services{session.platform, session.settings, session.log,
                                    [](const std::string&) { return std::string(); }};
    // ui and logic are declared before the dialog built on them, so the dialog is destroyed first.
    uploadwindow::QtUploadUi ui;
    upload::LoginForm logic(run, services, ui);
    uploadwindow::UploadLoginDialog form(logic, ui);
    form.show();
    ok_ &= Save(form, folder_, "07-login-form.png");
    form.hide();
  }

  // 评析 on the operation question with notes: the convention, then the explanation
  // panel, then its multimedia explanation when the question has one.
  void ShootConventions(resultswindow::ResultsWindow& window) {
    const int row = FindRow(window.grid(), [](const auto& r) {
      return !r.FullMarks() && r.type_id != 1 && r.type_id != 11 && r.type_id != 26 &&
             r.type_id != 27 && r.type_id != 2 && r.type_id != 3;
    });
    // Without such a question pictures 08 and 09 are left out and the run still counts as good.
    if (row < 0) return;
    window.GoToRow(row);
    // click() runs the connected handlers before it returns, so the convention window can be
    // looked up on the next line.
    window.findChild<QPushButton*>(QStringLiteral("SSCommand1"))->click();
    auto* conventions = window.findChild<resultswindow::ConventionWindow*>();
    // Unlike a missing row, a window that does not appear after the click is a failure.
    if (conventions == nullptr || !conventions->isVisible()) {
      ok_ = false;
      return;
    }
    ok_ &= Save(*conventions, folder_, "08-conventions.png");
    conventions->TogglePanels();
    ok_ &= Save(*conventions, folder_, "09-explanation.png");
    auto* modif = conventions->findChild<QPushButton*>(QStringLiteral("modif"));
    if (modif != nullptr && modif->isVisible()) {
      modif->click();
      std::printf("multimedia explanation %s ended\n", conventions->media_name().c_str());
    }
    conventions->close();
  }

  std::string folder_;
  // Starts true and is only and-ed with a result or cleared, so one failed picture keeps it false
  // to the end.
  bool ok_ = true;
};

}  // namespace
}  // namespace pingfen::app

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pingfen-window-shots OUTDIR COMMAND-LINE\n");
    return pingfen::runtime::exitcode::kUsage;
  }
  const std::string folder = argv[1];
  const std::string arguments = argv[2];
  try {
    // On the Unix event dispatcher: a close request is never left unhandled
    // (windowtext/event_dispatcher.h).
    const std::unique_ptr<QApplication> app =
        pingfen::windowtext::MakeWindowApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    pingfen::runtime::Settings settings =
        pingfen::runtime::Settings::Load(pingfen::platform::LinuxPlatform());
    pingfen::platform::LinuxPlatform platform(pingfen::runcontrol::PlatformOptionsFrom(settings));
    pingfen::session::Session session(platform, settings);
    pingfen::app::ShotHooks hooks(folder, arguments);
    const int status = pingfen::runcontrol::RunMain(session, arguments, hooks);
    return hooks.ok() ? status : pingfen::runtime::exitcode::kFatal;
  } catch (const pingfen::textnum::ProcessEnd& end) {
    return end.exit_code();
  }
}
