// From the end of grading to the filled, shown results window, for a paper
// of 100 questions (choice with four options, fill-in, true/false and
// operation questions with notes): the rows built without Qt (the baseline,
// in the same run) against the whole window filled and shown offscreen,
// with the first question's panes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>

#include "results/grid_rows.h"
#include "results/question_detail.h"
#include "results/testing/results_fixture.h"
#include "resultswindow/frm_grade.h"

namespace pingfen {
namespace {

constexpr int kQuestions = 100;
constexpr const char* kList =
    "Select TA.*,TC.I_Distin From Tbl_AnalysisPaper TA,Tbl_Account TC "
    "Where TA.I_QuestionNo=TC.I_QuestionNO   Order By TA.I_TypeID, TA.I_QuestionNO";

results_testing::ResultsFixture& Paper() {
  static auto* paper = [] {
    auto* p = new results_testing::ResultsFixture();
    p->AddType(1, "单项选择题");
    p->AddType(26, "填空题");
    p->AddType(27, "是非题");
    p->AddType(5, "Word操作");
    for (int n = 1; n <= kQuestions; ++n) {
      const int kind = n % 4;
      const int type = kind == 0 ? 1 : kind == 1 ? 26 : kind == 2 ? 27 : 5;
      engine_testing::NewQuestion q;
      q.number = n;
      q.type = type;
      q.full_score = "2.5";
      q.score = n % 3 ? "2.5" : "1";
      if (type == 1) q.convention = "5", q.answer = "4";
      if (type == 26) q.convention = "甲#乙@丙", q.answer = "甲@";
      if (type == 27) q.convention = "-1", q.answer = "0";
      p->AddQuestion(q);
      p->AddTitle(n, type, "第" + std::to_string(n) + "题：将考生文件夹 %user% 下的文件改名。");
      if (type == 1) {
        for (const char* letter : {"A", "B", "C", "D"}) p->AddOption(n, letter, "选项内容");
      }
    }
    p->grading_db().Execute("update tbl_AnalysisPaper set m_error = '考生文件夹中没有文件'");
    return p;
  }();
  return *paper;
}

QApplication& App() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "results_window_bench";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

void BM_RowsWithoutQt(benchmark::State& state) {
  auto& paper = Paper();
  for (auto _ : state) {
    results::QuestionGrid grid = results::FillQuestionGrid(paper.Sources(3), kList);
    benchmark::DoNotOptimize(grid.rows.data());
  }
}
BENCHMARK(BM_RowsWithoutQt)->Unit(benchmark::kMillisecond);

void BM_FilledShownWindow(benchmark::State& state) {
  auto& paper = Paper();
  App();
  for (auto _ : state) {
    resultswindow::FrmGrade window;
    QObject::connect(&window, &resultswindow::FrmGrade::DetailRequested,
                     [&paper, &window](const results::GridRow& row) {
                       window.ShowQuestionDetail(results::LoadQuestionDetail(paper.Details(), row));
                     });
    window.SetGrid(results::FillQuestionGrid(paper.Sources(3), kList));
    window.ShowScoreSummary(250, 200);
    window.show();
    window.SelectFirstQuestion();
    QCoreApplication::processEvents();
    window.SetHandedIn();
  }
}
BENCHMARK(BM_FilledShownWindow)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pingfen

BENCHMARK_MAIN();
