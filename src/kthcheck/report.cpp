// The report: the facts of each passing test folded in set order into its lines.
#include "report.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <utility>

#include "models.h"
#include "../testset/testset.h"

namespace {

// A passing file's bytes with its line ends set aside: every CR stands before an LF.
std::string without_crs(const std::string& bytes) {
  std::string r;
  r.reserve(bytes.size());
  std::copy_if(bytes.begin(), bytes.end(), std::back_inserter(r), [](char c) { return c != '\r'; });
  return r;
}

}  // namespace

Report::Report(double time_limit)
    : limit_(time_limit),
      caught_(wrong::count()),
      slowest_(wrong::count()),
      candidates_(wrong::count()),
      timed_(wrong::count()) {}

Facts Report::measure(const Script& script, const std::string& in) const {
  Facts f = examine(script);
  f.hash = std::hash<std::string>()(without_crs(in));
  return f;
}

void Report::fold(const std::string& label, const Facts& facts, const std::filesystem::path& path) {
  for (int i = 0; i < CASES; i++)
    if (facts.covers[i] && first_[i].empty()) first_[i] = label;
  for (int i = 0; i < static_cast<int>(facts.steps.size()); i++) {
    if (MODELS[i].insertion_ns == 0) {
      if (facts.steps[i] > MODELS[i].limit && caught_[i].empty()) caught_[i] = label;
      continue;
    }
    Candidate c{facts.seconds[i], label, path, facts.variant[i]};
    if (c.estimate > slowest_[i].estimate) slowest_[i] = c;
    if (c.estimate >= limit_ / 2) candidates_[i].push_back(c);
  }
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
  held_[label] = script;
}

std::vector<std::string> Report::lines() const {
  std::vector<std::string> r;
  for (int i = 0; i < CASES; i++)
    r.push_back(first_[i].empty()
                    ? std::string("not covered: ") + case_name(i)
                    : std::string("covered: ") + case_name(i) + " (" + first_[i] + ")");
  for (int i = 0; i < MODEL_COUNT; i++) {
    const Model& md = MODELS[i];
    if (md.insertion_ns > 0)
      r.push_back(slow_line(i));
    else if (!caught_[i].empty())
      r.push_back(std::string("caught: ") + md.name + " (" + caught_[i] + ")");
    else
      r.push_back(std::string("not caught: ") + md.name + ": " + hint_of(md));
  }
  r.insert(r.end(), duplicates_.begin(), duplicates_.end());
  return r;
}
