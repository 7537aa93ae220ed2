// From the end of grading to the filled, shown results window, for papers of
// 100, 1,000 and 10,000 questions (choice with four options, fill-in,
// true/false and operation questions with notes):
//  - the whole window: built, filled, shown and painted with the first
//    question's panes, what the examinee waits for; reported at each size;
//  - beside it, measured in the same run: the rows built without Qt, and the
//    fill (the same rows put into the list of a window already on screen and
//    painted). The whole window minus the fill is the window's own start cost
//    (widgets, first paint of the panes and bars, the first question).
// Then selecting a row far down the list. Destroying a window is no part of
// what the examinee waits for and is left out of the times.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "results/grid_rows.h"
#include "results/question_detail.h"
#include "results/testing/results_fixture.h"
#include "resultswindow/results_window.h"

namespace pingfen::bench {
namespace {

constexpr const char* kList =
    "Select TA.*,TC.I_Distin From Tbl_AnalysisPaper TA,Tbl_Account TC "
    "Where TA.I_QuestionNo=TC.I_QuestionNO   Order By TA.I_TypeID, TA.I_QuestionNO";

results::testing::ResultsFixture& MakePaper(int questions) {
  auto* p = new results::testing::ResultsFixture();
  p->AddType(1, "单项选择题");
  p->AddType(26, "填空题");
  p->AddType(27, "是非题");
  p->AddType(5, "Word操作");
  db::Database& bank = p->bank();
  db::Transaction paper(p->grading_db());
  db::Transaction texts(bank);
  for (int n = 1; n <= questions; ++n) {
    const int kind = n % 4;
    const int type = kind == 0 ? 1 : kind == 1 ? 26 : kind == 2 ? 27 : 5;
    engine::testing::NewQuestion q;
    q.number = n;
    q.type = type;
    q.full_score = "2.5";
    q.score = n % 3 ? "2.5" : "1";
    if (type == 1) q.convention = "5", q.answer = "4";
    if (type == 26) q.convention = "甲#乙@丙", q.answer = "甲@";
    if (type == 27) q.convention = "-1", q.answer = "0";
    p->AddQuestion(q);
    bank.Execute(
        "insert into tbl_Title (I_QuestionNo, M_Title, I_TypeID, I_Distin) values (?, ?, ?, 1)",
        {n, "第" + std::to_string(n) + "题：将考生文件夹 %user% 下的文件改名。", type});
    if (type == 1) {
      for (const char* letter : {"A", "B", "C", "D"}) {
        bank.Execute(
            "insert into tbl_ChoiceVice (I_QuestionNo, C_ChoiceAnswer, M_AnswerCont) "
            "values (?, ?, '选项内容')",
            {n, letter});
      }
    }
  }
  p->grading_db().Execute("update tbl_AnalysisPaper set m_error = '考生文件夹中没有文件'");
  texts.Commit();
  paper.Commit();
  return *p;
}

// One paper per size, made once for the whole run.
results::testing::ResultsFixture& Paper(int questions) {
  static std::map<int, results::testing::ResultsFixture*> papers;
  auto& paper = papers[questions];
  if (paper == nullptr) paper = &MakePaper(questions);
  return *paper;
}

void BM_RowsWithoutQt(benchmark::State& state) {
  auto& paper = Paper(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    results::QuestionGrid grid = results::FillQuestionGrid(paper.Sources(3), kList);
    benchmark::DoNotOptimize(grid.rows.data());
  }
}
BENCHMARK(BM_RowsWithoutQt)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The window asks for a question's detail; the run answers it, as here.
void ConnectDetails(resultswindow::ResultsWindow& window, results::testing::ResultsFixture& paper) {
  QObject::connect(&window, &resultswindow::ResultsWindow::DetailRequested,
                   [&paper, &window](const results::GridRow& row) {
                     window.ShowQuestionDetail(results::LoadQuestionDetail(paper.Details(), row));
                   });
}

void BM_FilledShownWindow(benchmark::State& state) {
  auto& paper = Paper(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto window = std::make_unique<resultswindow::ResultsWindow>();
    ConnectDetails(*window, paper);
    window->SetGrid(results::FillQuestionGrid(paper.Sources(3), kList));
    window->ShowScoreSummary(250, 200);
    window->show();
    window->SelectFirstQuestion();
    QCoreApplication::processEvents();
    state.PauseTiming();
    window->SetHandedIn();
    window.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FilledShownWindow)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The fill alone: the rows built and put into the list of a window that is
// already on screen, and the list painted.
void BM_FillShownList(benchmark::State& state) {
  auto& paper = Paper(static_cast<int>(state.range(0)));
  resultswindow::ResultsWindow window;
  window.show();
  QCoreApplication::processEvents();
  for (auto _ : state) {
    window.SetGrid(results::FillQuestionGrid(paper.Sources(3), kList));
    QCoreApplication::processEvents();
  }
  window.SetHandedIn();
}
BENCHMARK(BM_FillShownList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Selecting a row near the end of the list and painting it: the time must
// not grow with the paper (the panes load one question).
void BM_SelectLastRows(benchmark::State& state) {
  auto& paper = Paper(static_cast<int>(state.range(0)));
  resultswindow::ResultsWindow window;
  ConnectDetails(window, paper);
  window.SetGrid(results::FillQuestionGrid(paper.Sources(3), kList));
  window.show();
  window.SelectFirstQuestion();
  QCoreApplication::processEvents();
  auto* view = window.findChild<QTableView*>(QStringLiteral("FlexGridQuestions"));
  const int rows = view->model()->rowCount();
  int step = 0;
  for (auto _ : state) {
    const int row = rows - 1 - (step++ % 4);
    view->setCurrentIndex(view->model()->index(row, results::kRunningNo));
    view->scrollTo(view->currentIndex());
    QCoreApplication::processEvents();
  }
  window.SetHandedIn();
}
BENCHMARK(BM_SelectLastRows)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Prints the runs as usual, then at each size the whole window's time with the
// rows and the fill beside it, and the window's own start cost.
class WindowReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const std::string name = run.benchmark_name();
      const std::size_t slash = name.find('/');
      if (slash == std::string::npos) continue;
      const double ms = run.GetAdjustedRealTime();
      const int size = std::stoi(name.substr(slash + 1));
      if (name.rfind("BM_RowsWithoutQt", 0) == 0) rows_[size] = ms;
      if (name.rfind("BM_FilledShownWindow", 0) == 0) window_[size] = ms;
      if (name.rfind("BM_FillShownList", 0) == 0) fill_[size] = ms;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [size, window] : window_) {
      std::printf("whole window at %d questions: %.2f ms", size, window);
      const auto rows = rows_.find(size);
      const auto fill = fill_.find(size);
      if (rows != rows_.end()) std::printf("; rows without Qt %.2f ms", rows->second);
      if (fill != fill_.end()) {
        std::printf("; fill %.2f ms; window's own start cost (whole window - fill) %.2f ms",
                    fill->second, window - fill->second);
      }
      std::printf("\n");
    }
  }

 private:
  std::map<int, double> rows_, window_, fill_;
};

}  // namespace
}  // namespace pingfen::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // A local of main(), not a static: destroyed before the exit handlers,
  // while the input devices it owns can still leave Qt's device list.
  QApplication app(argc, argv);
  pingfen::bench::WindowReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
