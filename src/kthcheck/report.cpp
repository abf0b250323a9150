// The report: the facts of each passing test folded in set order into its lines.
#include "report.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <utility>

#include "models.h"
#include "testset.h"

namespace {

// A passing file's bytes with its line ends set aside: every CR stands before an LF.
std::string without_crs(const std::string& bytes) {
  std::string r;
  r.reserve(bytes.size());
  std::copy_if(bytes.begin(), bytes.end(), std::back_inserter(r), [](char c) { return c != '\r'; });
  return r;
}

}  // namespace

namespace {

// Seconds as the report prints them: two digits, or whole seconds from 10 s.
std::string secs(double t) {
  char b[32];
  std::snprintf(b, sizeof b, t < 10 ? "%.2g" : "%.0f", t);
  return b;
}

// An estimate as the lines give it: "about S s", or "under 0.001 s".
std::string about(double t) { return t < 0.001 ? "under 0.001 s" : "about " + secs(t) + " s"; }

// A slow model's estimate on its slowest test within the task's limits, n = 214748, m = 785352.
double worst(const Model& md) {
  return 1e-9 * (IO_NS * MAX_OPERATIONS + md.insertion_ns * md.worst_insertion +
                 md.query_ns * md.worst_query);
}

}  // namespace

Report::Report(double time_limit)
    : limit_(time_limit), caught_(wrong::count()), slowest_(wrong::count(), {"", -1}) {}

// Once every model is caught, a test can add only the cases it covers.
Facts Report::measure(const Script& script, const std::string& in) const {
  Facts f;
  if (all_caught_)
    f.covers = covers(script);
  else
    f = examine(script);
  f.hash = std::hash<std::string>()(without_crs(in));
  return f;
}

void Report::fold(const std::string& label, const Facts& facts, const std::filesystem::path& path) {
  for (int i = 0; i < CASES; i++)
    if (facts.covers[i] && first_[i].empty()) first_[i] = label;
  for (int i = 0; i < static_cast<int>(facts.steps.size()); i++) {
    bool slow = MODELS[i].insertion_ns > 0;
    if (slow && facts.seconds[i] > slowest_[i].second) slowest_[i] = {label, facts.seconds[i]};
    bool caught =
        slow ? facts.seconds[i] >= CATCH_MARGIN * limit_ : facts.steps[i] > MODELS[i].limit;
    if (caught && caught_[i].empty())
      caught_[i] = label + (slow ? ", " + about(facts.seconds[i]) : "");
  }
  all_caught_ =
      std::none_of(caught_.begin(), caught_.end(), [](const std::string& l) { return l.empty(); });
  // Only a hash of each input is kept; a match is confirmed by reading both files again.
  auto [from, to] = inputs_.equal_range(facts.hash);
  std::string bytes, earlier, reason;
  if (from != to && read_file(path, bytes, reason)) bytes = without_crs(bytes);
  for (auto it = from; it != to; ++it)
    if (read_file(it->second.path, earlier, reason) && without_crs(earlier) == bytes)
      return duplicates_.push_back("duplicate: " + label + " is the same as " + it->second.label);
  inputs_.emplace(facts.hash, Input{label, path});
}

void Report::add(const std::string& label, const Script& script, const std::string& in,
                 const std::filesystem::path& path) {
  fold(label, measure(script, in), path);
}

std::vector<std::string> Report::lines() const {
  std::vector<std::string> r;
  for (int i = 0; i < CASES; i++)
    r.push_back(first_[i].empty()
                    ? std::string("not covered: ") + case_name(i)
                    : std::string("covered: ") + case_name(i) + " (" + first_[i] + ")");
  for (std::size_t i = 0; i < caught_.size(); i++) {
    const Model& md = MODELS[i];
    if (!caught_[i].empty()) {
      r.push_back(std::string("caught: ") + md.name + " (" + caught_[i] + ")");
      continue;
    }
    std::string line = std::string("not caught: ") + md.name;
    if (md.insertion_ns == 0) {
      r.push_back(line + ": " + hint_of(md));
      continue;
    }
    if (!slowest_[i].first.empty())
      line += " (slowest " + slowest_[i].first + ", " + about(slowest_[i].second) + ")";
    std::string test =
        (*md.hint ? "kthgen --shape N=" + std::string(md.hint) + ", " : std::string("")) +
        largest();
    double w = worst(md);
    if (w >= CATCH_MARGIN * limit_)
      line += ": add a test with " + test + " (" + about(w) + ")";
    else if (char margin[16]; std::snprintf(margin, sizeof margin, "%g x ", CATCH_MARGIN) > 0)
      line += ": no test within the task's limits takes more than " +
              (w < limit_ ? "" : std::string(margin)) + secs(limit_) + " s; the slowest, " + test +
              ", takes " + about(w) + " and would catch it at a time limit below " +
              secs(w / CATCH_MARGIN) + " s";
    r.push_back(line);
  }
  r.insert(r.end(), duplicates_.begin(), duplicates_.end());
  return r;
}
