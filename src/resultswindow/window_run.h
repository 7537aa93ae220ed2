// A window run: the grading run, then the results window filled from its
// rows (the steps after the score line), and the window's commands: hand-in,
// return, answer generation, re-grade, F2/F5 and the two timers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "results/grid_rows.h"
#include "results/question_export.h"
#include "resultswindow/results_window.h"
#include "runcontrol/grading_run.h"
#include "runcontrol/run_main.h"

namespace pingfen::answers {
class MessageSink;
}
namespace pingfen::session {
struct Session;
}
namespace pingfen::db {
class Database;
}

namespace pingfen::resultswindow {

struct WindowRunServices {
  // The grading run up to the score line (RunGrading with this run's wait
  // screen and graders).
  std::function<runcontrol::GradingRunResult(session::Session&)> run_grading;
  std::function<void(session::Session&, answers::MessageSink&)> generate_answers;
  std::function<bool(std::int32_t)> demo_available;
  std::function<void(std::int32_t)> play_demo;         // cmdDemo, wired by the media subsystem
  std::function<void()> upload;                        // cmdshow, wired by the upload subsystem
  bool upload_offered = false;                         // cmdshow shown: a campaign to upload to
  std::function<void(std::int32_t)> show_conventions;  // the question-and-convention window
  std::function<void(const QString&, const QString&)> inform;  // default: a message box
  // The run is over: `exit_code`, and whether a manual run goes back to the
  // start form. Default: ends the event loop with the code.
  std::function<void(int exit_code, bool back_to_start_form)> finished;
  bool is_demo = false;       // parameter file IsDemo
  bool is_operation = false;  // parameter file IsOperation
  std::int32_t subject_code = 0;
  std::string edition_comment;
};

class WindowRun {
 public:
  WindowRun(session::Session& session, WindowRunServices services);
  ~WindowRun();

  // The whole run: grading, then the window filled and shown. Errors of the
  // grading run's preparation reach the caller.
  void Start();

  // The commands. Each acts only when it is offered, whatever pressed it (a
  // click, a key, the accessibility interface): a hidden button is no guard.
  void HandIn();
  void ReturnToExam();               // 返回: with the review buttons
  void CreateAnswers(bool from_f2);  // 生成答案 and F2: with the review buttons
  void Regrade();                    // 评分: with the review buttons
  void OnKey(int key);               // F2; F5: AllowRegrade, not during the automatic hand-in
  void ShowAnalysis(std::int32_t question_no);  // 评析: with the review buttons
  void PlayDemo(std::int32_t question_no);      // 操作演示: IsDemo and the question has one
  void Upload();                                // 上传成绩: when offered
  // Ctrl + right button on the total: the questions' texts to the export
  // file beside the program, then "OK".
  void ExportQuestions(const std::vector<results::ExportEntry>& entries);
  // Closes the window's database handles and the grading database (the
  // upload does so before its login form opens).
  void CloseDatabases();
  // Ends the run without handing in (after an upload): `finished(code)`.
  void EndWithoutHandIn(int code);

  ResultsWindow& window() { return *window_; }
  bool running() const { return running_; }
  std::optional<int> exit_code() const { return exit_code_; }
  results::QuestionDetail LoadDetail(const results::GridRow& row);

 private:
  // 生成答案, 返回, 评析 and 评分: review mode without the automatic hand-in.
  bool ReviewButtonsOffered() const;
  bool AutomaticHandIn() const;  // the window hands in by itself (showpingtime)
  void GradeAgain();
  // The grading database as the grading folder holds it now.
  void ReopenGradingDb();
  void Grade();
  void FillWindow(const runcontrol::GradingRunResult& result);
  void CloseHandles();
  void Finish(int code, bool back_to_start_form);

  session::Session& session_;
  WindowRunServices services_;
  std::unique_ptr<ResultsWindow> window_;
  std::unique_ptr<db::Database> list_db_;  // the list's own handle on the grading database
  std::unique_ptr<db::Database> bank_;     // the window's question-bank handle
  bool running_ = false;                   // a grading run is under way
  bool hand_in_pending_ = false;           // asked for during a run
  bool ended_ = false;
  std::optional<int> exit_code_;
};

}  // namespace pingfen::resultswindow
