// The set checked into a plan of files, and the plan copied into the targets.
#include "pack.h"

#include <algorithm>
#include <cstdio>

#include "../interrupt/interrupt.h"
#include "../platform/system.h"
#include "../tool/parallel.h"
#include "../tool/tool.h"
#include "../testset/set_check.h"
#include "disk.h"

namespace fs = std::filesystem;
using std::string;
using std::vector;

namespace pack {

namespace {

string size_text(std::uint64_t bytes) {
  char text[64];
  if (bytes < 1024)
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
  else if (bytes < (1 << 20))
    std::snprintf(text, sizeof text, "%.1f KiB", bytes / 1024.0);
  else
    std::snprintf(text, sizeof text, "%.1f MiB", bytes / 1048576.0);
  return text;
}

// One copy's outcome.
struct Copied {
  disk::Copy c;
  string why;
};

// The status of a failed copy (2 a read or write error, 1 a changed file) with its
// message, or 0.
int copy_failure(const Planned& p, const Target& t, const Copied& copied, string& failure) {
  const string& why = copied.why;
  if (copied.c.read) {
    failure = "cannot read " + p.from_shown + ": " + why;
    return 2;
  }
  if (!why.empty()) {
    failure =
        "cannot write " + with_slash(t.via_side ? t.side_shown : t.shown) + p.name + ": " + why;
    return 2;
  }
  if (!copied.c.changed) return 0;
  failure = p.from_shown + " changed after it was checked; what this run wrote was removed";
  return 1;
}

}  // namespace

int plan_set(const vector<Entry>& entries, const vector<char>& sample, const Options& o,
             const vector<Target>& targets, Plan& plan) {
  std::size_t width = 0, index = 0;
  vector<std::size_t> target(entries.size());  // 1 for a sample's folder
  for (std::size_t i = 0; i < entries.size(); i++) {
    width = std::max(width, entries[i].number.size());
    target[i] = !entries[i].number.empty() && sample[index++] ? 1 : 0;
  }
  const Layout& l = layout_of(o.kind);
  const string in_end = l.in_end, out_end = l.out_end;
  SetCheck how;
  how.answers_needed = true;
  how.folder = o.source_name == "." || o.sources.size() > 1 ? "" : with_slash(o.source_name);
  how.jobs = o.jobs;
  // One test in memory per worker: only the digests of the bytes checked are kept.
  vector<std::pair<std::uint64_t, std::uint64_t>> digests(entries.size());
  how.measure = [&](std::size_t i, const Judgement& j) {
    disk::Digest in, out;
    in.add(j.in.data(), j.in.size());
    out.add(j.out.data(), j.out.size());
    digests[i] = {in.value(), out.value()};
  };
  how.passed = [&](std::size_t i) {
    const Entry& e = entries[i];
    auto [in, out] = digests[i];
    std::size_t t = target[i];
    note_duplicate(o, in, e.label, plan);
    std::size_t n = ++plan.tests;
    string nn = l.width ? padded(o.kind, std::to_string(n))  // numbered anew, from 01
                        : string(width - e.number.size(), '0') + e.number;
    plan.files.push_back(
        {e.in, how.folder + platform::native(e.in_name), t, nn + in_end, in, false});
    plan.files.push_back(
        {e.out, how.folder + platform::native(e.out_name), t, nn + out_end, out, true});
    const string& rel = targets[t].rel;
    plan.lines.push_back(e.label + " -> " + rel + nn + in_end + ", " + rel + nn + out_end);
  };
  return check_set(entries, how);
}

int copy_set(const Plan& plan, const Options& o, const vector<Target>& targets, string& summary) {
  std::uint64_t total = 0, largest = 0;
  string largest_name;
  // Files are copied on workers; the first failure in the plan's order is the one reported.
  vector<Copied> copied(plan.files.size());
  auto work = [&](std::size_t i) {
    const Planned& p = plan.files[i];
    const Target& t = targets[p.target];
    fs::path to = (t.via_side ? t.side : t.dir) / tool::path(p.name);
    copied[i].why = disk::copy(p.from, to, o.crlf, p.digest, copied[i].c);
  };
  int status = 0;
  string failure;
  auto take = [&](std::size_t i) {
    const Planned& p = plan.files[i];
    const Target& t = targets[p.target];
    if (copied[i].c.interrupted) interrupt::settle();  // the handler ends the run (Windows)
    if ((status = copy_failure(p, t, copied[i], failure))) return false;
    total += copied[i].c.written;
    if (p.answers && (largest_name.empty() || copied[i].c.written > largest))
      largest = copied[i].c.written, largest_name = t.rel + p.name;
    return true;
  };
  parallel::run(plan.files.size(), parallel::threads(o.jobs, plan.files.size()), work, take);
  if (status) return give_up(status, failure);
  summary = std::to_string(plan.tests) + (plan.tests == 1 ? " test, " : " tests, ") +
            size_text(total) + " in all; the largest answer file is " + largest_name + " (" +
            size_text(largest) + ")";
  return 0;
}

}  // namespace pack
