// kthcheck --report's slow models: each one's real form run on the tests that its estimate
// chooses, one run at a time, and the lines that say what those runs measured.
#include <algorithm>
#include <cstdio>

#include "forms.h"
#include "models.h"
#include "report.h"
#include "../testset/testset.h"

namespace {

// Seconds as the report prints them: two digits, or whole seconds from 10 s.
std::string secs(double t) {
  char b[32];
  std::snprintf(b, sizeof b, t < 10 ? "%.2g" : "%.0f", t);
  return b;
}

// An estimate as the lines give it.
std::string estimated(double t) {
  return t < 0.001 ? "estimated under 0.001 s" : "estimated at about " + secs(t) + " s";
}

// A slow model's estimate on its slowest test within the task's limits, n = 214748, m = 785352.
double worst(const Model& md) {
  return 1e-9 * (IO_NS * MAX_OPERATIONS + md.insertion_ns * md.worst_insertion +
                 md.query_ns * md.worst_query);
}

// The block sizes tried, from BLOCK up while a run reaches the threshold, else down.
constexpr int LARGEST_BLOCK = 256, SMALLEST_BLOCK = 4;

}  // namespace

// The script of each test run: the one given to add(), or its input file read again (the
// last one read is kept, as a model's tests often follow another's).
const Script* Report::script_of(const Candidate& c) {
  if (auto it = held_.find(c.label); it != held_.end()) return &it->second;
  if (loaded_ == c.label) return &last_;
  std::string bytes, reason;
  loaded_.clear();
  if (!read_file(c.path, bytes, reason) || !check_input(bytes, c.label, last_).empty())
    return nullptr;
  loaded_ = c.label;
  return &last_;
}

void Report::time_models(trial::Clock& clock) {
  double budget = CATCH_MARGIN * limit_;
  for (int i = 0; i < MODEL_COUNT; i++) {
    const Model& md = MODELS[i];
    const forms::Form* form = forms::find(md.name);
    if (md.insertion_ns == 0 || !form || slowest_[i].label.empty()) continue;
    std::vector<Candidate> tests = candidates_[i];
    std::stable_sort(tests.begin(), tests.end(), [](const Candidate& a, const Candidate& b) {
      return a.estimate > b.estimate;
    });
    if (tests.empty() || tests[0].label != slowest_[i].label)
      tests.insert(tests.begin(), slowest_[i]);
    tests.resize(std::min<std::size_t>(tests.size(), MAX_RUNS));
    Timed& t = timed_[i];
    for (const Candidate& c : tests) {
      const Script* s = script_of(c);
      if (!s) continue;
      trial::Timing r = trial::run(*form, md.sized ? BLOCK : c.variant, s->ops, budget, clock);
      if (t.test.label.empty() || r.reached || r.seconds > t.run.seconds)
        t = {c, r, md.sized ? BLOCK : 0};
      if (r.reached) break;
    }
    if (md.sized && !t.test.label.empty()) size_blocks(*form, t, budget, clock);
  }
}

// Blocks of other sizes on the test run at BLOCK: larger while they reach the threshold (the
// line names the largest that does), else smaller until one does. The size named rests on its
// run and on the run of twice the size that fell short: either near the threshold marks it.
void Report::size_blocks(const forms::Form& form, Timed& t, double budget, trial::Clock& clock) {
  const Script* s = script_of(t.test);
  if (!s) return;
  bool up = t.run.reached;
  for (int b = up ? BLOCK * 2 : BLOCK / 2; b >= SMALLEST_BLOCK && b <= LARGEST_BLOCK;
       b = up ? b * 2 : b / 2) {
    trial::Timing r = trial::run(form, b, s->ops, budget, clock);
    if (up && !r.reached) {
      t.run.near = t.run.near || r.near;
      return;
    }
    bool short_near = t.run.near;  // going down, the run of twice this size, which fell short
    t.run = r, t.size = b;         // going down, the smallest blocks tried: the line names them
    if (!up && r.reached) {
      t.run.near = r.near || short_near;
      return;
    }
  }
}

std::string Report::slow_line(int model) const {
  const Model& md = MODELS[model];
  const Timed& t = timed_[model];
  std::string size = std::to_string(t.size);
  std::string here = t.test.label + ", " +
                     (t.run.seconds < 0.001 ? "under 0.001" : secs(t.run.seconds)) + " s here" +
                     (md.sized && !t.run.reached ? " with blocks of " + size + " ranks" : "") +
                     (t.run.near ? ", near the threshold" : "");
  if (t.run.reached)
    return "caught: " +
           (md.sized ? "blocks of at most " + size + " ranks walked from the top"
                     : std::string(md.name)) +
           " (" + here + ")";
  std::string line = std::string("not caught: ") + md.name;
  if (!t.test.label.empty()) line += " (" + here + ")";
  return line + ": " + slow_hint(model);
}

// A hint, not a claim: the estimate of the slowest test that kthgen makes for the model.
std::string Report::slow_hint(int model) const {
  const Model& md = MODELS[model];
  std::string shape = *md.hint ? "kthgen --shape N=" + std::string(md.hint) : "";
  double w = worst(md);
  std::string blocks =
      " with blocks of " + std::to_string(BLOCK) + " ranks, longer with smaller ones";
  if (w >= CATCH_MARGIN * limit_ || md.sized)
    return "add a test with " + (shape.empty() ? "" : shape + ", ") + largest() + " (" +
           estimated(w) + (md.sized ? blocks : "") + ")";
  std::string h = "the slowest test kthgen makes for it, " +
                  (shape.empty() ? "" : shape + " with ") + "n = " + std::to_string(MAX_N) +
                  " and m = " + std::to_string(MAX_OPERATIONS - MAX_N) + ", is " + estimated(w);
  return *md.slower ? h + "; " + md.slower : h;
}
