// What ending a grader's process group costs per grader run. A grader here
// is /bin/true started and waited for; the baseline, in the same run, starts
// and waits without ending the group. A third case leaves a sleeping child
// behind that the group end has to take down; a fourth starts the grader
// under its address-space and processor limits (through prlimit(1)).
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/linux_platform.h"

namespace pingfen::bench {
namespace {

void RunAndWait(benchmark::State& state, const std::string& program,
                const std::vector<std::string>& args, platform::ProcessGroupEnd group_end,
                const platform::ProcessLimits& limits = {}) {
  platform::LinuxPlatform platform;
  for (auto _ : state) {
    platform::ProcessHandle process =
        platform.StartProcess(program, args, true, {}, group_end, limits);
    platform::WaitOutcome outcome = platform.WaitProcess(process, std::chrono::seconds(10));
    if (outcome.result != platform::WaitResult::kExited)
      state.SkipWithError("the program did not exit");
  }
}

void BM_GraderRunBaseline(benchmark::State& state) {
  RunAndWait(state, "/bin/true", {}, platform::ProcessGroupEnd::kNever);
}
void BM_GraderRunEndingItsGroup(benchmark::State& state) {
  RunAndWait(state, "/bin/true", {}, platform::ProcessGroupEnd::kWithProgram);
}
void BM_GraderRunEndingALeftChild(benchmark::State& state) {
  RunAndWait(state, "/bin/sh", {"-c", "sleep 30 & exit 0"},
             platform::ProcessGroupEnd::kWithProgram);
}

void BM_GraderRunUnderLimits(benchmark::State& state) {
  RunAndWait(state, "/bin/true", {}, platform::ProcessGroupEnd::kWithProgram,
             platform::ProcessLimits{2048ull << 20, 120});
}

BENCHMARK(BM_GraderRunBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraderRunEndingItsGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraderRunEndingALeftChild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraderRunUnderLimits)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pingfen::bench

BENCHMARK_MAIN();
