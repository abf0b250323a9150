#include "report.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <utility>

#include "testset.h"

namespace {

const char* const NAMES[] = {"n = 0", "n = 1", "m = 0", "m > n", "n > 100000", "n = 214748",
                             "n + m = 1000100", "k = 1", "k = inserted", "k > 100000"};

// Which cases one script covers, in the order of NAMES.
std::vector<bool> covers(const Script& s) {
  long long n = s.n, m = s.m;
  std::vector<bool> c = {n == 0, n == 1, m == 0 && n >= 1, m > n, n > 100000, n == N_LIMIT,
                         n + m == OPERATIONS_LIMIT, false, false, false};
  int inserted = 0;
  for (const RefOp& op : s.ops) {
    if (op.kind == 1) {
      inserted++;
      continue;
    }
    c[7] = c[7] || (inserted >= 2 && op.a == 1);
    c[8] = c[8] || (inserted >= 2 && op.a == inserted);
    c[9] = c[9] || op.a > 100000;
  }
  return c;
}

// A passing file's bytes with its line ends set aside: every CR stands before an LF.
std::string without_crs(const std::string& bytes) {
  std::string r;
  r.reserve(bytes.size());
  std::copy_if(bytes.begin(), bytes.end(), std::back_inserter(r), [](char c) { return c != '\r'; });
  return r;
}


// What the models see of one operation.
struct Step {
  bool query;
  long long k;         // a query's k
  long long inserted;  // the elements inserted before the operation
  int rank;            // descending rank among the test's n values: the new element's or the answer's
  long long depth;     // depth in the unbalanced search tree (root 1): the new node's or the answer's
  long long greater;   // an insertion: the greater values held before it
  bool high;           // a query: a value of 2^30 or more was inserted before it
  long long treap[2];  // depth in the treap with the id as priority, smallest or largest id at the
                       // root: where the new node is attached, or the answer's (a lower bound)
  long long bucket[2]; // an insertion: the greater and the smaller values held in its bucket;
                       // a query: the bucket counters walked from the nearer end (the
                       // top, or the bottom with k' = inserted - k + 1), a lower bound
};

// A model of a wrong solution. One that answers wrongly costs 1 per answer that differs, and
// is caught by a test that costs it more than `limit`. A slow one counts steps; where it has
// two real variants, variant(s, 0) and variant(s, 1) give each one's steps and the cheaper
// total counts. It is caught where its estimated time is 1.25 times the time limit or more.
struct Model {
  const char* name;
  long long limit;                            // an answer model's threshold
  long long (*cost)(const Step& s, int v);    // the steps of one operation in variant v
  double insertion_ns, query_ns;              // a slow model's time per step; 0 for an answer model
  const char* hint;                           // an answer model: what test would catch it; a slow
                                              // model: the shape of its slowest test ("" random)
  long long worst_insertion, worst_query;     // a slow model's steps on that test, of the largest
                                              // size (kthgen_rates --worst, seed 1)
  bool variants = false;                      // whether variant 1 differs from variant 0
};

const double IO_NS = 200;  // a fast correct solution, per operation read and answered

const Model MODELS[] = {
    {"k-th smallest", 0, [](const Step& s, int) -> long long { return s.query && 2 * s.k != s.inserted + 1; },
     0, 0, "add a test with a query whose k is not the median, such as n = 10, m = 10", 0, 0},
    // The (k+1)-th or the (k-1)-th, with k clamped into range: right for k = inserted and for k = 1.
    {"k off by one", 0, [](const Step& s, int) -> long long { return s.query && s.k >= 2 && s.k < s.inserted; },
     0, 0, "add a test with a query of 2 <= k < the number inserted, such as n = 10, m = 10", 0, 0},
    {"later insertions counted", 0, [](const Step& s, int) -> long long { return s.query && s.rank != s.k; },
     0, 0, "add a test with a query before a greater value's insertion, such as n = 10, m = 10", 0, 0},
    {"100000 elements", 0, [](const Step& s, int) -> long long { return s.query && s.rank > 100000; },
     0, 0, "add a test with a query of k > 100000, such as n = 214748, m = 785352", 0, 0},
    {"1000000 operations", 1000000, [](const Step&, int) -> long long { return 1; },
     0, 0, "add a test with n + m > 1000000, such as n = 214748, m = 785352", 0, 0},
    {"values below 2^30", 0, [](const Step& s, int) -> long long { return s.query && s.high; },
     0, 0, "add a test with kthgen --shape N=top, n >= 107375 and queries after its largest value, such as "
     "n = 107375, m = 107375", 0, 0},
    {"unbalanced search tree", 0, [](const Step& s, int) { return s.depth; },
     1.9, 1.9, "ascending", 23058459126, 72806032240},
    {"walk from the largest", 0, [](const Step& s, int) { return s.query ? s.k : 0; },
     4.3, 4.3, "", 0, 72696549693},
    {"walk from the nearer end", 0, [](const Step& s, int) { return s.query ? std::min(s.k, s.inserted - s.k + 1) : 0; },
     4.3, 4.3, "", 0, 36365297369},
    {"sorted array, kept ascending", 0, [](const Step& s, int) { return s.query ? 0 : s.greater; },
     0.049, 0, "descending", 23058244378, 0},
    {"sorted array, kept descending", 0, [](const Step& s, int) { return s.query ? 0 : s.inserted - s.greater; },
     0.049, 0, "ascending", 23058244378, 0},
    {"scan per query", 0, [](const Step& s, int) { return s.query ? s.inserted : 0; },
     1.1, 1.1, "", 0, 145501796581},
    {"search tree with the id as priority", 0, [](const Step& s, int v) { return s.treap[v]; },
     4.4, 4.4, "ids", 11542497139, 72696549693, true},
    {"buckets over the value range", 0, [](const Step& s, int v) { return s.query ? s.bucket[0] : s.bucket[v]; },
     0.049, 0.45, "dense", 11516176720, 785352, true},
};

constexpr int BUCKETS = 1024;

// Counts of the ranks held so far, over ranks 1 .. n (a Fenwick tree).
class Held {
 public:
  explicit Held(int n) : t_(n + 1) {
    while (top_ * 2 <= n) top_ *= 2;
  }
  void add(int r) {
    for (; r < static_cast<int>(t_.size()); r += r & -r) t_[r]++;
  }
  int up_to(int r) const {  // held ranks 1 .. r
    int c = 0;
    for (; r > 0; r -= r & -r) c += t_[r];
    return c;
  }
  int kth(int k) const {  // the k-th smallest held rank, that is the k-th largest value held
    int p = 0;
    for (int b = top_; b > 0; b /= 2)
      if (p + b < static_cast<int>(t_.size()) && t_[p + b] < k) p += b, k -= t_[p];
    return p + 1;
  }

