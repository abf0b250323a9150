#pragma once
// kthcheck --report: which edge cases of the task a set's passing tests reach,
// which classic wrong solutions they catch, and which input files repeat an earlier one.
#include <atomic>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "check.h"

// The wrong solutions, each a model computed from a script, never run.
namespace wrong {
int count();
const char* name(int model);  // model 0 .. count() - 1
// What one script costs each model, in the order of the models: its steps by the model's rule,
// or, for a model that answers wrongly, how many of its answers differ (or cannot be given).
std::vector<long long> steps(const Script& script);
}  // namespace wrong

class Report {
 public:
  // What the report takes from one passing test, worked out apart from the
  // others, on any thread.
  struct Facts {
    std::vector<bool> covers;
    std::vector<long long> steps;  // empty when every model was caught before
    std::size_t hash = 0;          // of the input file's bytes without CRs
  };
  Facts measure(const Script& script, const std::string& in) const;
  // Counts one passing test, in set order; a match of hashes is confirmed by
  // reading both input files again.
  void fold(const std::string& label, const Facts& facts, const std::filesystem::path& path);
  // measure, then fold.
  void add(const std::string& label, const Script& script, const std::string& in,
           const std::filesystem::path& path);
  // "covered: CASE (.N)" or "not covered: CASE" per case, "caught: NAME (.N)" or
  // "not caught: NAME: HINT" per wrong solution, then "duplicate: ..." lines.
  std::vector<std::string> lines() const;

 private:
  static constexpr int CASES = 10;
  std::string first_[CASES];           // the label of the first test that covers each case
  std::vector<std::string> caught_ = std::vector<std::string>(wrong::count());  // the first test catching each
  struct Input {
    std::string label;
    std::filesystem::path path;
  };
  std::unordered_multimap<std::size_t, Input> inputs_;  // by the hash of the bytes without CRs
  std::vector<std::string> duplicates_;
  std::atomic<bool> all_caught_{false};  // read by measure() on any thread
};
