// A run's limits and verdict: its kind judged from the process's outcome in the order of the
// kinds, its words and short form from one table, and the times and sizes in its words.
#include <cstdio>
#include <string>
#include <vector>

#include "../platform/system.h"
#include "../tool/tool.h"
#include "compare.h"
#include "runner.h"

using process::Ending;

namespace {

// Each kind's words and short form, in the order of Verdict::Kind.
struct KindWords {
  const char* words;
  const char* short_form;
};
const KindWords KINDS[] = {
    {"time limit", "TL*"},   // wall_clock
    {"time limit", "TL"},    // time_limit
    {"memory limit", "ML"},  // memory_limit
    {"output limit", "OL"},  // output_limit
    {"crashed", "RE"},       // crashed
    {"wrong answer", "WA"},  // wrong_answer
    {"accepted", "OK"},      // accepted
};
static_assert(sizeof KINDS / sizeof KINDS[0] == Verdict::accepted + 1, "a row for each kind");

// The first kind that holds, in their order; difference is the first difference from the
// answers when that was read.
Verdict::Kind kind_of(const process::Outcome& o, const process::Limits& l,
                      const std::string& answers, const std::string& got, std::string& difference) {
  if (o.ending == Ending::wall_clock && !(o.cpu_measured && o.cpu > l.cpu))
    return Verdict::wall_clock;  // it only waited
  if (o.ending == Ending::cpu_limit || o.cpu > l.cpu) return Verdict::time_limit;
  if (o.ending == Ending::memory_limit || o.peak > l.memory) return Verdict::memory_limit;
  if (o.ending == Ending::output_limit ||  // a program that ignores SIGXFSZ stops at the cap itself
      static_cast<long long>(got.size()) >= l.output)
    return Verdict::output_limit;
  if (o.ending != Ending::exited || o.status != 0) return Verdict::crashed;
  if (!(difference = first_difference(answers, got)).empty()) return Verdict::wrong_answer;
  return Verdict::accepted;
}

// The first bytes of a file, up to limit + 1, so that a longer one shows.
std::string head(const std::string& name, long long limit) {
  std::string bytes;
  if (std::FILE* f = platform::open(tool::path(name), "rb")) {
    std::vector<char> buffer(1 << 16);  // not on the stack, which may be small
    std::size_t n;
    while (static_cast<long long>(bytes.size()) <= limit &&
           (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0)
      bytes.append(buffer.data(), n);
    std::fclose(f);
  }
  return bytes;
}

}  // namespace

process::Limits run_limits(double cpu, long long memory_mib, std::size_t answers_size) {
  process::Limits l;
  l.cpu = cpu;
  l.wall = 2 * cpu + 1;
  l.memory = memory_mib << 20;
  l.output = 2 * static_cast<long long>(answers_size) + (1 << 20);
  return l;
}

Verdict verdict_of(const process::Outcome& o, const process::Limits& limits,
                   const std::string& answers, const std::string& got) {
  Verdict v;
  v.cpu = o.cpu, v.peak = o.peak, v.cpu_measured = o.cpu_measured, v.error_line = o.error_line;
  v.stopped = o.ending == Ending::cpu_limit || o.ending == Ending::wall_clock ||
              o.ending == Ending::memory_limit || o.ending == Ending::output_limit;
  std::string difference;
  v.kind = kind_of(o, limits, answers, got, difference);
  switch (v.kind) {
    case Verdict::wall_clock: v.detail = "wall clock"; break;
    case Verdict::time_limit: v.detail = time_text(v); break;
    case Verdict::memory_limit: v.detail = mib_text(o.peak); break;
    case Verdict::crashed:
      v.unread = o.ending == Ending::exited && !o.read_input;  // an exit status, not a signal
      v.detail = o.ending == Ending::exited ? "exit status " + std::to_string(o.status) : o.cause;
      break;
    case Verdict::wrong_answer: v.detail = difference; break;
    case Verdict::output_limit:
    case Verdict::accepted: break;
  }
  return v;
}

Verdict judge_run(const process::Outcome& outcome, const std::string& out_file,
                  const std::string& answers, const process::Limits& limits) {
  return verdict_of(outcome, limits, answers, head(out_file, limits.output));
}

std::string Verdict::reason() const {
  if (detail.empty()) return "";
  return "(" + detail + ")" + (kind == crashed && !error_line.empty() ? ": " + error_line : "");
}

std::string Verdict::words() const {
  std::string why = reason();
  return KINDS[kind].words + (why.empty() ? "" : " " + why);
}

const char* Verdict::short_form() const { return KINDS[kind].short_form; }

std::string time_text(const Verdict& v) {
  return seconds_text(v.cpu) + (v.cpu_measured ? "" : " of wall clock");
}

std::string seconds_text(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", s);
  return text;
}

std::string mib_text(long long bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", bytes / 1048576.0);
  return text;
}