 private:
  std::vector<int> t_;
  int top_ = 1;
};

// The test's values by descending rank (from 1), and each insertion's rank in script order.
struct Ranks {
  std::vector<int> value, id, of_insertion;
};

Ranks ranks_of(const Script& s) {
  std::vector<std::pair<int, int>> v;  // (value, insertion number)
  std::vector<int> ids;
  v.reserve(s.n);
  for (const RefOp& op : s.ops)
    if (op.kind == 1) v.emplace_back(op.value, static_cast<int>(v.size())), ids.push_back(op.a);
  std::sort(v.begin(), v.end(), std::greater<>());
  Ranks r{std::vector<int>(v.size() + 1), std::vector<int>(v.size() + 1), std::vector<int>(v.size())};
  for (std::size_t i = 0; i < v.size(); i++) {
    r.value[i + 1] = v[i].first, r.id[i + 1] = ids[v[i].second];
    r.of_insertion[v[i].second] = static_cast<int>(i) + 1;
  }
  return r;
}

// What the pass keeps of each rank, together: a query reads it all at a random rank.
struct Rank {
  int up[2], down[2];   // the runs of ids around the rank, as runs_of says
  long long depth = 0;  // in the unbalanced search tree, once held
  int bucket = 0;       // of buckets over the value range
  int held = 0;
};

// Where the ids run monotone around each rank r: up[v] .. r and r .. down[v] are the ranks
// around r over which the id, going outward from r, only falls (v = 0, the smallest id at the
// root) or only rises (v = 1, the largest at the root). Every element held in such a run is an
// ancestor of r in that treap, as nothing between them is nearer the root.
std::vector<Rank> runs_of(const std::vector<int>& id) {
  int n = static_cast<int>(id.size()) - 1;
  std::vector<Rank> r(n + 2);
  for (int v = 0; v < 2; v++) {
    auto falls = [&](int from, int to) { return v == 0 ? id[to] < id[from] : id[to] > id[from]; };
    for (int x = 1; x <= n; x++) r[x].up[v] = x > 1 && falls(x, x - 1) ? r[x - 1].up[v] : x;
    for (int x = n; x >= 1; x--) r[x].down[v] = x < n && falls(x, x + 1) ? r[x + 1].down[v] : x;
  }
  return r;
}

}  // namespace

