// roseplot --png with more turns of the curve: the whole process, from its
// start to its end, for 1, 10, 100 and 1000 turns (315 to 315,000
// segments). The time should grow linearly with the segments (the fitted
// curve is reported as O(N)), and 100 turns should take at most ten times
// the default run of one. Run it on a core of its own:
//   taskset -c 12 build/release/bench/turns_bench
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace {

// One run of the program with the turns, its picture to /dev/null.
void RunWithTurns(int turns) {
  const std::string count = std::to_string(turns);
  const char* argv[] = {ROSEPLOT_BINARY, "--png", "/dev/null", "--turns", count.c_str(), nullptr};
  pid_t pid = -1;
  if (::posix_spawn(&pid, ROSEPLOT_BINARY, nullptr, nullptr, const_cast<char**>(argv), environ) !=
      0) {
    std::abort();
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::abort();
  }
}

void BM_PngOfTurns(benchmark::State& state) {
  const int turns = static_cast<int>(state.range(0));
  for (auto _ : state) RunWithTurns(turns);
  // The segments of the curve: 315 a turn.
  state.SetComplexityN(state.range(0) * 315);
  state.counters["segments"] = static_cast<double>(state.range(0) * 315);
}
BENCHMARK(BM_PngOfTurns)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

}  // namespace
