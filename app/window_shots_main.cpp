// pingfen-window-shots: grades like pingfen-window, then saves pictures of
// the results window instead of waiting for the examinee: the paper as it
// opens, a choice question, an operation question with notes, and the list
// alone with both panes hidden. Used by scripts/screenshots.sh.
//
//   pingfen-window-shots OUTDIR COMMAND-LINE
#include <QApplication>
#include <QTableView>
#include <cstdio>
#include <string>

#include "platform/linux_platform.h"
#include "results/window_layout.h"
#include "resultswindow/window_run.h"
#include "runcontrol/platform_options.h"
#include "runcontrol/run_main.h"
#include "runtime/error.h"
#include "runtime/exit_codes.h"
#include "runtime/settings.h"
#include "session/session.h"

namespace pingfen {
namespace {

void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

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
  return -1;
}

class ShotHooks : public resultswindow::WindowHooks {
 public:
  explicit ShotHooks(std::string folder) : folder_(std::move(folder)) {}

  int RunGrading(Session& session) override {
    YieldingScreen screen;
    ExternalOperationGrader operations(&screen);
    GradingRunServices grading{operations, screen, paras, ""};
    resultswindow::WindowRunServices services;
    services.run_grading = [&grading](Session& s) { return pingfen::RunGrading(s, grading); };
    services.inform = [](const QString&, const QString&) {};
    services.finished = [](int, bool) {};
    services.is_demo = true;
    resultswindow::WindowRun run(session, std::move(services));
    run.Start();
    resultswindow::FrmGrade& window = run.window();
    window.move(0, 0);
    bool ok = Save(window, folder_, "01-paper.png");
    auto select = [&](int row) {
      if (row < 0) return false;
      window.gridView()->selectRow(row);
      return true;
    };
    const auto& grid = window.grid();
    if (select(FindRow(grid, [](const auto& r) {
          return (r.type_id == 1 || r.type_id == 11) && !r.FullMarks();
        }))) {
      ok &= Save(window, folder_, "02-choice-question.png");
    }
    if (select(FindRow(grid, [](const auto& r) {
          return !r.FullMarks() && r.type_id != 1 && r.type_id != 11 && r.type_id != 26 &&
                 r.type_id != 27 && r.type_id != 2 && r.type_id != 3;
        }))) {
      ok &= Save(window, folder_, "03-operation-notes.png");
    }
    window.viewAction(results::kViewTitle)->trigger();
    window.viewAction(results::kViewLower)->trigger();
    ok &= Save(window, folder_, "04-panes-hidden.png");
    run.HandIn();
    return ok ? exitcode::kOk : exitcode::kFatal;
  }

 private:
  class YieldingScreen : public GraderWaitScreen {
    void ProcessPendingMessages() override { QCoreApplication::processEvents(); }
  };
  std::string folder_;
};

}  // namespace
}  // namespace pingfen

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pingfen-window-shots OUTDIR COMMAND-LINE\n");
    return pingfen::exitcode::kUsage;
  }
  const std::string folder = argv[1];
  const std::string arguments = argv[2];
  try {
    QApplication app(argc, argv);
    pingfen::Settings settings = pingfen::Settings::Load(pingfen::LinuxPlatform());
    pingfen::LinuxPlatform platform(pingfen::PlatformOptionsFrom(settings));
    pingfen::Session session(platform, settings);
    pingfen::ShotHooks hooks(folder);
    return pingfen::RunMain(session, arguments, hooks);
  } catch (const pingfen::ProcessEnd& end) {
    return end.exit_code();
  }
}