int wrong::count() { return static_cast<int>(std::size(MODELS)); }
const char* wrong::name(int model) { return MODELS[model].name; }
const char* wrong::hint(int model) { return MODELS[model].hint; }

// One pass in script order. A new node of an unbalanced search tree hangs below the deeper of
// its neighbours in value, so its depth comes from theirs.
Facts examine(const Script& s) {
  Ranks rk = ranks_of(s);
  int n = static_cast<int>(rk.of_insertion.size());
  std::vector<Rank> at = runs_of(rk.id);
  // Each rank's bucket, and each bucket's ranks first .. last (ranks fall as buckets rise).
  std::vector<int> first(BUCKETS), last(BUCKETS);
  for (int r = 1; r <= n; r++) {
    long long b = (rk.value[r] - 1LL) * BUCKETS / (VALUE_FACTOR * n);
    at[r].bucket = static_cast<int>(std::min<long long>(std::max(b, 0LL), BUCKETS - 1));
    last[at[r].bucket] = r;
  }
  for (int r = n; r >= 1; r--) first[at[r].bucket] = r;
  std::vector<long long> in_bucket(BUCKETS);  // the values held in each
  // The held neighbours in value of each insertion, when it comes: taken out of a list of all
  // the ranks in reverse script order. 0 or n + 1 where there is none.
  std::vector<int> prev(n + 2), next(n + 2), above(n), below(n);
  for (int r = 0; r <= n + 1; r++) prev[r] = r - 1, next[r] = r + 1;
  for (int j = n - 1; j >= 0; j--) {
    int r = rk.of_insertion[j];
    above[j] = prev[r], below[j] = next[r];
    next[prev[r]] = next[r], prev[next[r]] = prev[r];
  }
  Held held(n);
  const int M = static_cast<int>(std::size(MODELS));
  std::vector<long long> total[2][2];  // [variant][query]: the steps of each model
  for (auto& v : total) v[0].assign(M, 0), v[1].assign(M, 0);
  int inserted = 0;
  bool high = false;
  for (const RefOp& op : s.ops) {
    Step st{op.kind == 2, op.a, inserted, 0, 0, 0, high, {0, 0}, {0, 0}};
    int r = st.rank = st.query ? held.kth(op.a) : rk.of_insertion[inserted];
    int g = st.query ? op.a - 1 : held.up_to(r - 1);  // the held ranks below r
    // Held ranks in lo .. r - 1 and in r + 1 .. hi; a short range by the marks.
    auto before = [&](int lo) {
      int c = 0;
      if (r - lo > 32) return g - held.up_to(lo - 1);
      for (int x = lo; x < r; x++) c += at[x].held;
      return c;
    };
    auto after = [&](int hi) {
      int c = 0;
      if (hi - r > 32) return held.up_to(hi) - g - st.query;
      for (int x = r + 1; x <= hi; x++) c += at[x].held;
      return c;
    };
    if (st.query) {
      for (int v = 0; v < 2; v++) st.treap[v] = 1 + before(at[r].up[v]) + after(at[r].down[v]);
      st.bucket[0] = std::min(BUCKETS - at[r].bucket, at[r].bucket + 1);
    } else {
      at[r].depth = std::max(at[above[inserted]].depth, at[below[inserted]].depth) + 1;
      for (int v = 0; v < 2; v++)
        st.treap[v] = 1 + std::max(before(at[r].up[v]), static_cast<int>(g > 0)) +
                      std::max(after(at[r].down[v]), static_cast<int>(g < inserted));
      st.bucket[0] = before(first[at[r].bucket]), st.bucket[1] = in_bucket[at[r].bucket]++ - st.bucket[0];
      held.add(r);
      at[r].held = 1;
      st.greater = g;
      inserted++;
      high = high || op.value >= (1 << 30);
    }
    st.depth = at[r].depth;
    for (int i = 0; i < M; i++)
      for (int v = 0; v <= MODELS[i].variants; v++) total[v][st.query][i] += MODELS[i].cost(st, v);
  }
  for (int i = 0; i < M; i++)
    if (!MODELS[i].variants) total[1][0][i] = total[0][0][i], total[1][1][i] = total[0][1][i];
  Facts f{covers(s), std::vector<long long>(M), std::vector<long long>(M), std::vector<double>(M)};
  double io = IO_NS * 1e-9 * (static_cast<long long>(s.n) + s.m);
  for (int i = 0; i < M; i++) {
    const Model& md = MODELS[i];
    double t[2];
    for (int v = 0; v < 2; v++)
      t[v] = io + 1e-9 * (md.insertion_ns * total[v][0][i] + md.query_ns * total[v][1][i]);
    int v = t[1] < t[0];
    f.steps[i] = total[v][0][i] + total[v][1][i];
    f.insertion_steps[i] = total[v][0][i];
    f.seconds[i] = md.insertion_ns > 0 ? t[v] : 0;
  }
  return f;
}

