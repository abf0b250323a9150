// The batch on several worker processes: this one reads the control stream,
// hands each test to a worker with the random sequence's state at its start,
// and gives the finished files their names in test order.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../generator/generator.h"
#include "../generator/random.h"
#include "../interrupt/interrupt.h"
#include "../platform/children.h"
#include "../platform/system.h"
#include "../platform/thread.h"
#include "../tool/tool.h"
#include "counts.h"
#include "jobs.h"
#include "messages.h"
#include "naming.h"
#include "tables.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t TEST_BYTES = 32ull << 20;  // a worker's peak on the largest test

// A test handed to a worker and not yet named.
struct Flight {
  volatile std::sig_atomic_t live = 0;  // its temporary files may exist
  fs::path in, out;                     // their names
  std::string held;  // the notes on its counts, or the line of the failure to read them
  int status = 0;    // the failure's status, when reading its counts failed
};

struct Batch {
  int last_test, workers;
  std::vector<int> children;  // by worker
  std::vector<Flight> flights;
  int n = 0, m = 0;  // the last counts read
  Flight& of(long long test_no) { return flights[test_no % flights.size()]; }
  int worker_of(long long test_no) { return children[(test_no - FIRST_TEST) % workers]; }
};

Flight* volatile flying;  // the flights, for the clean-up
volatile std::sig_atomic_t flight_count;

// Ends the workers and removes the files of every test not yet named. Safe in a signal handler.
void stop_workers() {
  platform::stop_children();
  for (int i = 0; i < flight_count; i++)
    if (flying[i].live) {
      platform::remove_now(flying[i].in, false);
      platform::remove_now(flying[i].out, false);
      flying[i].live = 0;
    }
}

// Ends the run with a line as kthgen writes it ("kthgen: ...", a line end after it).
int end_with(std::string line) {
  interrupt::block();
  stop_workers();
  std::string prefix = tool::message("");
  prefix.pop_back();  // "kthgen: ", which stop_run writes again
  if (line.compare(0, prefix.size(), prefix) == 0) line.erase(0, prefix.size());
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return stop_run("%s", line.c_str());
}

// Reads the counts of test_no and hands the test to its worker; the status of a failure to read
// them.
int hand_out(Batch& b, long long test_no) {
  Flight& f = b.of(test_no);
  int t = static_cast<int>(test_no);
  f.held.clear();
  hold_messages(&f.held);
  f.status = read_pair(t, b.last_test, b.n, b.m);
  hold_messages(nullptr);
  if (f.status) return f.status;
  char in[32], out[32];
  std::snprintf(in, sizeof in, ".%d.in", t);
  std::snprintf(out, sizeof out, ".%d.out", t);
  fs::path in_path = temporary_name(in, platform::process_id());
  fs::path out_path = temporary_name(out, platform::process_id());
  interrupt::block();
  f.in.swap(in_path);
  f.out.swap(out_path);
  f.live = 1;
  interrupt::unblock();
  std::string job = std::to_string(t) + ' ' + std::to_string(b.n) + ' ' + std::to_string(b.m) +
                    ' ' + draws_state() + '\n';
  skip_draws(draws_of(b.n, b.m));
  if (platform::send_child(b.worker_of(test_no), job)) return 0;
  f.held = tool::message("test " + std::to_string(t) +
                         ": cannot hand it to a worker process: " + platform::error_text(errno));
  return f.status = 1;  // said when the test is due, as a bad count is
}

// The worker's line with the temporary names as the files' own.
std::string own_names(std::string line, const Flight& f, const char* in, const char* out) {
  for (auto [from, to] : {std::pair{f.in.string(), in}, std::pair{f.out.string(), out}})
    for (std::size_t at; (at = line.find(from)) != std::string::npos;)
      line.replace(at, from.size(), to);
  return line;
}

// The line of an interrupt from now on: test_no is the first test not yet whole.
void during(int test_no) {
  interrupt::block();
  set_message("kthgen: interrupted during test %d; its files were removed", test_no);
  interrupt::unblock();
}

// Waits until test_no is whole and names its files; 0, or the failure's status once reported.
int take(Batch& b, long long test_no) {
  Flight& f = b.of(test_no);
  int t = static_cast<int>(test_no);
  if (f.status) return end_with(f.held);
  if (!f.held.empty()) show_held(f.held);
  show_progress(t, b.last_test);
  std::string line;
  interrupt::wait_begins();
  bool got = platform::read_child(b.worker_of(test_no), line);
  interrupt::wait_ends(!got);
  char in[32], out[32];
  std::snprintf(in, sizeof in, ".%d.in", t);
  std::snprintf(out, sizeof out, ".%d.out", t);
  if (!got)
    return end_with("test " + std::to_string(t) +
                    ": the worker process that wrote it ended before the test was whole");
  if (line != "+" + std::to_string(t)) return end_with(own_names(line, f, in, out));
  for (auto [from, name] : {std::pair{&f.in, in}, std::pair{&f.out, out}})
    if (std::string why = name_file(t, *from, name); !why.empty()) return end_with(why);
  interrupt::block();
  f.live = 0;
  finish_test(t);
  if (t < b.last_test) during(t + 1);  // its worker is at it already
  return 0;
}

// Starts the workers; 0, or the failure's status once reported.
int start_workers(const std::vector<ShapedTests>& shaped, Batch& b) {
  std::vector<std::string> args = {"--worker", std::to_string(platform::process_id())};
  for (const ShapedTests& s : shaped) args.insert(args.end(), {"--shape", s.arg});
  std::string why;
  for (int w = 0; w < b.workers; w++) {
    int child = platform::start_child(args, why);
    if (child < 0) break;
    b.children.push_back(child);
  }
  if (b.children.empty()) return end_with("cannot start a worker process: " + why);
  b.workers = static_cast<int>(b.children.size());  // fewer than asked still do the work
  return 0;
}

}  // namespace

std::string temporary_name(const char* name, int parent) {
  return name + ("." + std::to_string(parent)) + ".part";
}

int workers_for(int jobs, int last_test) {
  std::uint64_t n = jobs > 0 ? jobs : platform::cores();
  std::uint64_t tests = last_test < FIRST_TEST ? 0 : last_test - FIRST_TEST + 1ll;
  n = std::min<std::uint64_t>({n, tests, platform::threads_that_fit(TEST_BYTES, 0),
                               static_cast<std::uint64_t>(platform::MAX_CHILDREN)});
  return static_cast<int>(std::max<std::uint64_t>(n, 1));
}

int run_jobs(const std::vector<ShapedTests>& shaped, int last_test, int workers) {
  Batch b{last_test, workers, {}, std::vector<Flight>(2 * workers)};
  flying = b.flights.data();
  flight_count = static_cast<std::sig_atomic_t>(b.flights.size());
  interrupt::set_stop(stop_workers);
  if (int status = start_workers(shaped, b)) return status;
  during(FIRST_TEST);
  bool reading = true;  // until the counts of a test cannot be read
  long long next = FIRST_TEST;
  for (long long t = FIRST_TEST; t <= last_test; t++) {
    for (; reading && next <= last_test && next - t < static_cast<long long>(b.flights.size());
         next++)
      reading = hand_out(b, next) == 0;
    if (int status = take(b, t)) return status;
  }
  platform::stop_children();  // idle, their files closed: nothing to wait for
  interrupt::set_stop(nullptr);
  erase_progress();
  interrupt::settle();
  return 0;
}
