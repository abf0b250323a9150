// kthrun --stress: random tests from kthgen's generator, answered by the reference solver, run
// until the program fails one, which is kept.
#include "stress.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <system_error>

#include "../generator/generator.h"
#include "../generator/random.h"
#include "../interrupt/interrupt.h"
#include "../platform/system.h"
#include "../reference/reference.h"
#include "../tool/options.h"
#include "../tool/progress.h"
#include "../tool/tool.h"
#include "runner.h"

using std::string;

namespace {

// One random test of n insertions and m queries from kthgen's generator: its input and answers.
void make_test(int n, int m, string& in, string& answers) {
  std::vector<Op> ops = make_script(n, m);
  in = script_text(n, m, ops);
  answers.clear();
  for (int id : reference_answers(ops)) answers += std::to_string(id) + "\n";
}

// Writes bytes through f and closes it; false when either fails.
bool write_and_close(std::FILE* f, const string& bytes) {
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Writes the failing test as stress.in and stress.ans, or stress-2.in and so
// on when those exist, each created exclusively; the name's stem, or "" with why.
string keep_test(const string& in, const string& answers, string& why) {
  for (int k = 1; k < 1000; k++) {
    string stem = k == 1 ? "stress" : "stress-" + std::to_string(k);
    std::FILE* f = platform::create_new_stream(tool::path(stem + ".in"));
    if (!f && errno == EEXIST) continue;
    if (!f) {
      why = "cannot write " + stem + ".in: " + platform::error_text(errno);
      return "";
    }
    std::FILE* g = platform::create_new_stream(tool::path(stem + ".ans"));
    int e = errno;
    if (!g) {
      std::fclose(f);
      std::error_code ec;
      std::filesystem::remove(tool::path(stem + ".in"), ec);
      if (e == EEXIST) continue;
      why = "cannot write " + stem + ".ans: " + platform::error_text(e);
      return "";
    }
    bool in_ok = write_and_close(f, in), ans_ok = write_and_close(g, answers);
    if (in_ok && ans_ok) return stem;
    std::error_code ec;  // no half-written test stays
    std::filesystem::remove(tool::path(stem + ".in"), ec);
    std::filesystem::remove(tool::path(stem + ".ans"), ec);
    why = "cannot write " + stem + (in_ok ? ".ans: " : ".in: ") + platform::error_text(errno);
    return "";
  }
  why = "stress.in and 998 more exist";
  return "";
}

// The repeat command, with the program quoted as the shell needs it, and the
// limits when they are not the defaults.
string repeat_line(const StressOptions& s, std::uint32_t seed) {
  string line = "kthrun --stress " + process::quoted(s.command) + " --seed " +
                std::to_string(seed) + " --runs " + std::to_string(s.runs) + " --max-n " +
                std::to_string(s.max_n);
  if (s.time_limit != 2) line += " --time-limit " + tool::seconds_word(s.time_limit, 0);
  if (s.memory_mib != 1024) line += " --memory-limit " + std::to_string(s.memory_mib);
  return line;
}

// Ends a stress run that failed itself: its temporary files go, and the progress line, when one
// stands, before the message; status 2.
int stop_stress(const string& why, tool::ProgressLine* progress = nullptr) {
  remove_temp();
  if (progress) progress->erase();
  tool::complain(why);
  return 2;
}

// The program to stress and the temporary files of its runs.
struct Program {
  string path, in_file, out_file;
  std::vector<string> args;
};

// Locates the program, checked startable, and says the limits that the shell keeps lower; 0, or
// the status once reported.
int locate(const StressOptions& s, Program& p) {
  if (string why = find_program(s.command, p.path, p.args); !why.empty())
    return stop_stress("cannot start " + s.command + ": " + why);
  say_shortfalls(s.time_limit, s.memory_mib, 0);
  return 0;
}

// Makes the two temporary files; 0, or the status once reported.
int make_files(Program& p) {
  string why, dir = make_temp_folder(why);
  if (dir.empty()) return stop_stress(why);
  p.in_file = dir + "/test.in", p.out_file = dir + "/test.out";
  if (!make_temp_file(p.in_file, why) || !make_temp_file(p.out_file, why)) return stop_stress(why);
  return 0;
}

// Runs the program on one test; 0 with its verdict, or the status once reported.
int run_once(const StressOptions& s, const Program& p, const string& in, const string& answers,
             Verdict& v, tool::ProgressLine& progress) {
  std::FILE* f = platform::open(tool::path(p.in_file), "wb");
  if (!f || !write_and_close(f, in))
    return stop_stress("cannot write " + p.in_file + ": " + platform::error_text(errno), &progress);
  process::Limits limits = run_limits(s.time_limit, s.memory_mib, answers.size());
  string why;
  std::error_code ec;
  std::filesystem::remove(tool::path(p.out_file), ec);  // a new file for each run, as in a set's
  interrupt::block();
  int id = process::start(p.path, p.args, p.in_file, p.out_file, limits, why);
  interrupt::unblock();
  if (id < 0) return stop_stress("cannot start " + s.command + ": " + why, &progress);
  process::Outcome outcome;
  process::wait_any(outcome);
  if (outcome.ending == process::Ending::not_loaded)
    return stop_stress("cannot start " + s.command + ": " + outcome.cause, &progress);
  v = judge_run(outcome, p.out_file, answers, limits);
  return 0;
}

// The failing test kept and shown; status 1, or 2 when it cannot be kept.
int show_failure(long long r, int n, int m, const Verdict& v, const string& in,
                 const string& answers) {
  remove_temp();
  string why, stem = keep_test(in, answers, why);
  if (stem.empty()) return stop_stress(why);
  string text = "run " + std::to_string(r + 1) + " (n = " + std::to_string(n) +
                ", m = " + std::to_string(m) + "): " + v.words() + "; the test is in " + stem +
                ".in and " + stem + ".ans\n";
  if (n + m <= 20) text += "--- " + stem + ".in\n" + in + "--- " + stem + ".ans\n" + answers;
  platform::print(stdout, text);
  std::fflush(stdout);
  return 1;
}

}  // namespace

int run_stress(const StressOptions& s) {
  Program p;
  if (int status = locate(s, p)) return status;
  std::uint32_t seed = s.seeded ? s.seed : static_cast<std::uint32_t>(std::random_device()());
  platform::print(stdout,
                  "seed " + std::to_string(seed) + "; to repeat: " + repeat_line(s, seed) + "\n");
  std::fflush(stdout);
  if (int status = make_files(p)) return status;
  seed_draws(seed);
  tool::ProgressLine progress;
  progress.start(platform::is_console(stderr), std::chrono::milliseconds(200),
                 std::chrono::milliseconds(200));
  string in, answers;
  for (long long r = 0; r < s.runs; r++) {
    // n rises from 1, and the last run is at --max-n, which the closing line names.
    int n = r + 1 == s.runs ? s.max_n : static_cast<int>(1 + r * s.max_n / s.runs);
    int m = draw() % (2 * n + 1);
    make_test(n, m, in, answers);
    Verdict v;
    if (int status = run_once(s, p, in, answers, v, progress)) return status;
    if (progress.due())
      progress.show("kthrun: run " + std::to_string(r + 1) + " of " + std::to_string(s.runs) +
                    ", n = " + std::to_string(n));
    if (v.kind == Verdict::accepted) continue;
    progress.erase();
    if (r == 0 && v.unread)  // no test of its fails: it never read one
      return stop_stress(s.command + " did not run: it exited before reading its input " +
                         v.reason());
    return show_failure(r, n, m, v, in, answers);
  }
  progress.erase();
  remove_temp();
  platform::print(stdout, "all " + std::to_string(s.runs) + " runs passed, n up to " +
                              std::to_string(s.max_n) + "\n");
  std::fflush(stdout);
  return 0;
}
