/*
 * Drives one results window from the first grading to its end. Start grades through the services,
 * FillWindow reads the graded files into the window and writes the totals back to the session, and
 * the window's signals then call the handlers here. Long steps let events through, so handlers can
 * be entered while another is at work: running_ and ended_ turn them away, and hand_in_pending_
 * keeps a hand-in for later. The window's own handles, list_db_ and bank_, are separate from
 * session_.grading_db, which a re-grade must open anew. Ends reached from the handlers go through
 * Finish.
 */
#include "resultswindow/window_run.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>

#include "answers/answer_generation.h"
#include "answers/message_sink.h"
#include "dbengine/database.h"
#include "engine/operation_grader.h"
#include "results/grid_sources.h"
#include "results/list_query.h"
#include "results/question_detail.h"
#include "results/question_export.h"
#include "results/score_summary.h"
#include "resultswindow/convention_window.h"
#include "resultswindow/qt_text.h"
#include "runcontrol/access_code_prompt.h"
#include "runcontrol/hand_in.h"
#include "runcontrol/score_texts.h"
#include "runtime/exit_codes.h"
#include "runtime/program_files.h"
#include "runtime/settings.h"
#include "session/session.h"
#include "textnum/error.h"
#include "textnum/textnum.h"
#include "windowtext/event_yield.h"
#include "windowtext/outside_text.h"
#include "winops/recycle_bin.h"
#include "winops/windows_operations.h"

namespace pingfen::resultswindow {
namespace {

constexpr int kListQueryLogCode = 1113;

// Turns a failed open into null, so a missing or unreadable file does not stop the window from
// being filled. Callers must test the result: the list falls back to the session's database, and
// the question bank is passed on as null.
std::unique_ptr<db::Database> OpenOrNull(const std::string& path, const std::string& connect) {
  try {
    db::OpenOptions options;
    options.connect = connect;
    return db::Database::Open(path, options);
  } catch (const textnum::Error&) {
    return nullptr;
  }
}

// The window's message boxes and its message loop between long steps.
class WindowMessageSink : public answers::MessageSink {
 public:
  explicit WindowMessageSink(const std::function<void(const QString&, const QString&)>& inform)
      : inform_(inform) {}
  void ShowInformation(std::string_view title, std::string_view text) override {
    if (inform_) inform_(Q(std::string(title)), Q(std::string(text)));
  }
  void YieldToMessages() override { windowtext::YieldExceptUserInput(); }

