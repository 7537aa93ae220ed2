// The batch's outputs for a room of 10,000 examinees × 100 questions made in
// memory: the score sheet, the report, the workbook and the examinees'
// pages, each on its own (google-benchmark; wall time of one pass).
//   build/bench/batch_outputs_bench [--benchmark_filter=Report]
#include <benchmark/benchmark.h>

#include <filesystem>

#include "batch/examinee_pages.h"
#include "batch/report_html.h"
#include "batch/room_results.h"
#include "batch/score_sheet.h"
#include "batch/score_workbook.h"
#include "platform/linux_platform.h"

namespace batch = pingfen::batch;
namespace fs = std::filesystem;

namespace {

// Result splits the questions at 40 and 70, so a change of kQuestions shifts the mix of types.
// With 100 the full mark is 40 + 30 + 30 * 2 = 130.
constexpr int kExaminees = 10000;
constexpr int kQuestions = 100;

// Computes everything from the examinee's index without random numbers, so runs of the benchmark
// work on identical data and can be compared.
batch::ExamineeResult Result(int examinee) {
  batch::ExamineeResult result;
  result.graded = true;
  for (int q = 1; q <= kQuestions; ++q) {
    batch::QuestionResult question;
    question.number = q;
    question.type_id = q <= 40 ? 1 : q <= 70 ? 26 : 4;
    question.type_name = q <= 40 ? "单项选择题" : q <= 70 ? "填空题" : "Windows操作题";
    question.level = q <= 70 ? 1 : 2;
    question.full_score = q <= 70 ? 1 : 2;
    // Over ten successive questions the left side takes each value 0 to 9 once, so an examinee
    // gets 60, 70, 80 or 90 percent right, depending on the index modulo 4. Examinee 1, question
    // 1: 20 % 10 = 0 < 7, right. Examinee 0, question 3: 39 % 10 = 9, not below 6, wrong.
    const bool right = (examinee * 7 + q * 13) % 10 < 6 + examinee % 4;
    question.score = right ? question.full_score : 0;
    if (q <= 40) {
      question.objective_choice = true;
      // One bit per option: question 5 gives 1 << 1 = 2, the second of four.
      question.standard = 1 << (q % 4);
      question.options = 4;
      question.chosen = right ? question.standard : 1 << ((q + examinee) % 4);
    }
    if (!right && q > 70)
      question.notes = "考生文件夹中没有文件b" + std::to_string(q % 5) + ".txt\r\n";
    result.total += question.score;
    result.level_scores[question.level - 1] += question.score;
    result.questions.push_back(std::move(question));
  }
  return result;
}

// Owns the test data and its temporary folder. The constructor grades every examinee once and
// feeds the same result, under the same index, to the collector and the pages.
struct Room {
  Room() : folder(fs::temp_directory_path() / "batch_outputs_bench") {
    // Clears what an interrupted earlier run may have left.
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<batch::Examinee> examinees;
    for (int i = 0; i < kExaminees; ++i)
      examinees.push_back({std::to_string(2026121500001LL + i), "", ""});
    batch::RoomCollector collector(examinees);
    pages = std::make_unique<batch::ExamineePages>((folder / "spool").string(), examinees.size());
    for (int i = 0; i < kExaminees; ++i) {
      const batch::ExamineeResult result = Result(i);
      collector.Add(static_cast<std::size_t>(i), result);
      pages->Keep(static_cast<std::size_t>(i), result);
    }
    room = collector.Finish({});
  }
  ~Room() {
    // The pages were given a spool folder inside `folder`; as a member they would otherwise be
    // destroyed only after the folder is gone.
    pages.reset();
    fs::remove_all(folder);
  }
  fs::path folder;
  batch::RoomResults room;
  std::unique_ptr<batch::ExamineePages> pages;
};

// Built on the first call and shared by all four benchmarks, so a filtered run still gets its
// data.
Room& TheRoom() {
  static Room room;
  return room;
}

void ScoreSheet(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(batch::ScoreSheetCsv(TheRoom().room));
}
void Report(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(batch::ReportHtml(TheRoom().room, {"/room", "2026-12-15", {}}));
}
void Workbook(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(batch::WriteScoreWorkbook(TheRoom().room, TheRoom().folder));
  }
}
void Pages(benchmark::State& state) {
  pingfen::platform::LinuxPlatform platform;
  for (auto _ : state) {
    // Each pass writes to the same folder.
    benchmark::DoNotOptimize(TheRoom().pages->Write(platform, TheRoom().room,
                                                    (TheRoom().folder / "pages").string(), "x"));
  }
}

}  // namespace

// A fixed count replaces the library's own search for an iteration number, which keeps these long
// passes few.
BENCHMARK(ScoreSheet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Report)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Workbook)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Pages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