std::vector<long long> wrong::steps(const Script& s) { return examine(s).steps; }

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
  return 1e-9 * (IO_NS * OPERATIONS_LIMIT + md.insertion_ns * md.worst_insertion + md.query_ns * md.worst_query);
}

}  // namespace

Report::Report(double time_limit)
    : limit_(time_limit), caught_(wrong::count()), slowest_(wrong::count(), {"", -1}) {}

// Once every model is caught, a test can add only the cases it covers.
Facts Report::measure(const Script& script, const std::string& in) const {
  Facts f;
  if (all_caught_) f.covers = covers(script);
  else f = examine(script);
  f.hash = std::hash<std::string>()(without_crs(in));
  return f;
}

void Report::fold(const std::string& label, const Facts& facts, const std::filesystem::path& path) {
  for (int i = 0; i < CASES; i++)
    if (facts.covers[i] && first_[i].empty()) first_[i] = label;
  for (int i = 0; i < static_cast<int>(facts.steps.size()); i++) {
    bool slow = MODELS[i].insertion_ns > 0;
    if (slow && facts.seconds[i] > slowest_[i].second) slowest_[i] = {label, facts.seconds[i]};
    bool caught = slow ? facts.seconds[i] >= CATCH_MARGIN * limit_ : facts.steps[i] > MODELS[i].limit;
    if (caught && caught_[i].empty()) caught_[i] = label + (slow ? ", " + about(facts.seconds[i]) : "");
  }
  all_caught_ = std::none_of(caught_.begin(), caught_.end(), [](const std::string& l) { return l.empty(); });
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
    r.push_back(first_[i].empty() ? std::string("not covered: ") + NAMES[i]
                                  : std::string("covered: ") + NAMES[i] + " (" + first_[i] + ")");
  for (std::size_t i = 0; i < caught_.size(); i++) {
    const Model& md = MODELS[i];
    if (!caught_[i].empty()) {
      r.push_back(std::string("caught: ") + md.name + " (" + caught_[i] + ")");
      continue;
    }
    std::string line = std::string("not caught: ") + md.name;
    if (md.insertion_ns == 0) {
      r.push_back(line + ": " + md.hint);
      continue;
    }
    if (!slowest_[i].first.empty())
      line += " (slowest " + slowest_[i].first + ", " + about(slowest_[i].second) + ")";
    std::string test = (*md.hint ? "kthgen --shape N=" + std::string(md.hint) + ", " : std::string("")) +
                       "n = 214748, m = 785352";
    double w = worst(md);
    if (w >= CATCH_MARGIN * limit_)
      line += ": add a test with " + test + " (" + about(w) + ")";
    else if (char margin[16]; std::snprintf(margin, sizeof margin, "%g x ", CATCH_MARGIN) > 0)
      line += ": no test within the task's limits takes more than " + (w < limit_ ? "" : std::string(margin)) +
              secs(limit_) + " s; the slowest, " + test + ", takes " + about(w) +
              " and would catch it at a time limit below " + secs(w / CATCH_MARGIN) + " s";
    r.push_back(line);
  }
  r.insert(r.end(), duplicates_.begin(), duplicates_.end());
  return r;
}