 private:
  // A reference, not a copy: the callback given to the constructor must outlive the sink.
  // CreateAnswers meets this with a local sink over services_.inform.
  const std::function<void(const QString&, const QString&)>& inform_;
};

// The hand-in and the return put their text on the desktop clipboard too;
// nothing else of the window ever writes it.
void SetDesktopClipboard(const std::string& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(Q(text));
}

}  // namespace

// Fills in defaults for inform, finished and show_conventions. run_grading has neither a default
// nor a check for being empty, so the caller must set it; the other callbacks may stay empty. The
// connected lambdas capture this, which holds because the window is owned here and its connections
// end with it.
WindowRun::WindowRun(session::Session& session, WindowRunServices services)
    : session_(session), services_(std::move(services)) {
  if (!services_.inform) {
    // window_ does not exist yet at this point; the lambda looks it up when a box is shown.
    services_.inform = [this](const QString& title, const QString& text) {
      windowtext::ShowTextBox(QMessageBox::Information, title, text, QMessageBox::Ok,
                              window_.get());
    };
  }
  if (!services_.finished) {
    services_.finished = [](int code, bool) { QCoreApplication::exit(code); };
  }
  window_ = std::make_unique<ResultsWindow>();
  ResultsWindow* window = window_.get();
  QObject::connect(window, &ResultsWindow::HandInRequested, [this] { HandIn(); });
  QObject::connect(window, &ResultsWindow::ReturnRequested, [this] { ReturnToExam(); });
  QObject::connect(window, &ResultsWindow::CreateAnswersRequested,
                   [this] { CreateAnswers(false); });
  QObject::connect(window, &ResultsWindow::RegradeRequested, [this] { Regrade(); });
  QObject::connect(window, &ResultsWindow::FunctionKeyPressed, [this](int key) { OnKey(key); });
  QObject::connect(window, &ResultsWindow::DemoRequested, [this](std::int32_t n) { PlayDemo(n); });
  QObject::connect(window, &ResultsWindow::UploadRequested, [this] { Upload(); });
  QObject::connect(window, &ResultsWindow::AnalysisRequested,
                   [this](std::int32_t n) { ShowAnalysis(n); });
  QObject::connect(window, &ResultsWindow::ConventionsRequested, [this](std::int32_t n) {
    if (services_.show_conventions) services_.show_conventions(n);
  });
  QObject::connect(window, &ResultsWindow::DetailRequested, [this](const results::GridRow& row) {
    window_->ShowQuestionDetail(LoadDetail(row));
  });
  QObject::connect(
      window, &ResultsWindow::ExportRequested,
      [this](const std::vector<results::ExportEntry>& entries) { ExportQuestions(entries); });
  if (!services_.show_conventions) {  // 评析 and 显示题面和评析字段
    services_.show_conventions = [this](std::int32_t) { OpenConventionWindow(session_, *window_); };
  }
  window_->SetTextCodePage(session_.settings.Get(runtime::key::kAnsiCodePage));
}

WindowRun::~WindowRun() {
  if (window_) window_->SetHandedIn();  // destroying the window is no close by the user
}

// The demo and upload buttons are set first because Grade already shows the window and may even
// hand in. Exceptions from this first grading pass to the caller, unlike those of a re-grade,
// which GradeAgain turns into an end of the run.
void WindowRun::Start() {
  window_->SetDemoVisible(services_.is_demo);
  window_->SetUploadVisible(services_.upload_offered);
  Grade();
}

// FillWindow lowers show_score_seconds to 60 at most but never to zero, so this answer does not
// change during the run.
bool WindowRun::AutomaticHandIn() const { return session_.context.show_score_seconds > 0; }

// Decides both whether the buttons are shown and whether their handlers act. With review_mode on
// and show_score_seconds at 10 the answer is false, because the window hands in by itself.
bool WindowRun::ReviewButtonsOffered() const {
  return session_.context.review_mode && !AutomaticHandIn();
}

void WindowRun::Grade() {
  running_ = true;
  // Clears the flag also when grading or filling throws. Left set, it would make the handlers
  // refuse their work and HandIn postpone itself without end.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{running_};
  const runcontrol::GradingRunResult result = services_.run_grading(session_);
  FillWindow(result);
  // Has to be cleared before the pending hand-in runs, since HandIn only notes the request while
  // the flag is set. Reset would clear it too late, after HandIn had returned.
  running_ = false;
  if (hand_in_pending_) HandIn();
}

void WindowRun::FillWindow(const runcontrol::GradingRunResult& result) {
  runtime::RunContext& context = session_.context;
  ResultsWindow& window = *window_;
  // Level and total labels.
  std::string missing = result.missing_levels;
  // Only a missing level 2 hides the level labels: missing_levels of "2" or "12" hides them, "1"
  // does not.
  bool levels_visible = context.show_level_scores && missing.find('2') == std::string::npos;
  window.SetLevelLabels(Q("一级题分:" + runcontrol::ScoreTextN(result.level1)),
                        Q("二级题分:" + runcontrol::ScoreTextN(result.level2)),
                        Q("总分:" + runcontrol::ScoreTextN(result.total)), levels_visible);

  // The list.
  const std::string query = results::ListQuery({.subjective_mode = context.subjective_mode,
                                                .subjective_only = context.subjective_only,
                                                .question_filter = context.question_filter,
                                                .is_operation = services_.is_operation,
                                                .subject_code = services_.subject_code});
  session_.log.WriteScoreLog(kListQueryLogCode, std::to_string(services_.subject_code));
  session_.log.WriteScoreLog(kListQueryLogCode, query);
  // Drops the handles of the previous fill, so that a re-grade lists the files now in the grading
  // folder.
  CloseHandles();
  const std::string grading_path =
      session_.platform.NativePath(context.grading_folder + "\\analysis.mdb");
  list_db_ = OpenOrNull(grading_path, "");
  bank_ = OpenOrNull(session_.platform.NativePath(context.grading_folder + "\\pbase.mdb"),
                     ";pwd=" + session_.settings.Get(runtime::key::kQuestionBankPassword));
  // Cleared before the grid is read, so a read that throws does not leave the previous grading's
  // totals in the session.
  session_.full_score_total = 0.0f;
  session_.earned_score_total = 0.0f;
  results::QuestionGrid grid;
  // Prefers the window's own handle and falls back to the session's. With neither, the grid stays
  // empty and the totals come from that empty grid.
  db::Database* list = list_db_ ? list_db_.get() : session_.grading_db.get();
  if (list != nullptr) {
    grid = results::FillQuestionGrid(
        {*list, bank_.get(), session_.log, session_.settings.Get(runtime::key::kDecipherKey),
         context.exam_level, services_.edition_comment, context.shuffle_active},
        query);
  }
  session_.full_score_total = grid.full_total;
  session_.earned_score_total = grid.earned_total;
  // Must come before SetGrid, which is given the grid by move.
  const results::Subtotals subtotals = results::ComputeSubtotals(grid.rows);
  window.SetGrid(std::move(grid));

  // An empty optional means the grid has no questions of that kind, which is different from a
  // subtotal of 0.
  std::optional<QString> theory, operation;
  if (subtotals.has_theory) theory = Q("理论题：" + textnum::SingleText(subtotals.theory));
  if (subtotals.has_operation) operation = Q("操作题：" + textnum::SingleText(subtotals.operation));
  window.SetSubtotals(theory, operation);
  // With a filter, the label set above from result.total is replaced by the sum of the listed
  // questions: theory 12 and operation 30 give 42.
  if (!context.question_filter.empty()) {
    window.SetTotalLabel(
        Q("总分:" + runcontrol::ScoreTextN(subtotals.operation + subtotals.theory)));
  }
  window.ShowScoreSummary(session_.full_score_total, session_.earned_score_total);
  if (session_.recycle_bin_requested)
    winops::EmptyRecycledFolder(session_.platform, context.examinee_folder);

  window.setWindowTitle(
      Q("考生:" + context.admission_no + "  考生文件夹:" + context.examinee_folder));
  window.SetExamineeFolder(context.examinee_folder);
  // In subjective mode the window is filled but not shown here, so callers test isVisible before
  // relying on it.
  if (!context.subjective_mode) {
    window.CenterOnScreen();
    window.show();
  }
  window.SelectFirstQuestion();

  const std::string agent = session_.platform.ProgramFolder() + "/SAEKO.acs";
  // Only when this file lies in the program folder is the score written as progress, earned before
  // full, followed by a two-second pause. running_ is still set then, so a hand-in has to wait.
  if (session_.platform.FileExists(agent)) {
    session_.log.WriteProgress(textnum::SingleText(session_.earned_score_total) + "/" +
                               textnum::SingleText(session_.full_score_total));
    session_.platform.Sleep(std::chrono::milliseconds(2000));
  }
  // Visible with ReviewMode, hidden again for the automatic hand-in.
  window.SetReviewButtons(ReviewButtonsOffered());
  if (context.show_score_seconds > 0) {
    // The cap is written back to the context: 90 becomes 60, and the timer is armed with 60000 ms.
    if (context.show_score_seconds > 60) context.show_score_seconds = 60;
    window.ArmShowTimer(context.show_score_seconds * 1000);
  }
  window.ArmTimer1(context.subjective_mode);
}

// Chooses the database as FillWindow does, so the detail comes from the same source as the list.
// With no database open the result is an empty detail.
results::QuestionDetail WindowRun::LoadDetail(const results::GridRow& row) {
  const runtime::RunContext& context = session_.context;
  db::Database* grading = list_db_ ? list_db_.get() : session_.grading_db.get();
  if (grading == nullptr) return {};
  results::DetailSources sources{*grading,
                                 bank_.get(),
                                 session_.log,
                                 session_.settings,
                                 session_.platform,
                                 context.examinee_folder,
                                 true,
                                 0,
                                 0,
                                 false,
                                 nullptr};
  // Set by name after the positional initializer, so the values of this run replace what it put
  // there.
  sources.review_mode = context.review_mode;
  sources.subject_no = context.subject_no;
  sources.exam_kind = context.exam_kind;
  sources.shuffle_active = context.shuffle_active;
  sources.demo_available = services_.demo_available;
  return results::LoadQuestionDetail(sources, row);
}

// A failing Close is ignored and the handle is dropped all the same, so both are null afterwards
// and a second call does nothing. session_.grading_db is left open.
void WindowRun::CloseHandles() {
  for (auto* handle : {&list_db_, &bank_}) {
    try {
      if (*handle) (*handle)->Close();
    } catch (const textnum::Error&) {
    }
    handle->reset();
  }
}

// Also releases the session's database, for callers that need the grading files let go: the upload
// and the reopening before a re-grade. A failing Close is logged here, and the handle is dropped
// regardless.
void WindowRun::CloseDatabases() {
  CloseHandles();
  if (session_.grading_db) {
    try {
      session_.grading_db->Close();
    } catch (const textnum::Error& error) {
      session_.log.LogError(error, "关闭评分数据库");
    }
    session_.grading_db.reset();
  }
}

void WindowRun::ReopenGradingDb() {
  // The handle opened for the first run may hold a file that has since been
  // replaced: graded through it, a re-grade would hand in the scores of a
  // file the grading folder no longer has.
  CloseDatabases();
  const std::string path = session_.context.grading_folder + "\\analysis.mdb";
  // Checked before opening so that the error names the path. The throw leaves session_.grading_db
  // null, and GradeAgain ends the run with kFatal.
  if (!session_.platform.FileExists(path)) {
    throw textnum::Error(textnum::err::kFileNotFound, "没有用于评分的数据库: " + path);
  }
  session_.grading_db = db::Database::Open(session_.platform.NativePath(path));
}

// Ends the run after an upload that counted. The window's handles may already be closed by then,
// which CloseHandles allows.
void WindowRun::EndWithoutHandIn(int code) {
  if (ended_) return;
  window_->ClearPanes();
  CloseHandles();
  Finish(code, false);
}

// Marks the run as ended before touching the window, so that a signal raised while it hides finds
// the handlers closed. It does not check for a second call; the handlers test ended_ before they
// get here. The callback comes last because it lets the waiting loop go.
void WindowRun::Finish(int code, bool back_to_start_form) {
  ended_ = true;
  exit_code_ = code;
  window_->SetHandedIn();
  window_->StopShowTimer();
  window_->hide();
  services_.finished(code, back_to_start_form);
}

// A request during grading or answer generation is only noted, and Grade or CreateAnswers takes it
// up after clearing running_. A ProcessEnd ends the run with its own exit code and no way back; a
// normal return leads back to the start form in manual mode.
void WindowRun::HandIn() {
  if (ended_) return;
  if (running_) {  // a re-grade is under way: hand in when it ends
    hand_in_pending_ = true;
    return;
  }
  window_->ClearPanes();
  CloseHandles();
  try {
    runcontrol::HandIn(session_, SetDesktopClipboard);
  } catch (const textnum::ProcessEnd& end) {
    Finish(end.exit_code(), false);
    return;
  }
  Finish(runtime::exitcode::kOk, session_.context.manual_mode);
}

// Unlike a hand-in, a request made while running_ is set is dropped, not kept. Only a ProcessEnd
// closes the window; after a normal return it stays open, and LoadDetail falls back to the
// session's database because list_db_ is closed.
void WindowRun::ReturnToExam() {
  if (ended_ || running_ || !ReviewButtonsOffered()) return;
  CloseHandles();
  try {
    pingfen::runcontrol::ReturnToExam(session_, SetDesktopClipboard);
  } catch (const textnum::ProcessEnd& end) {
    Finish(end.exit_code(), false);
  }
}

// from_f2 changes nothing but the closing text; the button and the key share the same conditions.
void WindowRun::CreateAnswers(bool from_f2) {
  if (ended_ || running_) return;
  // F2 is the key of the same tool: not offered while the window only shows
  // the score before handing it in by itself.
  if (!ReviewButtonsOffered()) return;
  window_->SetStatus(QStringLiteral("评分系统正在生成答案……"));
  // Generation lets window messages through by way of the sink. The flag keeps a second generation
  // or a re-grade from starting meanwhile and postpones a hand-in.
  running_ = true;
  try {
    WindowMessageSink messages(services_.inform);
    if (services_.generate_answers) services_.generate_answers(session_, messages);
  } catch (const textnum::Error& error) {
    session_.log.LogError(error, "错误来自生成答案");
  }
  running_ = false;
  services_.inform(QStringLiteral("评分"),
                   from_f2
                       ? QStringLiteral("答案生成完毕!答案已经生成到考生文件夹下.")
                       : QStringLiteral("答案生成完毕!答案已经生成到考生文件夹下,此答案谨供参考!"));
  window_->SetStatus(QString());
  // Takes up a hand-in asked for during generation. If one was completed while the box was open,
  // the ended_ check in HandIn stops a second.
  if (hand_in_pending_) HandIn();
}

// The button and F5 have different conditions. With review_mode off and allow_regrade on, the
// button's request is ignored while F5 still re-grades.
void WindowRun::Regrade() {
  if (ReviewButtonsOffered()) GradeAgain();
}

// Hides the window and clears the old scores before the database is replaced, so they are not on
// view during the new grading. ReopenGradingDb must come before Grade, which reads through the
// session's handle. FillWindow shows the window again, except in subjective mode.
void WindowRun::GradeAgain() {
  if (ended_ || running_) return;
  window_->HideKeyColumns();
  window_->hide();
  window_->ClearScores();
  try {
    ReopenGradingDb();
    Grade();
  } catch (const textnum::ProcessEnd& end) {
    Finish(end.exit_code(), false);
    return;
  } catch (const textnum::Error& error) {
    // The preparation failed during a re-grade: logged and ended as main does.
    session_.log.LogError(error, runcontrol::kMainErrorPrefix);
    Finish(runtime::exitcode::kFatal, false);
    return;
  }
  // Grade may have carried out a pending hand-in, and the window is then finished and hidden.
  if (ended_) return;
  window_->ShowCurrentQuestion(true);
  window_->SetStatus(QString());
  window_->Relayout();
}

void WindowRun::OnKey(int key) {
  if (key == kKeyF2) {
    CreateAnswers(true);
  } else if (key == kKeyF5) {
    // Not during the automatic hand-in either: every re-grade would put the
    // hand-in off again while the examinee goes on working.
    if (session_.context.allow_regrade && !AutomaticHandIn()) GradeAgain();
  }
}

void WindowRun::ShowAnalysis(std::int32_t question_no) {
  if (ended_ || running_ || !ReviewButtonsOffered()) return;
  // The default callback ignores the number and makes the same call for every question.
  if (services_.show_conventions) services_.show_conventions(question_no);
}

// Question numbers start at 1, so 0 and below are refused. Availability is asked again at each
// request, and an empty demo_available counts as no demo.
void WindowRun::PlayDemo(std::int32_t question_no) {
  if (ended_ || running_ || !services_.is_demo || question_no <= 0) return;
  if (!services_.demo_available || !services_.demo_available(question_no)) return;
  if (services_.play_demo) services_.play_demo(question_no);
}

void WindowRun::ExportQuestions(const std::vector<results::ExportEntry>& entries) {
  const std::string path = runtime::PathFor(session_.settings.program_files(), session_.platform,
                                            results::kExportFileName);
  // The status tests true on success; on failure it also carries the reason that the message shows
  // beside the path.
  const platform::Status written = results::WriteQuestionExport(
      session_.platform, path, entries, session_.settings.Get(runtime::key::kAnsiCodePage));
  // Never "OK" for an export that was not written.
  services_.inform(
      QStringLiteral("评分"),
      written ? QStringLiteral("OK") : Q(platform::WithReason("无法写入" + path, written)));
}

// upload_offered was decided before the first grading and is not worked out again. The callback
// may end the run before it returns, so nothing after it should count on an open window.
void WindowRun::Upload() {
  if (ended_ || running_ || !services_.upload_offered) return;
  if (services_.upload) services_.upload();
}

}  // namespace pingfen::resultswindow
