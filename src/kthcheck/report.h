#pragma once
// kthcheck --report: which edge cases of the task a set's passing tests reach,
// which classic wrong solutions they catch, and which input files repeat an earlier one.
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "../testset/check.h"
#include "trial.h"

// The wrong solutions, each a model computed from a script; a slow one's claims are measured
// by running its real form (trial.h).
namespace wrong {
int count();
const char* name(int model);  // model 0 .. count() - 1
std::string hint(
    int model);  // an answer model: the test that catches it; a slow one: its kthgen options
// What one script costs each model, in the order of the models: its steps by the model's rule,
// or, for a model that answers wrongly, how many of its answers differ (or cannot be given).
std::vector<long long> steps(const Script& script);
}  // namespace wrong

// What one passing test gives the report, from its script alone: a test can be examined
// apart from the others, and the results folded in test order by Report::fold.
struct Facts {
  std::vector<bool> covers;                // per case
  std::vector<long long> steps;            // per model, as wrong::steps
  std::vector<long long> insertion_steps;  // per model: the part of steps that insertions take
  std::vector<double> seconds;  // per slow model: its estimated time on the test; 0 for the others
  std::vector<int> variant;     // per model: its cheaper variant on the test
  std::size_t hash = 0;         // of the input file's bytes without CRs (set by Report::measure)
};
Facts examine(const Script& script);

// A slow model is caught by a test on which its real form runs at least this many times the
// time limit.
constexpr double CATCH_MARGIN = 1.25;
// The most tests on which one slow model is run.
constexpr int MAX_RUNS = 5;

class Report {
 public:
  explicit Report(double time_limit = 2);
  // What the report takes from one passing test, worked out apart from the
  // others, on any thread: examine(), and the hash of the input's bytes.
  Facts measure(const Script& script, const std::string& in) const;
  // Counts one passing test, in set order; a match of hashes is confirmed by
  // reading both input files again.
  void fold(const std::string& label, const Facts& facts, const std::filesystem::path& path);
  // measure, then fold; the script is kept for the measured runs, which read the others again.
  void add(const std::string& label, const Script& script, const std::string& in,
           const std::filesystem::path& path);
  // Once every test is folded: runs each slow model's real form, one run at a time, on the
  // tests its estimate names (the largest estimate first, then others while the estimate is
  // at least half the limit), until one run reaches CATCH_MARGIN times the limit.
  void time_models(trial::Clock& clock);
  // "covered: CASE (.N)" or "not covered: CASE" per case, "caught: NAME (.N)" (a slow one
  // "caught: NAME (.N, S s here)") or "not caught: NAME: HINT" per wrong solution, then
  // "duplicate: ..." lines.
  std::vector<std::string> lines() const;

 private:
  static constexpr int CASES = 10;
  double limit_;                     // seconds
  std::string first_[CASES];         // the label of the first test that covers each case
  std::vector<std::string> caught_;  // the first test catching each answer model
  // A test on which a slow model may be run; per slow model the one of the largest estimate,
  // and those whose estimate is at least half the limit.
  struct Candidate {
    double estimate = -1;
    std::string label;
    std::filesystem::path path;
    int variant = 0;
  };
  std::vector<Candidate> slowest_;
  std::vector<std::vector<Candidate>> candidates_;
  // Per slow model: the run that its line shows (the one that reached the threshold, else the
  // longest), on which test, and for blocks the largest size that reached it.
  struct Timed {
    Candidate test;
    trial::Timing run;
    int size = 0;
  };
  std::vector<Timed> timed_;
  std::map<std::string, Script> held_;  // by label: the scripts given to add()
  std::string loaded_;                  // the label of the last test read again, into last_
  Script last_;
  const Script* script_of(const Candidate& c);
  void size_blocks(const forms::Form& form, Timed& t, double budget, trial::Clock& clock);
  std::string slow_line(int model) const;
  std::string slow_hint(int model) const;
  struct Input {
    std::string label;
    std::filesystem::path path;
  };
  std::unordered_multimap<std::size_t, Input> inputs_;  // by the hash of the bytes without CRs
  std::vector<std::string> duplicates_;
};
