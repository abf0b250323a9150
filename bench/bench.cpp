// Time of each stage and of whole runs, kthcheck's time on the largest test with and
// without --report, the report's on sets of many tests, and the peak memory of all.
// Results go to standard error, since the stages write their files to standard
// output (sent to /dev/null here).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "../src/driver/tables.h"
#include "../src/generator/generator.h"
#include "../src/generator/random.h"
#include "../src/output/output.h"
#include "../src/solver/solver.h"

namespace fs = std::filesystem;

namespace {

// A test of about `operations` operations: as many insertions as allowed, up to half.
std::pair<int, int> counts(benchmark::State& state) {
  int ops = static_cast<int>(state.range(0));
  int n = std::min(ops / 2, MAX_N);
  return {n, ops - n};
}

void generate(int n, int m) {
  reset_test(n);
  generate_script(n, m);
  output::flush();
}

void BM_Generate(benchmark::State& state) {
  auto [n, m] = counts(state);
  seed_draws(1);
  for (auto _ : state) generate(n, m);
  state.SetItemsProcessed(state.iterations() * (n + m));
}

void BM_Compress(benchmark::State& state) {
  auto [n, m] = counts(state);
  seed_draws(1);
  generate(n, m);
  const auto pairs = V;
  for (auto _ : state) {
    state.PauseTiming();
    V = pairs;
    W.clear();
    state.ResumeTiming();
    compress_ranks(n);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_Answer(benchmark::State& state) {
  auto [n, m] = counts(state);
  seed_draws(1);
  generate(n, m);
  compress_ranks(n);
  for (auto _ : state) {
    state.PauseTiming();
    reset_test(n);
    state.ResumeTiming();
    answer_queries(n, m);
    output::flush();
  }
  state.SetItemsProcessed(state.iterations() * (n + m));
}

// Starts exe with its arguments (null-ended) in dir with input as standard
// input and waits for it: its rusage.
rusage spawn(char** exe_and_args, const char* dir, const char* input) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir) != 0 || !std::freopen(input, "r", stdin)) _exit(127);
    setenv("KTHGEN_SEED", "1", 1);
    execv(exe_and_args[0], exe_and_args);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return usage;
}

// Runs a program and gives its peak memory in MiB. The program is started from
// a fresh copy of this benchmark in measuring mode (see main), because a child
// forked from here would count this process's memory as its own.
double run_program(const char* exe, std::vector<std::string> args, const fs::path& dir,
                   const fs::path& input) {
  fs::path peak_file = dir.parent_path() / (dir.filename().string() + ".peak");
  std::string self = fs::read_symlink("/proc/self/exe").string();
  args.insert(args.begin(),
              {self, "--measure", dir.string(), input.string(), peak_file.string(), exe});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  long kib = 0;
  std::ifstream(peak_file) >> kib;
  return kib / 1024.0;
}

fs::path scratch(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("kthgen-bench-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void BM_WholeRun(benchmark::State& state) {
  auto [n, m] = counts(state);
  fs::path dir = scratch("run");
  std::ofstream(dir / "control") << "11\n" << n << " " << m << "\n";
  double peak = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    peak = std::max(peak, run_program(KTHGEN_EXE, {}, dir, dir / "control"));
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["peak_MiB"] = peak;
  fs::remove_all(dir);
}

// Times kthcheck with arg ("." or "--report") on the set that `control` makes.
void time_kthcheck(benchmark::State& state, const std::string& control, const char* arg) {
  fs::path dir = scratch("check");
  std::ofstream(dir / "control") << control;
  run_program(KTHGEN_EXE, {}, dir, dir / "control");
  fs::remove(dir / "control");
  double peak = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    peak = std::max(peak, run_program(KTHCHECK_EXE, {arg}, dir, "/dev/null"));
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["peak_MiB"] = peak;
  fs::remove_all(dir);
}

void BM_KthcheckLargest(benchmark::State& state, const char* arg) {
  time_kthcheck(
      state, "11\n" + std::to_string(MAX_N) + " " + std::to_string(TABLE_CAPACITY - MAX_N) + "\n",
      arg);
}

// The report on a set of range(0) tests of n = m = 1000: its memory stays flat in their number.
void BM_KthcheckReportMany(benchmark::State& state) {
  std::string control = std::to_string(10 + state.range(0)) + "\n";
  for (int t = 0; t < state.range(0); t++) control += "1000 1000\n";
  time_kthcheck(state, control, "--report");
}

// kthpack on a set of the largest tests (as many as the argument), and kthcheck's
// peak on the same set beside it: kthpack's must not grow with the set.
void BM_KthpackLargest(benchmark::State& state) {
  fs::path dir = scratch("pack"), packed = dir.parent_path() / "kthgen-bench-packed";
  std::ofstream(dir / "control") << 10 + state.range(0) << "\n"
                                 << MAX_N << " " << TABLE_CAPACITY - MAX_N << "\n";
  run_program(KTHGEN_EXE, {}, dir, dir / "control");
  fs::remove(dir / "control");
  double peak = 0;
  for (auto _ : state) {
    fs::remove_all(packed);
    auto start = std::chrono::steady_clock::now();
    peak =
        std::max(peak, run_program(KTHPACK_EXE, {"plain", ".", packed.string()}, dir, "/dev/null"));
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["peak_MiB"] = peak;
  state.counters["kthcheck_peak_MiB"] = run_program(KTHCHECK_EXE, {"."}, dir, "/dev/null");
  fs::remove_all(packed);
  fs::remove_all(dir);
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int ops : {1000, 10000, 100000, TABLE_CAPACITY}) b->Arg(ops);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Generate)->Apply(sizes);
BENCHMARK(BM_Compress)->Apply(sizes);
BENCHMARK(BM_Answer)->Apply(sizes);
BENCHMARK(BM_WholeRun)->Apply(sizes)->UseManualTime();
BENCHMARK_CAPTURE(BM_KthcheckLargest, check, ".")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_KthcheckLargest, report, "--report")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_KthcheckReportMany)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_KthpackLargest)
    ->Arg(10)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 6 &&
      std::string(argv[1]) == "--measure") {  // --measure DIR INPUT PEAK_FILE EXE ARGS...
    rusage usage = spawn(argv + 5, argv[2], argv[3]);
    std::ofstream(argv[4]) << usage.ru_maxrss;
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  std::fflush(stdout);
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
